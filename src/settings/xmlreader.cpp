// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "settings/xmlreader.h"

#include "settings/xmlconformance.h"
#include "settings/xmlwriter.h"

#include <optional>
#include <vector>

namespace settings {

namespace {

// Fragment mode keeps text outside the root, so that such a file can be refused instead of
// being silently cleaned up. Line ends and attribute values are normalised as XML 1.0 says
// (2.11, 3.3.3), so that the tree holds what a conforming parser reads. Every whitespace text
// is kept: it is the layout the file is written back in.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_comments |
                                   pugi::parse_pi | pugi::parse_declaration | pugi::parse_doctype |
                                   pugi::parse_ws_pcdata | pugi::parse_fragment | pugi::parse_eol |
                                   pugi::parse_wconv_attribute;

// True when no reference in the node made its text invalid UTF-8 (a surrogate's number).
bool holdsValidText(pugi::xml_node n)
{
    for (pugi::xml_attribute a : n.attributes()) {
        if (!isValidUtf8(a.value())) {
            return false;
        }
    }
    return isValidUtf8(n.value());
}

// A CR LF pair or a lone CR as one line feed. Only for nodes without references, where every
// CR was typed as one.
void normaliseLineEnds(pugi::xml_node n)
{
    std::string_view value = n.value();
    if (value.find('\r') == std::string_view::npos) {
        return;
    }
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\r') {
            out += value[i];
        } else if (i + 1 == value.size() || value[i + 1] != '\n') {
            out += '\n';
        }
    }
    n.set_value(out.c_str());
}

// Checks the depth and the text, drops the empty texts a "&#0;" leaves (they write nothing,
// so they would not read back), and gives the nodes pugixml leaves alone XML's line ends. On
// failure (nesting deeper than maxDepth, or a reference to a surrogate): false.
bool settleTree(pugi::xml_document& doc, int maxDepth)
{
    int depth = 1;
    for (pugi::xml_node n = doc.first_child(); n;) {
        if ((depth > maxDepth && n.type() == pugi::node_element) || !holdsValidText(n)) {
            return false;
        }
        if (n.type() == pugi::node_pcdata && *n.value() == '\0') {
            const pugi::xml_node gone = n;
            n = nextInOrder(n, doc, depth, false);
            gone.parent().remove_child(gone);
            continue;
        }
        if (n.type() == pugi::node_pi || n.type() == pugi::node_doctype ||
            n.type() == pugi::node_comment || n.type() == pugi::node_cdata) {
            normaliseLineEnds(n);
        }
        n = nextInOrder(n, doc, depth);
    }
    return true;
}

// The text with the "&" at each offset made a reference to U+FFFF, which pugixml resolves to
// kUnexpandedReference where it would leave "&name;" as if it were text. Never fails.
std::string markUnexpanded(std::string_view text, const std::vector<std::size_t>& ampersands)
{
    std::string out;
    std::size_t from = 0;
    for (std::size_t at : ampersands) {
        out.append(text.substr(from, at - from));
        out += "&#xFFFF;";
        from = at + 1;
    }
    out.append(text.substr(from));
    return out;
}

// The text of bytes in the encoding their mark or declaration names; the codec and the name
// the declaration gives it. On failure: nullopt.
std::optional<std::string> decodeText(std::string_view bytes, std::string& name,
                                      std::optional<Codec>& codec)
{
    std::size_t bom = 0;
    codec = Codec::bySignature(bytes, &bom);
    if (codec) {
        // The mark, or the way "<?" is spelled, shows what the bytes are; the declaration,
        // read in them, must say the same. Without a mark it must be there: only UTF-8 may
        // go without both.
        std::optional<std::string> text = codec->decode(bytes.substr(bom));
        if (!text) {
            return std::nullopt;
        }
        const std::optional<std::string_view> declared = declaredEncoding(*text);
        if (declared ? !codec->agreesWith(*declared) : bom == 0) {
            return std::nullopt;
        }
        name = codec->name();
        return text;
    }
    if (const auto declared = declaredEncoding(bytes)) {
        codec = Codec::byName(*declared);
        if (!codec) {
            return std::nullopt; // an encoding not known here is never guessed at
        }
        name = std::string(*declared);
    } else {
        codec = Codec::utf8();
        name = "UTF-8";
    }
    return codec->decode(bytes);
}

} // namespace

XmlRead readXml(std::string_view bytes, int maxDepth, pugi::xml_document& doc,
                std::string& encodingName, Codec& codec)
{
    doc.reset();
    encodingName = "UTF-8";
    codec = Codec::utf8();

    std::string name;
    std::optional<Codec> read;
    const std::optional<std::string> text = decodeText(bytes, name, read);
    if (!text) {
        return XmlRead::Encoding;
    }
    // pugixml takes files no other XML tool reads; those would be written back as unreadable.
    std::vector<std::size_t> unexpanded;
    const std::string_view fault = xmlConformanceFault(*text, maxDepth, &unexpanded);
    if (fault == kInternalSubsetFault) {
        return XmlRead::InternalSubset;
    }
    if (!fault.empty()) {
        return XmlRead::NotWellFormed;
    }
    const std::string parsed = markUnexpanded(*text, unexpanded);
    const pugi::xml_parse_result result =
        doc.load_buffer(parsed.data(), parsed.size(), kParseOptions, pugi::encoding_utf8);
    if (result.status != pugi::status_ok || !settleTree(doc, maxDepth)) {
        doc.reset();
        return XmlRead::NotWellFormed;
    }
    codec = read->writtenBackAs();
    encodingName = codec == *read ? name : codec.name();
    return XmlRead::Read;
}

} // namespace settings
