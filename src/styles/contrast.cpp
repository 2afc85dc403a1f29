// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "styles/contrast.h"

#include <algorithm>
#include <cmath>

namespace styles {
namespace {

// Undoes the gamma encoding of each channel, then weights them. The weights add up to 1, so black
// gives 0 and white 1. Alpha plays no part.
double luminance(const QColor& colour)
{
    const auto channel = [](double v) { // [0, 1], gamma-encoded
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

} // namespace

// The lighter colour goes on top, so the order of the arguments does not matter: equal colours
// give 1, black and white 1.05 / 0.05 = 21.
double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The alpha of fore is its share: at 0.25 three quarters of back remain. The result is opaque.
QColor composedOver(const QColor& fore, const QColor& back)
{
    return mixed(back, fore, fore.alphaF());
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * share),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * share),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * share));
}

// Returns the first mix that reaches least against every one of backs, beginning with colour
// itself at step 0.
QColor readableOn(const QColor& colour, std::initializer_list<QColor> backs, const QColor& towards,
                  double least)
{
    const auto readable = [&](const QColor& candidate) {
        return std::all_of(backs.begin(), backs.end(), [&](const QColor& back) {
            return contrastRatio(candidate, back) >= least;
        });
    };
    // Rounded to whole channels as it is drawn, in steps small enough to keep the hue.
    for (int step = 0; step < 40; ++step) {
        const QColor candidate = mixed(colour, towards, step / 40.0).toRgb();
        if (readable(candidate))
            return candidate;
    }
    // The last mix tried is 39/40; towards is returned unmeasured.
    return towards;
}

} // namespace styles
