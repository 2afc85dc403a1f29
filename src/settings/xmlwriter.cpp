// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "settings/xmlwriter.h"

#include <cstring>
#include <vector>

namespace settings {

namespace {

// Writes the digits from the highest down, padded with zeros to the chosen width: U+0009 gives
// "&#x09;", U+20AC gives "&#x20AC;" and U+1F600, which needs five, gives "&#x1F600;".
void appendCharRef(std::string& out, char32_t cp)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // Two digits up to 255, four above; a character beyond the 16-bit range gets the digits it
    // needs, as a pair of surrogate references would not be well-formed XML.
    int digits = cp <= 0xFF ? 2 : cp <= 0xFFFF ? 4 : cp <= 0xFFFFF ? 5 : 6;
    out += "&#x";
    while (digits-- > 0) {
        // digits has already been lowered here, so it counts the hex digits still to the right:
        // for 0xE9 it is 1, then 0, which picks E, then 9.
        out += hex[(cp >> (4 * digits)) & 0xF];
    }
    out += ';';
}

// After kUnexpandedReference: the entity's name and ";". On failure (no name and ";" there, as
// the reader leaves them): empty.
std::string_view unexpandedEntity(std::string_view rest)
{
    const std::size_t end = rest.find(';');
    if (end == 0 || end == std::string_view::npos) {
        return {};
    }
    const std::string_view name = rest.substr(0, end);
    // A blank, markup character or second marker before the ";" means that the ";" belongs to
    // later text. The caller then treats the U+FFFF as a plain character and writes it as
    // "&#xFFFF;".
    if (name.find_first_of(" \t\r\n&<>\"'") != std::string_view::npos ||
        name.find(kUnexpandedReference) != std::string_view::npos) {
        return {};
    }
    return rest.substr(0, end + 1);
}

// Attribute values would lose tab and line breaks to the parser's normalisation, so there they
// go as references too. In text a line feed is written as a line break, CR LF as in every line
// of the file, and a CR, which a parser would read as part of a line break, as a reference.
std::string encodeText(std::string_view utf8, bool attribute)
{
    std::string out;
    out.reserve(utf8.size());
    // No increment here: nextCodePoint() moves i past the character it returns.
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = nextCodePoint(utf8, i);
        if (cp == 0xFFFF) {
            // i already stands behind the marker, so the rest begins with the name. U+FFFF
            // followed by "name;" goes out as "&name;", and i then skips the name and its ";" so
            // that they are not written twice.
            if (const std::string_view entity = unexpandedEntity(utf8.substr(i)); !entity.empty()) {
                out += '&';
                out += entity;
                i += entity.size();
                continue;
            }
        }
        switch (cp) {
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\t':
            if (attribute) {
                appendCharRef(out, cp);
            } else {
                out += '\t';
            }
            break;
        case '\n':
            if (attribute) {
                appendCharRef(out, cp);
            } else {
                out += "\r\n";
            }
            break;
        case '\r':
            appendCharRef(out, cp);
            break;
        default:
            if (cp >= 32 && cp <= 127) {
                out += static_cast<char>(cp);
            } else {
                appendCharRef(out, cp);
            }
        }
    }
    return out;
}

// True for plain text made of XML's four whitespace characters, and for empty plain text, as the
// loop then finds nothing against it. A CDATA section is never layout, even when it holds only
// spaces.
bool isLayout(pugi::xml_node n)
{
    if (n.type() != pugi::node_pcdata) {
        return false;
    }
    for (const char* c = n.value(); *c != '\0'; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n') {
            return false;
        }
    }
    return true;
}

// The top-level nodes that are written: not the declaration (ours replaces it), not the
// whitespace between them.
std::vector<pugi::xml_node> topLevel(const pugi::xml_document& doc)
{
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node n : doc.children()) {
        if (n.type() != pugi::node_declaration && !isLayout(n)) {
            nodes.push_back(n);
        }
    }
    return nodes;
}

// Collects the UTF-8 text of one or more trees in out; tree() appends, so calls follow each other
// in document order. Turning the text into the codec's bytes is left to writeXml().
class Writer
{
public:
    explicit Writer(const Codec& codec) : m_codec(codec) {}

    std::string out;

    // Writes top and all below it in a loop, with depth counting the open elements. For
    // <a><b/>x</a> it opens a, writes b and x as leaves, finds no sibling after x, climbs to a and
    // closes it, and ends at depth 0.
    void tree(pugi::xml_node top)
    {
        int depth = 0;
        for (pugi::xml_node n = top; n;) {
            if (n.type() == pugi::node_element && n.first_child()) {
                openTag(n);
                out += '>';
                n = n.first_child();
                ++depth;
                continue;
            }
            leaf(n);
            // A last child also ends its parent, and that parent may be a last child itself, so
            // one leaf can close several elements.
            while (depth > 0 && !n.next_sibling()) {
                n = n.parent();
                --depth;
                closeTag(n);
            }
            // At depth 0 the node is top itself; its siblings are the caller's to write.
            n = depth > 0 ? n.next_sibling() : pugi::xml_node();
        }
    }

private:
    // Raw text: a line feed as CR LF, as in every line of the file.
    std::string kept(const char* utf8, char replacement) const
    {
        std::string s;
        const std::string_view in(utf8);
        for (std::size_t i = 0; i < in.size();) {
            const std::size_t start = i;
            const char32_t cp = nextCodePoint(in, i);
            if (cp == '\n') {
                s += "\r\n";
            } else if (m_codec.canEncode(cp)) {
                // The character's own UTF-8 bytes are copied unchanged. One that the codec lacks
                // gives a single replacement, however many bytes it had.
                s.append(in.substr(start, i - start));
            } else {
                s += replacement;
            }
        }
        return s;
    }

    // Leaves the tag without its end, so that tree() can add ">" for an element with children and
    // leaf() "/>" for one without. Quotes in values become "&quot;", so none can end the value
    // early.
    void openTag(pugi::xml_node e)
    {
        out += '<';
        out += kept(e.name(), '_');
        for (pugi::xml_attribute a : e.attributes()) {
            out += ' ';
            out += kept(a.name(), '_');
            out += "=\"";
            out += encodeText(a.value(), true);
            out += '"';
        }
    }

    // The name passes through kept() with the same replacement as in openTag(), so both tags still
    // match when a character had to be replaced.
    void closeTag(pugi::xml_node e)
    {
        out += "</";
        out += kept(e.name(), '_');
        out += '>';
    }

    // Writes a node that tree() does not enter. An element gets here only without children, so
    // <b></b> is written as <b/>.
    void leaf(pugi::xml_node n)
    {
        switch (n.type()) {
        case pugi::node_element:
            openTag(n);
            out += "/>";
            break;
        case pugi::node_pcdata:
            out += encodeText(n.value(), false);
            break;
        case pugi::node_cdata:
            out += "<![CDATA[";
            out += kept(n.value(), '?');
            out += "]]>";
            break;
        case pugi::node_comment:
            out += "<!--";
            out += kept(n.value(), '?');
            out += "-->";
            break;
        case pugi::node_pi:
            // "_", not "?": a "?" before a ">" would end the instruction early.
            out += "<?";
            out += kept(n.name(), '_');
            // The space belongs to the value: without one the instruction is written as
            // "<?name?>".
            if (*n.value() != '\0') {
                out += ' ';
                out += kept(n.value(), '_');
            }
            out += "?>";
            break;
        case pugi::node_doctype:
            out += "<!DOCTYPE ";
            out += kept(n.value(), '?');
            out += '>';
            break;
        default:
            break;
        }
    }

    // Held by reference, so the codec must outlive the writer.
    const Codec& m_codec;
};

// Compares the two nodes alone, not their children. Attributes are paired by position, so the same
// ones in another order count as a difference.
bool sameNode(pugi::xml_node a, pugi::xml_node b)
{
    if (a.type() != b.type() || std::strcmp(a.name(), b.name()) != 0 ||
        std::strcmp(a.value(), b.value()) != 0) {
        return false;
    }
    pugi::xml_attribute x = a.first_attribute();
    pugi::xml_attribute y = b.first_attribute();
    for (; x && y; x = x.next_attribute(), y = y.next_attribute()) {
        if (std::strcmp(x.name(), y.name()) != 0 || std::strcmp(x.value(), y.value()) != 0) {
            return false;
        }
    }
    // Both must have run out together; otherwise one node has more attributes.
    return !x && !y;
}

// Walks both trees in step and stops at the first difference.
bool sameTree(pugi::xml_node ta, pugi::xml_node tb)
{
    pugi::xml_node a = ta;
    pugi::xml_node b = tb;
    int depth = 0;
    int depthB = 0;
    while (a && b) {
        if (!sameNode(a, b) || !a.first_child() != !b.first_child()) {
            return false;
        }
        a = nextInOrder(a, ta, depth);
        b = nextInOrder(b, tb, depthB);
        // Equal nodes can still hang at different levels: after b, <r><a><b/></a><c/></r> reaches
        // c at depth 1, but <r><a><b/><c/></a></r> at depth 2.
        if (depth != depthB) {
            return false;
        }
    }
    return !a && !b;
}

} // namespace

// n must be top or lie below it, as the climb ends only at top or at a node with a next sibling.
// Top's own siblings are never returned. With enter false the result lies outside n, so the caller
// may then remove n.
pugi::xml_node nextInOrder(pugi::xml_node n, pugi::xml_node top, int& depth, bool enter)
{
    if (enter && n.first_child()) {
        ++depth;
        return n.first_child();
    }
    while (n != top && !n.next_sibling()) {
        n = n.parent();
        --depth;
    }
    return n == top ? pugi::xml_node() : n.next_sibling();
}

std::string encodeValue(std::string_view utf8)
{
    return encodeText(utf8, false);
}

bool isText(pugi::xml_node n)
{
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// Takes direct children only: <a>x<b>y</b>z</a> gives "xz". An unexpanded reference stays in its
// marked form.
std::string textOf(pugi::xml_node element)
{
    std::string text;
    for (pugi::xml_node c : element.children()) {
        if (isText(c)) {
            text += c.value();
        }
    }
    return text;
}

std::string writeNodes(const pugi::xml_document& doc, const Codec& codec)
{
    Writer w(codec);
    for (pugi::xml_node n : topLevel(doc)) {
        w.tree(n);
        w.out += "\r\n";
    }
    // out is a member, not a local variable, so without the move it would be copied.
    return std::move(w.out);
}

// The declaration and the nodes are joined as UTF-8 and encoded together at the end. encodingName
// must fit codec, as the pair from readXml() does, or the declaration would contradict the bytes.
std::string writeXml(const pugi::xml_document& doc, std::string_view encodingName,
                     const Codec& codec)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"" + std::string(encodingName) +
                       "\" standalone=\"no\"?>\r\n";
    text += writeNodes(doc, codec);
    return codec.encode(text);
}

bool sameNodes(const pugi::xml_document& a, const pugi::xml_document& b)
{
    const std::vector<pugi::xml_node> x = topLevel(a);
    const std::vector<pugi::xml_node> y = topLevel(b);
    // Equal sizes also keep y[k] within range below.
    if (x.size() != y.size()) {
        return false;
    }
    for (std::size_t k = 0; k < x.size(); ++k) {
        if (!sameTree(x[k], y[k])) {
            return false;
        }
    }
    return true;
}

} // namespace settings
