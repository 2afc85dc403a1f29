// Placeholder: knows the names but draws nothing; the style layer replaces it.
#include "appearance/stylemanager.h"

namespace appearance {

namespace {
// Remembers the active style as a name and changes it only for a name in the fixed list; nothing
// is drawn. SetStyle goes through TrySetStyle and turns its false into an exception, so both match
// names in the same way.
QString g_active = QStringLiteral("Windows");
StyleManager::MessageHook g_hook;
} // namespace

StyleNotFound::StyleNotFound(const QString& name)
    : std::runtime_error(QStringLiteral("Style '%1' not found").arg(name).toStdString())
{
}

QStringList StyleManager::StyleNames()
{
    return {QStringLiteral("Windows"), QStringLiteral("Sky"), QStringLiteral("Pink"),
            QStringLiteral("Light Green")};
}

StyleManager::ActiveStyleInfo StyleManager::ActiveStyle() { return {g_active, true}; }

bool StyleManager::TrySetStyle(const QString& name, bool showErrorDialog)
{
    for (const QString& known : StyleNames()) {
        if (known.compare(name, Qt::CaseInsensitive) == 0) {
            // Stores the list's spelling rather than the caller's: "sky" makes "Sky" active.
            g_active = known;
            return true;
        }
    }
    // Calling an empty std::function throws, so the hook is tested first.
    if (showErrorDialog && g_hook)
        g_hook(QStringLiteral("Style '%1' not found").arg(name));
    return false;
}

void StyleManager::SetStyle(const QString& name)
{
    if (!TrySetStyle(name, false))
        throw StyleNotFound(name);
}

void StyleManager::setMessageHook(MessageHook hook) { g_hook = std::move(hook); }

} // namespace appearance
