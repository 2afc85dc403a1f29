// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// Text that stays readable whatever the palette: at least 4.5:1 against its background, the
// least contrast for normal text (WCAG 2, relative luminance). Both helpers watch the widget's
// palette, so a new look or a dark or high-contrast desktop palette is followed at once.

#include "styles/contrast.h"

#include <QColor>

class QLineEdit;
class QWidget;

namespace widgets {

using styles::composedOver;
using styles::contrastRatio;
using styles::kLeastTextContrast;

// The edit's placeholder in the look's own placeholder colour where that is readable on the
// edit's background, and otherwise in its text colour, lightened only as far as stays readable.
// A disabled edit's placeholder needs no more contrast than the look gives its disabled text.
void keepPlaceholderReadable(QLineEdit* edit);

// Draws the widget's text (QPalette::WindowText) in `fixed` while that is readable on the
// widget's background, and in the palette's own text colour while it is not.
void setReadableTextColour(QWidget* widget, const QColor& fixed);

} // namespace widgets
