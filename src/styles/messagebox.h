// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The program's message boxes: their text is always plain text, and what a user typed or a file
// held is quoted so that it can neither swell the box past the screen nor turn the sentence
// around it.

#include <QMessageBox>
#include <QString>

#include <memory>

class QWidget;

namespace styles {

// The longest quote, in characters, before it is cut short with an ellipsis.
inline constexpr qsizetype kQuoteLength = 40;

// Input as it is to stand inside a message. Cut after kQuoteLength characters (never inside
// one character) with "…"; line breaks and other control characters become U+FFFD. Input that
// could change the direction of the text around it (right-to-left letters or marks, Arabic
// digits, explicit direction controls) is isolated with FSI … PDI after a left-to-right mark,
// its own direction controls shown as U+FFFD; other input comes back without marks, so the usual
// messages read exactly as before. Never fails.
QString quoteInput(const QString& input);

// A modal message box with one button, its text shown as plain text and its width and height
// kept within the available screen. Returns when the box is closed.
void showMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                    QMessageBox::StandardButton button, QWidget* parent);

// The box showMessageBox shows, not yet shown (tests look at it).
std::unique_ptr<QMessageBox> makeMessageBox(QMessageBox::Icon icon, const QString& title,
                                            const QString& text, QMessageBox::StandardButton button,
                                            QWidget* parent);

} // namespace styles
