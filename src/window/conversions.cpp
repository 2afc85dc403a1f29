// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "window/conversions.h"

#include "settings/valuereading.h"
#include "styles/messagebox.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace window {

namespace {

// Julian day of 1 January 1970.
constexpr qint64 kJulianDayOfEpoch = 2440588;

// The pieces of a date-time format that withoutTimeZone tells apart. Blanks and zone fields come
// as whole runs; a quoted text is one Other piece with its quotes.
enum class Piece
{
    Blank,
    Zone,
    Open,
    Close,
    Other
};

struct Token
{
    Piece kind;
    QString text;
};

constexpr char16_t kOpenBrackets[] = u"([{\uff08\uff3b";
constexpr char16_t kCloseBrackets[] = u")]}\uff09\uff3d";

qsizetype bracketIndex(QChar c, const char16_t* brackets)
{
    for (qsizetype i = 0; brackets[i] != 0; ++i) {
        if (c == QChar(brackets[i]))
            return i;
    }
    return -1;
}

// The end of the quoted text that starts at begin: after its closing quote, or the end of the
// format when none follows. "''" stands for a quote, inside quotes and out.
qsizetype quotedEnd(const QString& format, qsizetype begin)
{
    qsizetype end = begin + 1;
    while (end < format.size()) {
        if (format[end] == u'\'') {
            if (end + 1 < format.size() && format[end + 1] == u'\'') {
                end += 2;
                continue;
            }
            return end + 1;
        }
        ++end;
    }
    return end;
}

std::vector<Token> tokenize(const QString& format)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        qsizetype end = i + 1;
        Piece kind = Piece::Other;
        if (c == u'\'') {
            end = quotedEnd(format, i);
        } else if (c.isSpace()) {
            kind = Piece::Blank;
            while (end < format.size() && format[end].isSpace())
                ++end;
        } else if (c == u't') {
            kind = Piece::Zone;
            while (end < format.size() && format[end] == u't')
                ++end;
        } else if (bracketIndex(c, kOpenBrackets) >= 0) {
            kind = Piece::Open;
        } else if (bracketIndex(c, kCloseBrackets) >= 0) {
            kind = Piece::Close;
        }
        tokens.push_back({kind, format.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

// Erases tokens [first, last] with the blank before them, or after them when they lead.
void eraseWithBlanks(std::vector<Token>& tokens, std::size_t first, std::size_t last)
{
    std::size_t from = first;
    std::size_t to = last + 1;
    if (from > 0 && tokens[from - 1].kind == Piece::Blank)
        --from;
    else if (from == 0 && to < tokens.size() && tokens[to].kind == Piece::Blank)
        ++to;
    const auto begin = tokens.begin();
    tokens.erase(begin + static_cast<std::ptrdiff_t>(from),
                 begin + static_cast<std::ptrdiff_t>(to));
}

// Whether the format holds the field letter outside quotes.
bool hasField(const QString& format, QChar letter)
{
    for (const Token& token : tokenize(format)) {
        if (token.kind == Piece::Other && !token.text.startsWith(u'\'') &&
            token.text.contains(letter))
            return true;
    }
    return false;
}

bool isLetterAt(const QString& text, qsizetype index)
{
    return index >= 0 && index < text.size() && text[index].isLetter();
}

// The first weekday name that stands as a word of its own, long names before the short ones
// they begin with.
std::optional<std::pair<qsizetype, QLocale::FormatType>> findWeekday(const QString& text,
                                                                     const QLocale& locale)
{
    for (const QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat}) {
        for (int day = 1; day <= 7; ++day) {
            const QString name = locale.dayName(day, form);
            if (name.isEmpty())
                continue;
            for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
                 at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
                if (!isLetterAt(text, at - 1) && !isLetterAt(text, at + name.size()))
                    return std::pair{at, form};
            }
        }
    }
    return std::nullopt;
}

} // namespace

Error::Error(const QString& message) : std::runtime_error(message.toStdString()) {}

std::optional<std::int32_t> TryStrToInt(const QString& text) noexcept
{
    // The settings reader also takes line ends for blanks; in an edit only spaces and tabs are.
    if (text.contains(u'\r') || text.contains(u'\n'))
        return std::nullopt;
    // Any character outside ASCII becomes bytes that are no digit and no blank, and fails there.
    return settings::tryReadWholeNumber(text.toStdString());
}

std::int32_t StrToInt(const QString& text)
{
    if (const auto value = TryStrToInt(text))
        return *value;
    throw Error(
        QStringLiteral("''%1'' is not a valid integer value").arg(styles::quoteInput(text)));
}

QString StripHotkey(const QString& caption)
{
    QString stripped;
    stripped.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A marker stands before the character it marks, "&&" being a marked "&".
        if (caption[i] == u'&' && ++i == caption.size())
            break;
        stripped += caption[i];
    }
    return stripped;
}

QString errorBoxText(const QString& message)
{
    if (message.isEmpty() || message.back() <= u'.')
        return message;
    return message + u'.';
}

QString withoutTimeZone(const QString& timeFormat)
{
    std::vector<Token> tokens = tokenize(timeFormat);
    for (std::size_t i = 0; i < tokens.size();) {
        if (tokens[i].kind == Piece::Zone) {
            eraseWithBlanks(tokens, i, i);
            i = 0; // a removed blank may have been before i
        } else {
            ++i;
        }
    }
    // Brackets left with nothing but blanks inside, innermost first.
    for (std::size_t i = 0; i < tokens.size();) {
        std::size_t close = i + 1;
        while (close < tokens.size() && tokens[close].kind == Piece::Blank)
            ++close;
        if (tokens[i].kind == Piece::Open && close < tokens.size() &&
            tokens[close].kind == Piece::Close &&
            bracketIndex(tokens[i].text[0], kOpenBrackets) ==
                bracketIndex(tokens[close].text[0], kCloseBrackets)) {
            eraseWithBlanks(tokens, i, close);
            i = 0;
        } else {
            ++i;
        }
    }
    while (!tokens.empty() && tokens.front().kind == Piece::Blank)
        tokens.erase(tokens.begin());
    while (!tokens.empty() && tokens.back().kind == Piece::Blank)
        tokens.pop_back();

    QString format;
    for (const Token& token : tokens)
        format += token.text;
    return format;
}

QString clockTimeFormat(const QLocale& locale)
{
    const QString format = withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    return hasField(format, u's') ? format : QStringLiteral("HH:mm:ss");
}

QString withMatchingWeekday(const QString& text, const QString& format, const QLocale& locale,
                            int* cursor)
{
    const auto found = findWeekday(text, locale);
    if (!found)
        return text;
    const auto [at, form] = *found;
    qsizetype length = 0;
    for (int day = 1; day <= 7; ++day) {
        const QString name = locale.dayName(day, form);
        if (text.mid(at, name.size()).compare(name, Qt::CaseInsensitive) == 0)
            length = std::max(length, name.size());
    }
    // The one weekday with which the text reads as a date is the date's own.
    for (int day = 1; day <= 7; ++day) {
        QString candidate = text;
        candidate.replace(at, length, locale.dayName(day, form));
        const QDate date = locale.toDate(candidate, format);
        if (date.isValid() && date.dayOfWeek() == day) {
            if (cursor && *cursor >= at + length)
                *cursor += static_cast<int>(candidate.size() - text.size());
            if (cursor)
                *cursor = std::min(*cursor, static_cast<int>(candidate.size()));
            return candidate;
        }
    }
    return text;
}

QDate toQDate(calendar::Date date)
{
    return QDate::fromJulianDay(date.time_since_epoch().count() + kJulianDayOfEpoch);
}

calendar::Date toDate(QDate date)
{
    return calendar::Date{calendar::Days{date.toJulianDay() - kJulianDayOfEpoch}};
}

} // namespace window
