// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// What XML 1.0 requires of a document that pugixml lets pass. pugixml reads a file that no
// conforming parser takes (a control character, a "--" in a comment, an attribute given twice,
// a reference to nothing); written back as read, such a file would stay unreadable to every
// other XML tool. The reader refuses these files as malformed.
//
// One pass over the text, no recursion, memory bounded by the nesting limit.

#include <string_view>

namespace settings {

// Why the text, decoded to UTF-8, is not well-formed XML 1.0: a short description of the first
// fault found, or empty when none is. Nesting deeper than maxDepth elements counts as a fault.
// Namespaces are not checked (a conforming parser only warns about them). Never fails.
std::string_view xmlConformanceFault(std::string_view utf8, int maxDepth);

} // namespace settings
