// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/readablecolours.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace widgets {
namespace {

double luminance(const QColor& colour)
{
    const auto channel = [](double v) { // [0, 1], gamma-encoded
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

QColor mixed(const QColor& from, const QColor& to, double share) // share of `to`, [0, 1]
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * share),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * share),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * share));
}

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

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor composedOver(const QColor& fore, const QColor& back)
{
    return mixed(back, fore, fore.alphaF());
}

void keepPlaceholderReadable(QLineEdit* edit)
{
    new PlaceholderKeeper(edit);
}

void setReadableTextColour(QWidget* widget, const QColor& fixed)
{
    new TextColourKeeper(widget, fixed);
}

} // namespace widgets
