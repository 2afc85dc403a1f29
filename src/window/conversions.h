// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// Small conversions the window's handlers share: the edits' integer texts, menu captions,
// error-box texts and the clock's time format.

#include <QLocale>
#include <QString>

#include <cstdint>

namespace window {

// As widgets::TryStrToInt; throws widgets::Error "''<text>'' is not a valid integer value" when it
// gives no value, the text quoted by styles::quoteInput.
std::int32_t StrToInt(const QString& text);

// A menu caption without its access-letter markers: "&&" stays as one "&", a lone "&" goes.
QString StripHotkey(const QString& caption);

// The text of the error box: a full stop is added unless the text is empty or already ends in
// "." or in a character that sorts below it.
QString errorBoxText(const QString& message);

// A time format without its time-zone fields ('t' outside quotes), each taken away with the
// blanks before it (after it, at the start), and so are brackets the removal leaves empty:
// "H:mm:ss (t)" gives "H:mm:ss", "t HH:mm:ss" gives "HH:mm:ss". Quoted text is kept as it is.
QString withoutTimeZone(const QString& timeFormat);

// The clock's time format: the locale's long time format (the one with seconds) without its
// time zone; "HH:mm:ss" when that leaves no seconds.
QString clockTimeFormat(const QLocale& locale);

} // namespace window
