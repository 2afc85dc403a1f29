// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "styles/stylefile.h"

#include <QFile>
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

// When a comment opening "/*", blanks, then `word` starts at `open`: the end of the word; else -1.
qsizetype tableAt(QStringView text, qsizetype open, QStringView word)
{
    if (!text.mid(open).startsWith(u"/*"))
        return -1;
    qsizetype at = open + 2;
    while (at < text.size() && isAsciiSpace(text[at]))
        ++at;
    if (!text.mid(at).startsWith(word))
        return -1;
    const qsizetype end = at + word.size();
    if (end < text.size() && (isAsciiAlnum(text[end]) || text[end] == u'_'))
        return -1;
    return end;
}

// The end of the word of the first such comment; -1 when none.
qsizetype tableStart(QStringView text, QStringView word)
{
    for (qsizetype open = text.indexOf(u"/*"); open >= 0; open = text.indexOf(u"/*", open + 1))
        if (const qsizetype end = tableAt(text, open, word); end >= 0)
            return end;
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

struct ValueLine
{
    QStringView name;
    QStringView value;
};

// "Name  value  optional notes", the value one word; nullopt for anything else.
std::optional<ValueLine> valueLine(QStringView line)
{
    const qsizetype nameStop = nameEnd(line, 0);
    if (nameStop == 0)
        return std::nullopt;
    qsizetype at = nameStop;
    while (at < line.size() && isAsciiSpace(line[at]))
        ++at;
    if (at == nameStop || at >= line.size())
        return std::nullopt;
    const qsizetype valueStart = at;
    while (at < line.size() && !isAsciiSpace(line[at]))
        ++at;
    const QStringView value = line.mid(valueStart, at - valueStart);
    // A value is put into the sheet as it is: nothing that could end a rule or name another.
    for (QChar c : value)
        if (c == u'$' || c == u';' || c == u'{' || c == u'}' || c == u'*')
            return std::nullopt;
    return ValueLine{line.left(nameStop), value};
}

// The lines of the table that starts at `start`, up to its "*/"; nullopt when it is not closed.
std::optional<QList<QStringView>> tableLines(QStringView text, qsizetype start, qsizetype* end)
{
    *end = text.indexOf(u"*/", start);
    if (*end < 0)
        return std::nullopt;
    QList<QStringView> lines;
    for (QStringView raw : text.mid(start, *end - start).split(u'\n')) {
        const QStringView line = raw.trimmed();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

// The shared sheet a header names, from beside the embedded styles and nowhere else.
std::optional<QString> readSharedSheet(const QString& name)
{
    if (name.startsWith(u'/') || name.contains(u':') || name.contains(u'\\') ||
        name.split(u'/').contains(QStringLiteral("..")))
        return std::nullopt;
    QFile file(kStyleFolder.toString() + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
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
        } else if (key == u"sheet") {
            header.sheet = value.toString();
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

    const qsizetype coloursStart = tableStart(text, u"colours");
    if (coloursStart < 0) {
        fail(error, QStringLiteral("no colour table"));
        return std::nullopt;
    }
    qsizetype tableEnd = -1;
    const auto colourLines = tableLines(text, coloursStart, &tableEnd);
    if (!colourLines) {
        fail(error, QStringLiteral("the colour table is not closed"));
        return std::nullopt;
    }

    QHash<QString, QColor> byName;
    // What each $Name stands for: the colours, then the values.
    QHash<QString, QString> replacements;
    for (QStringView line : *colourLines) {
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
        replacements.insert(name, colour.name(QColor::HexRgb));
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

    // The values, when they come next: a comment further on that happens to open with the word
    // is the sheet's own.
    qsizetype ownStart = tableEnd + 2;
    while (ownStart < text.size() && isAsciiSpace(text[ownStart]))
        ++ownStart;
    if (const qsizetype valuesStart = tableAt(text, ownStart, u"values"); valuesStart >= 0) {
        qsizetype valuesEnd = -1;
        const auto valueLines = tableLines(text, valuesStart, &valuesEnd);
        if (!valueLines) {
            fail(error, QStringLiteral("the value table is not closed"));
            return std::nullopt;
        }
        for (QStringView line : *valueLines) {
            const auto entry = valueLine(line);
            if (!entry) {
                fail(error, QStringLiteral("malformed value line \"%1\"").arg(line));
                return std::nullopt;
            }
            const QString name = entry->name.toString();
            if (replacements.contains(name)) {
                fail(error, QStringLiteral("%1 declared twice").arg(name));
                return std::nullopt;
            }
            replacements.insert(name, entry->value.toString());
        }
        ownStart = valuesEnd + 2;
    } else {
        ownStart = tableEnd + 2;
    }

    // The shared sheet first, so that a style's own rules can amend it.
    QString body;
    if (!file.header.sheet.isEmpty()) {
        const auto shared = readSharedSheet(file.header.sheet);
        if (!shared) {
            fail(error,
                 QStringLiteral("the shared sheet \"%1\" cannot be read").arg(file.header.sheet));
            return std::nullopt;
        }
        body = *shared;
    }
    body += QStringView(text).mid(ownStart);
    file.sheet.reserve(body.size());
    qsizetype copied = 0;
    for (qsizetype dollar = body.indexOf(u'$'); dollar >= 0;
         dollar = body.indexOf(u'$', dollar + 1)) {
        const qsizetype end = nameEnd(body, dollar + 1);
        if (end == dollar + 1)
            continue; // a "$" that names nothing stays as it is
        const QStringView name = QStringView(body).mid(dollar + 1, end - dollar - 1);
        const auto replacement = replacements.constFind(name.toString());
        if (replacement == replacements.constEnd()) {
            fail(error, QStringLiteral("the sheet uses $%1, which the tables lack").arg(name));
            return std::nullopt;
        }
        file.sheet += QStringView(body).mid(copied, dollar - copied);
        file.sheet += *replacement;
        copied = end;
        dollar = end - 1;
    }
    file.sheet += QStringView(body).mid(copied);
    return file;
}

} // namespace styles
