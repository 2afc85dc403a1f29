// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "window/conversions.h"

#include "styles/messagebox.h"
#include "widgets/error.h"
#include "widgets/integers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace window {

namespace {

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

} // namespace

std::int32_t StrToInt(const QString& text)
{
    if (const auto value = widgets::TryStrToInt(text))
        return *value;
    throw widgets::Error(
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

} // namespace window
