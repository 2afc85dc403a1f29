#pragma once

// The visual styles: the platform's own look "Windows" and three styles carried in the
// executable's resources, each known by the name stored inside its data.

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace appearance {

class StyleNotFound : public std::runtime_error
{
public:
    explicit StyleNotFound(const QString& name);
};

class StyleManager
{
public:
    struct ActiveStyleInfo
    {
        QString Name;
        bool Enabled = true; // for "Windows": the system's visual themes are in use
    };

    // "Windows" first, then the embedded styles: "Sky", "Pink", "Light Green".
    static QStringList StyleNames();
    static ActiveStyleInfo ActiveStyle();

    // Name matched ignoring letter case. Unknown name: false, active style unchanged, and with
    // showErrorDialog the message "Style '%s' not found" with a single Close button.
    static bool TrySetStyle(const QString& name, bool showErrorDialog);
    // As TrySetStyle without a message; throws StyleNotFound for an unknown name.
    static void SetStyle(const QString& name);

    // Tests replace the message box (title, text); an empty function restores the real one.
    using MessageHook = std::function<void(const QString& text)>;
    static void setMessageHook(MessageHook hook);
};

} // namespace appearance
