// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/readablecolours.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>

#include <algorithm>

namespace widgets {
namespace {

using styles::mixed;

constexpr QPalette::ColorGroup kShownGroups[] = {QPalette::Active, QPalette::Inactive,
                                                 QPalette::Disabled};

// Watches one widget's palette and puts one colour role right whenever it changes.
class PaletteKeeper : public QObject
{
public:
    explicit PaletteKeeper(QWidget* widget) : QObject(widget), m_widget(widget)
    {
        widget->installEventFilter(this);
    }

protected:
    // The colour `role` should have in `group` of the widget's palette as it is now.
    virtual QColor wanted(QPalette::ColorGroup group) const = 0;
    virtual QPalette::ColorRole role() const = 0;

    void apply()
    {
        QPalette palette = m_widget->palette();
        bool changed = false;
        for (QPalette::ColorGroup group : kShownGroups) {
            const QColor colour = wanted(group);
            if (palette.color(group, role()) != colour) {
                palette.setColor(group, role(), colour);
                changed = true;
            }
        }
        if (!changed)
            return;
        m_applying = true;
        m_widget->setPalette(palette);
        m_applying = false;
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // A new look arrives as a palette change, or under a style sheet as a new polish.
        const QEvent::Type type = event->type();
        if (!m_applying && (type == QEvent::PaletteChange || type == QEvent::Polish ||
                            type == QEvent::StyleChange))
            apply();
        return false;
    }

    QWidget* m_widget;

private:
    bool m_applying = false;
};

class PlaceholderKeeper : public PaletteKeeper
{
public:
    explicit PlaceholderKeeper(QLineEdit* edit) : PaletteKeeper(edit) { apply(); }

protected:
    QPalette::ColorRole role() const override { return QPalette::PlaceholderText; }

    QColor wanted(QPalette::ColorGroup group) const override
    {
        const QPalette& own = m_widget->palette();
        const QColor back = own.color(group, QPalette::Base);
        // The look's choice, before any sheet put its own in.
        const QColor looks = QApplication::palette(m_widget).color(group, role());
        const QColor text = composedOver(own.color(group, QPalette::Text), back);
        // A disabled field's placeholder as readable as its text, which the look keeps faint.
        const double least = group == QPalette::Disabled
                                 ? std::min(kLeastTextContrast, contrastRatio(text, back))
                                 : kLeastTextContrast;
        if (contrastRatio(composedOver(looks, back), back) >= least)
            return looks;
        // The text colour, lightened towards the background in steps while it stays readable:
        // a placeholder should look less than typed text, as far as it can.
        QColor best = text;
        for (int step = 1; step <= 20; ++step) {
            const QColor lighter = mixed(text, back, step / 40.0);
            if (contrastRatio(lighter, back) < least)
                break;
            best = lighter;
        }
        return best;
    }
};

class TextColourKeeper : public PaletteKeeper
{
public:
    TextColourKeeper(QWidget* widget, const QColor& fixed) : PaletteKeeper(widget), m_fixed(fixed)
    {
        apply();
    }

protected:
    QPalette::ColorRole role() const override { return QPalette::WindowText; }

    QColor wanted(QPalette::ColorGroup group) const override
    {
        const QColor back = m_widget->palette().color(group, m_widget->backgroundRole());
        if (contrastRatio(m_fixed, back) >= kLeastTextContrast)
            return m_fixed;
        // The colour the widget would have without the fixed one.
        const QWidget* parent = m_widget->parentWidget();
        const QPalette inherited = parent ? parent->palette() : QApplication::palette(m_widget);
        return inherited.color(group, role());
    }

private:
    QColor m_fixed;
};

} // namespace

void keepPlaceholderReadable(QLineEdit* edit)
{
    new PlaceholderKeeper(edit);
}

void setReadableTextColour(QWidget* widget, const QColor& fixed)
{
    new TextColourKeeper(widget, fixed);
}

} // namespace widgets
