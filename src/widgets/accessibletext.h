// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

#include <QAccessible>
#include <QString>

namespace widgets {

// A stretch of text [start, end); both -1 when there is none.
struct TextSpan
{
    int start = -1;
    int end = -1;
    bool operator==(const TextSpan&) const = default;
};

enum class TextSide
{
    At,
    Before,
    After
};

// The character, word, sentence, line or paragraph at, before or after an offset of a one-line
// text, as assistive technologies ask for it. Every answer takes at most one pass over the
// text: Qt's own line-edit answer loops for good on some boundaries.
TextSpan textSpan(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                  TextSide side);

// Gives every line edit of the program the accessible text above. Call before the first
// accessible interface is asked for: Qt keeps the first one it makes.
void installLineEditAccessibility();

// The property of a line edit that holds the spin buttons joined to it.
inline constexpr char kUpDownProperty[] = "ovalithUpDown";
// The property of a line edit that holds a caption other than a label (a radio button that
// chooses the field): screen readers hear the edit as labelled by it.
inline constexpr char kLabelledByProperty[] = "ovalithLabelledBy";

} // namespace widgets
