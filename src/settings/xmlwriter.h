#pragma once

// The settings file's XML as it is written, byte for byte: CR LF line ends, two spaces per
// level, text in the file's charset with character references for everything else.

#include "settings/charset.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace settings {

// Value text as written between an item's tags: the five markup characters as entities, tab,
// line feed, carriage return and 32..127 as they are, every other character as "&#x" with two
// (up to 255) or four (above) upper-case hexadecimal digits and ";". On failure (bytes that are
// not UTF-8): each such byte is written as U+FFFD.
std::string encodeValue(std::string_view utf8);

// True for a text node, plain or CDATA. Never fails.
bool isText(pugi::xml_node n);

// An element's text: its text children joined in order. Never fails.
std::string textOf(pugi::xml_node element);

// The document's nodes, without the declaration, in the charset: elements of text only on one
// line, other elements with their children indented below, comments and processing
// instructions on lines of their own, mixed content on one line as it is. Never fails.
std::string writeNodes(const pugi::xml_document& doc, Charset cs);

} // namespace settings
