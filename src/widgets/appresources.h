// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The embedded font and the vector images, as the window uses them.

#include <QFont>
#include <QIcon>
#include <QString>

namespace widgets {

// Registers the embedded "Ovalith Sans" faces (Liberation Sans cut to European Latin) once;
// later calls only return the family.
// The family is empty when the font resources are missing from the executable.
QString registerFonts();

// The window font: the embedded face at 11 pixels, narrowed to the design's text widths.
QFont windowFont();

// An icon drawn from an SVG resource at whatever size and pixel ratio it is asked for, so it
// stays crisp on dense screens. The disabled look comes from its own file when one is given.
QIcon svgIcon(const QString& normalFile, const QString& disabledFile = {});

// The program's icon: the calendar page with a red day and a crawling infant.
QIcon applicationIcon();

// Makes applicationIcon() every window's icon just after the first window has been drawn, or
// half a second from now if none is (one that starts minimised, say): the window system takes
// all of the icon's sizes together, and drawing them need not hold up the first frame.
void setApplicationIconAfterFirstFrame();

} // namespace widgets
