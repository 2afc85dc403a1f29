// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// Small conversions the window's handlers share: the edits' integer texts, menu captions,
// error-box texts and the two date types.

#include "calendar/civil.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace window {

// An error a handler raises for the user to read; what() is UTF-8.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message);
};

// Blanks (spaces, tabs) around an optional sign and at least one decimal digit, within the
// signed 32-bit range. Anything else, an empty text included, gives no value.
std::optional<std::int32_t> TryStrToInt(const QString& text) noexcept;

// As TryStrToInt; throws Error "''<text>'' is not a valid integer value" when it gives no value,
// the text quoted by styles::quoteInput.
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

// A date text in the given format with its weekday name (long or short, in any letter case)
// replaced by the one that fits the day, month and year it names, so that a stale or mistyped
// weekday never moves the date. The text comes back unchanged when it names no weekday or no
// date. A cursor position after the name moves with the text.
QString withMatchingWeekday(const QString& text, const QString& format, const QLocale& locale,
                            int* cursor = nullptr);

// Days since 1970-01-01 and Qt's Julian days name the same calendar days.
QDate toQDate(calendar::Date date);
calendar::Date toDate(QDate date);

} // namespace window
