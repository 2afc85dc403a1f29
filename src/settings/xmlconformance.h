// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// What XML 1.0 requires of a document that pugixml lets pass. pugixml reads a file that no
// conforming parser takes (a control character, a "--" in a comment, an attribute given twice,
// a reference to nothing); written back as read, such a file would stay unreadable to every
// other XML tool. The reader refuses these files as malformed.
//
// A document type with an internal subset is refused too, whatever the subset holds, as
// hardened XML readers do: a settings file has no use for declarations, and what they declare
// (entities that expand to other text or to a billion copies of it, default attribute values)
// changes what the rest of the file means in ways pugixml neither applies nor keeps. A document
// type without one is read; a reference to an entity that its external subset may declare is
// a reference the reader cannot expand, as it never opens that file.
//
// One pass over the text, no recursion, memory bounded by the nesting limit.

#include <cstddef>
#include <string_view>
#include <vector>

namespace settings {

// The fault any document type with an internal subset gives.
inline constexpr std::string_view kInternalSubsetFault = "a document type with an internal subset";

// Why the text, decoded to UTF-8, is not well-formed XML 1.0 as a settings file may be: a short
// description of the first fault found, or empty when none is. Nesting deeper than maxDepth
// elements and an internal subset count as faults. Namespaces are not checked (a conforming
// parser only warns about them). When unexpanded is given, it receives the offset of the "&"
// of every reference to an entity of the external subset, in text and attribute values alike.
// Never fails.
std::string_view xmlConformanceFault(std::string_view utf8, int maxDepth,
                                     std::vector<std::size_t>* unexpanded = nullptr);

} // namespace settings
