// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "styles/stylefile.h"

#include <QHash>
#include <QMetaEnum>
#include <QStringList>

namespace styles {

namespace {

const QString kHeaderStart = QStringLiteral("/* Ovalith style 1.0;");

void fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
}

std::optional<QPalette::ColorRole> roleNamed(const QString& name)
{
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    bool ok = false;
    const int value = roles.keyToValue(name.toLatin1().constData(), &ok);
    if (!ok || value < 0 || value >= QPalette::NColorRoles)
        return std::nullopt;
    return static_cast<QPalette::ColorRole>(value);
}

// "DisabledText" -> (Disabled, Text); "Text" -> (All, Text); anything else -> nullopt.
std::optional<std::pair<QPalette::ColorGroup, QPalette::ColorRole>>
paletteEntry(const QString& name)
{
    if (auto role = roleNamed(name))
        return std::pair{QPalette::All, *role};
    for (auto group : {QPalette::Disabled, QPalette::Inactive}) {
        const QString prefix =
            QString::fromLatin1(QMetaEnum::fromType<QPalette::ColorGroup>().valueToKey(group));
        if (name.startsWith(prefix))
            if (auto role = roleNamed(name.mid(prefix.size())))
                return std::pair{group, *role};
    }
    return std::nullopt;
}

// The pattern characters are ASCII only, as in the file format.
bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isAsciiAlnum(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9');
}

bool isAsciiSpace(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// The end of the name starting at `from` (a letter, then letters and digits); `from` itself
// when no name starts there. Hand-written: a regular expression costs more to build at start-up
// than the whole file takes to read.
qsizetype nameEnd(QStringView text, qsizetype from)
{
    if (from >= text.size() || !isAsciiLetter(text[from]))
        return from;
    qsizetype end = from + 1;
    while (end < text.size() && isAsciiAlnum(text[end]))
        ++end;
    return end;
}

// The end of the first comment opening "/*", blanks, then the word "colours"; -1 when none.
qsizetype colourTableStart(QStringView text)
{
    static constexpr QStringView kWord = u"colours";
    for (qsizetype open = text.indexOf(u"/*"); open >= 0; open = text.indexOf(u"/*", open + 1)) {
        qsizetype at = open + 2;
        while (at < text.size() && isAsciiSpace(text[at]))
            ++at;
        if (!text.mid(at).startsWith(kWord))
            continue;
        const qsizetype end = at + kWord.size();
        if (end < text.size() && (isAsciiAlnum(text[end]) || text[end] == u'_'))
            continue;
        return end;
    }
    return -1;
}

struct ColourLine
{
    QStringView name;
    QStringView colour; // #rrggbb
};

// "Name  #rrggbb  optional notes"; nullopt for anything else.
std::optional<ColourLine> colourLine(QStringView line)
{
    const qsizetype nameStop = nameEnd(line, 0);
    if (nameStop == 0)
        return std::nullopt;
    qsizetype at = nameStop;
    while (at < line.size() && isAsciiSpace(line[at]))
        ++at;
    if (at == nameStop || at >= line.size() || line[at] != u'#')
        return std::nullopt;
    const qsizetype colourStart = at++;
    for (int digit = 0; digit < 6; ++digit, ++at) {
        if (at >= line.size() || !isHexDigit(line[at]))
            return std::nullopt;
    }
    if (at < line.size() && !isAsciiSpace(line[at]))
        return std::nullopt;
    return ColourLine{line.left(nameStop), line.mid(colourStart, at - colourStart)};
}

} // namespace

std::optional<StyleHeader> parseStyleHeader(QStringView firstLine)
{
    const QStringView line = firstLine.trimmed();
    if (!line.startsWith(kHeaderStart) || !line.endsWith(u"*/"))
        return std::nullopt;
    const QStringView body = line.mid(kHeaderStart.size(), line.size() - kHeaderStart.size() - 2);
    StyleHeader header;
    for (QStringView pair : body.split(u';')) {
        const qsizetype colon = pair.indexOf(u':');
        if (colon < 0)
            continue;
        const QStringView key = pair.left(colon).trimmed();
        const QStringView value = pair.mid(colon + 1).trimmed();
        if (key == u"name") {
            header.name = value.toString();
        } else if (key == u"order") {
            bool ok = false;
            const int order = value.toInt(&ok);
            if (ok)
                header.order = order;
        }
    }
    if (header.name.isEmpty())
        return std::nullopt;
    return header;
}

std::optional<StyleFile> parseStyleFile(const QString& text, QString* error)
{
    StyleFile file;
    const qsizetype firstEnd = text.indexOf(u'\n');
    const auto header =
        parseStyleHeader(QStringView(text).left(firstEnd < 0 ? text.size() : firstEnd));
    if (!header) {
        fail(error, QStringLiteral("the first line is not a style header"));
        return std::nullopt;
    }
    file.header = *header;

    const qsizetype tableStart = colourTableStart(text);
    if (tableStart < 0) {
        fail(error, QStringLiteral("no colour table"));
        return std::nullopt;
    }
    const qsizetype tableEnd = text.indexOf(QStringLiteral("*/"), tableStart);
    if (tableEnd < 0) {
        fail(error, QStringLiteral("the colour table is not closed"));
        return std::nullopt;
    }

    QHash<QString, QColor> byName;
    const QStringView table = QStringView(text).mid(tableStart, tableEnd - tableStart);
    for (QStringView raw : table.split(u'\n')) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const auto entry = colourLine(line);
        if (!entry) {
            fail(error, QStringLiteral("malformed colour line \"%1\"").arg(line));
            return std::nullopt;
        }
        const QString name = entry->name.toString();
        if (byName.contains(name)) {
            fail(error, QStringLiteral("colour %1 declared twice").arg(name));
            return std::nullopt;
        }
        const QColor colour(entry->colour);
        byName.insert(name, colour);
        file.colours.append({name, colour});
    }
    if (!byName.contains(QStringLiteral("Window")) || !byName.contains(QStringLiteral("Button"))) {
        fail(error, QStringLiteral("the colour table lacks Window or Button"));
        return std::nullopt;
    }

    // Roles for every group first, so that a group's own colour wins whatever the order.
    file.palette =
        QPalette(byName.value(QStringLiteral("Button")), byName.value(QStringLiteral("Window")));
    for (bool groupPass : {false, true}) {
        for (const auto& [name, colour] : file.colours) {
            const auto target = paletteEntry(name);
            if (target && (target->first != QPalette::All) == groupPass)
                file.palette.setColor(target->first, target->second, colour);
        }
    }

    const QStringView body = QStringView(text).mid(tableEnd + 2);
    file.sheet.reserve(body.size());
    qsizetype copied = 0;
    for (qsizetype dollar = body.indexOf(u'$'); dollar >= 0;
         dollar = body.indexOf(u'$', dollar + 1)) {
        const qsizetype end = nameEnd(body, dollar + 1);
        if (end == dollar + 1)
            continue; // a "$" that names nothing stays as it is
        const QStringView name = body.mid(dollar + 1, end - dollar - 1);
        const auto colour = byName.constFind(name.toString());
        if (colour == byName.constEnd()) {
            fail(error,
                 QStringLiteral("the sheet uses $%1, which the colour table lacks").arg(name));
            return std::nullopt;
        }
        file.sheet += body.mid(copied, dollar - copied);
        file.sheet += colour->name(QColor::HexRgb);
        copied = end;
        dollar = end - 1;
    }
    file.sheet += body.mid(copied);
    return file;
}

} // namespace styles
