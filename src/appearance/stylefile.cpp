/*
 * Turns the text of a style file into a header, a list of colours, a palette and a style sheet.
 * parseStyleFile() works from top to bottom: parseStyleHeader() checks the first line, the colour
 * table is read into a list and a hash, paletteEntry() tells which colours go into the palette,
 * and the text after the table becomes the sheet, with each $name replaced by its colour. The
 * first error ends the parse with nullopt and a reason for the caller, so a style is taken whole
 * or not at all.
 */
#include "appearance/stylefile.h"

#include <QHash>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QStringList>

namespace appearance {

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
    // The upper bound turns away NColorRoles, a key of the enum that counts the roles and names no
    // colour.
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
        // "InactiveWindow" loses its prefix of eight letters, and "Window" is then looked up as a
        // role.
        if (name.startsWith(prefix))
            if (auto role = roleNamed(name.mid(prefix.size())))
                return std::pair{group, *role};
    }
    return std::nullopt;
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
        // Only the first colon splits: "name: A:B" gives the name "A:B".
        const QStringView key = pair.left(colon).trimmed();
        const QStringView value = pair.mid(colon + 1).trimmed();
        if (key == u"name") {
            header.name = value.toString();
        } else if (key == u"order") {
            bool ok = false;
            const int order = value.toInt(&ok);
            // An order that is no integer leaves the header's default in place and does not reject
            // the file.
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

    static const QRegularExpression tableStart(QStringLiteral("/\\*\\s*colours\\b"));
    const QRegularExpressionMatch start = tableStart.match(text);
    if (!start.hasMatch()) {
        fail(error, QStringLiteral("no colour table"));
        return std::nullopt;
    }
    const qsizetype tableEnd = text.indexOf(QStringLiteral("*/"), start.capturedEnd());
    if (tableEnd < 0) {
        fail(error, QStringLiteral("the colour table is not closed"));
        return std::nullopt;
    }

    // A name, exactly six hex digits, then an optional note after white space: "Window #F0F0F0
    // main surface" passes, "Window #FFF" does not.
    static const QRegularExpression entry(
        QStringLiteral("^([A-Za-z][A-Za-z0-9]*)\\s+(#[0-9A-Fa-f]{6})(\\s.*)?$"));
    QHash<QString, QColor> byName;
    const QString table = text.mid(start.capturedEnd(), tableEnd - start.capturedEnd());
    for (const QString& raw : table.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch m = entry.match(line);
        if (!m.hasMatch()) {
            fail(error, QStringLiteral("malformed colour line \"%1\"").arg(line));
            return std::nullopt;
        }
        const QString name = m.captured(1);
        if (byName.contains(name)) {
            fail(error, QStringLiteral("colour %1 declared twice").arg(name));
            return std::nullopt;
        }
        const QColor colour(m.captured(2));
        byName.insert(name, colour);
        // The list keeps the order of the file, which the hash does not.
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
            // A name that is no palette role is passed over here but can still be used in the
            // sheet.
            const auto target = paletteEntry(name);
            if (target && (target->first != QPalette::All) == groupPass)
                file.palette.setColor(target->first, target->second, colour);
        }
    }

    // The longest run of letters and digits is taken: $ButtonText never reads as $Button followed
    // by "Text".
    static const QRegularExpression reference(QStringLiteral("\\$([A-Za-z][A-Za-z0-9]*)"));
    const QString body = text.mid(tableEnd + 2);
    file.sheet.reserve(body.size());
    qsizetype copied = 0;
    for (auto it = reference.globalMatch(body); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto colour = byName.constFind(m.captured(1));
        if (colour == byName.constEnd()) {
            fail(error, QStringLiteral("the sheet uses $%1, which the colour table lacks")
                            .arg(m.captured(1)));
            return std::nullopt;
        }
        // Copies the text since the last reference. In "color: $Text;" the match starts at 7, so
        // "color: " is copied, the colour follows, and copied becomes 12; the ";" is added after
        // the loop.
        file.sheet += QStringView(body).mid(copied, m.capturedStart() - copied);
        file.sheet += colour->name(QColor::HexRgb);
        copied = m.capturedEnd();
    }
    file.sheet += QStringView(body).mid(copied);
    return file;
}

} // namespace appearance
