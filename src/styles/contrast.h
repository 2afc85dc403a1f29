// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// Contrast between two colours as WCAG 2 reckons it (relative luminance), and the least that
// normal text needs to be read with low vision.

#include <QColor>

#include <initializer_list>

namespace styles {

inline constexpr double kLeastTextContrast = 4.5;

// From 1 (the same colour) to 21 (black on white); a colour's alpha is ignored.
double contrastRatio(const QColor& a, const QColor& b);
// `fore` as drawn over the opaque `back`: its alpha blended in.
QColor composedOver(const QColor& fore, const QColor& back);
// `from` moved towards `to` by `share` of the way, [0, 1].
QColor mixed(const QColor& from, const QColor& to, double share);
// `colour` where it reaches `least` on every one of `backs`; otherwise the least mix of it with
// `towards` that does, or `towards` itself.
QColor readableOn(const QColor& colour, std::initializer_list<QColor> backs, const QColor& towards,
                  double least = kLeastTextContrast);

} // namespace styles
