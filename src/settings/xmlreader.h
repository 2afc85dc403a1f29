// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// A file's bytes as an XML document of any root: the settings file's format below its schema.
// The tree holds what every text and attribute value means to any conforming XML parser (line
// ends as one line feed, attribute values normalised, references resolved), so that the writer
// (xmlwriter.h) can write that meaning back, whatever the file's own spelling of it was.

#include "settings/charset.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace settings {

enum class XmlRead
{
    Read,           // a well-formed document, in the tree
    Encoding,       // no encoding the reader knows: an unknown name, a byte-order mark or
                    // bytes that contradict the declaration, or bytes invalid in the encoding
    InternalSubset, // a document type with an internal subset (see xmlconformance.h)
    NotWellFormed,  // anything else a conforming XML 1.0 parser refuses, nesting deeper than
                    // maxDepth, or a reference to an entity of an external document type
};

// Reads bytes into doc, decoded from the encoding that their byte-order mark and declaration
// name (UTF-8 without either). encodingName and codec are what the document is written back
// in: the name as the declaration gave it and its codec, except that a file read in UTF-32,
// which few XML tools read, goes back in UTF-8. On failure: the reason, an empty doc, and
// UTF-8.
XmlRead readXml(std::string_view bytes, int maxDepth, pugi::xml_document& doc,
                std::string& encodingName, Codec& codec);

} // namespace settings
