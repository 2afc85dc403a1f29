// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The file format of an embedded style: one Qt style sheet with a header and a colour table.
//
//   /* Ovalith style 1.0; name: Light Green; order: 3 */
//   /* colours
//      Window          #eef5e6   pale green form background
//      WindowText      #1f3a1c
//      DisabledText    #5b6b57   a palette role for one colour group only
//      Strip           #4d6b45   a free name, used by the sheet alone
//   */
//   QMenuBar { background: $MenuBar; color: $WindowText; }
//
// - Line 1 is the header: "/* Ovalith style 1.0;" then "key: value" pairs separated by ";" and
//   a closing "*/". "name" (required) is the style's name, the only name the program knows it
//   by; "order" (an integer, default 1000) places it in the list of styles, lowest first;
//   "sheet" names a sheet several styles share, a file under ":/styles/" that comes before the
//   style's own rules (the embedded styles share "shared/sheet.qss").
// - The first comment opening with the word "colours" declares one colour per line: a name,
//   then #rrggbb, then optional notes. A name that is a QPalette colour role (Window, Text,
//   Highlight, ...) sets that role in every colour group; "Disabled" or "Inactive" before a role
//   sets it in that group only. Window and Button are required: the roles not declared are
//   derived from them as QPalette(Button, Window) does.
// - An optional comment right after it, opening with the word "values", declares one value per
//   line: a name, then one word (a size, a folder), then optional notes; what differs between
//   styles that share a sheet, other than colours.
// - Everything after these tables is the style's own sheet, after the shared one. "$Name"
//   stands for a declared colour or value and is replaced by it, so that the colour table holds
//   every colour the sheet uses.
// - Images the sheet names (check marks: url(:/styles/<folder>/<image>.svg), kept in a
//   folder beside the style) paint only in colours of the table, for the same reason; the
//   table names them (MenuMark, ...) so that their contrast can be checked. What the program
//   draws itself takes its colour from the table by name too (Arrow and ArrowDisabled, the
//   date pickers' arrow).

#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace styles {

// Where the embedded styles, their shared sheets and their images are kept.
inline constexpr QStringView kStyleFolder = u":/styles";

struct StyleHeader
{
    QString name;
    int order = 1000;
    QString sheet; // the shared sheet, under kStyleFolder; empty: none
};

// The header of a style file from its first line; nullopt when the line is not a style header
// or names no style.
std::optional<StyleHeader> parseStyleHeader(QStringView firstLine);

struct StyleFile
{
    StyleHeader header;
    QList<std::pair<QString, QColor>> colours; // as declared, in file order
    QPalette palette;
    QString sheet; // the shared sheet, then the style's own; every $Name replaced
};

// A whole style file; nullopt with a reason in *error (when given) for a missing header, a
// malformed or repeated colour or value line, a missing Window or Button colour, a shared sheet
// that cannot be read, or a $Name that the tables do not declare.
std::optional<StyleFile> parseStyleFile(const QString& text, QString* error = nullptr);

} // namespace styles
