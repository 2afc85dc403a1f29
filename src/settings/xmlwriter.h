// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The settings file's XML as it is written. The document carries its own layout: the
// whitespace read from a file stays in it as text, and what the program adds gets its CR LF and
// two spaces per level when it is added, so the writer writes every node as it is and content
// the program never touched comes back as it was read. Text and attribute values go out as
// ASCII with character references; names, comments, processing instructions, the document type
// and CDATA sections cannot hold references and go out in the file's encoding.
//
// Nothing here recurses: a document's depth costs no stack.

#include "settings/charset.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace settings {

// In the tree, the stand-in for the "&" of a reference to an entity that the document type's
// external subset may declare, which the reader cannot expand: "&name;" is held as U+FFFF and
// "name;", and written back as it was. U+FFFF is no XML character, so no text holds it
// otherwise.
inline constexpr std::string_view kUnexpandedReference = "\xEF\xBF\xBF";

// Value text as written between an item's tags: the five markup characters as entities, tab
// and 32..127 as they are, a line feed as CR LF, every other character (carriage return among
// them) as "&#x" with two (up to 255) or four (above) upper-case hexadecimal digits and ";". On
// failure (bytes that are not UTF-8): each such byte is written as U+FFFD.
std::string encodeValue(std::string_view utf8);

// True for a text node, plain or CDATA. Never fails.
bool isText(pugi::xml_node n);

// An element's text: its text children joined in order. Never fails.
std::string textOf(pugi::xml_node element);

// The node after n in document order below top, entering n's children unless enter is false;
// depth goes up by one for each level entered and down for each left. At the end: a null node.
pugi::xml_node nextInOrder(pugi::xml_node n, pugi::xml_node top, int& depth, bool enter = true);

// The document's nodes as UTF-8 text, without the declaration and without the whitespace
// between the top-level nodes, each of which goes on a line of its own; every line feed the
// tree holds ends its line with CR LF. A character `codec` lacks becomes "_" in names and
// processing instructions, "?" elsewhere. Never fails.
std::string writeNodes(const pugi::xml_document& doc, const Codec& codec);

// The whole file: our XML declaration naming encodingName, then writeNodes(), in codec's
// bytes. Never fails.
std::string writeXml(const pugi::xml_document& doc, std::string_view encodingName,
                     const Codec& codec);

// True when both documents hold the same nodes with the same names, values and attributes in
// the same order; the declarations and the whitespace between top-level nodes do not count.
// Never fails.
bool sameNodes(const pugi::xml_document& a, const pugi::xml_document& b);

} // namespace settings
