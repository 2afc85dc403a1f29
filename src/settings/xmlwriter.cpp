#include "settings/xmlwriter.h"

namespace settings {

namespace {

void appendCharRef(std::string& out, char32_t cp)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // Two digits up to 255, four above; a character beyond the 16-bit range gets the digits it
    // needs, as a pair of surrogate references would not be well-formed XML.
    int digits = cp <= 0xFF ? 2 : cp <= 0xFFFF ? 4 : cp <= 0xFFFFF ? 5 : 6;
    out += "&#x";
    while (digits-- > 0) {
        out += hex[(cp >> (4 * digits)) & 0xF];
    }
    out += ';';
}

// Attribute values would lose tab and line breaks to the parser's normalisation, so there they
// go as references too.
std::string encodeText(std::string_view utf8, bool attribute)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = nextCodePoint(utf8, i);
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
        case '\n':
        case '\r':
            if (attribute) {
                appendCharRef(out, cp);
            } else {
                out += static_cast<char>(cp);
            }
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

// An empty text (a "&#x0;" cuts a text short) writes nothing, so it does not count.
bool hasContent(pugi::xml_node element)
{
    for (pugi::xml_node c : element.children()) {
        if (!isText(c) || *c.value() != '\0') {
            return true;
        }
    }
    return false;
}

class Writer
{
public:
    explicit Writer(Charset cs) : m_cs(cs) {}

    std::string out;

    void node(pugi::xml_node n, int depth)
    {
        switch (n.type()) {
        case pugi::node_element:
            element(n, depth);
            break;
        case pugi::node_comment:
            indent(depth);
            inlineNode(n);
            out += "\r\n";
            break;
        case pugi::node_pi:
            indent(depth);
            inlineNode(n);
            out += "\r\n";
            break;
        default: // text never reaches here: it is written inline; declaration and doctype dropped
            break;
        }
    }

private:
    void indent(int depth) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }

    void openTag(pugi::xml_node e)
    {
        out += '<';
        out += inCharset(m_cs, e.name(), '_');
        for (pugi::xml_attribute a : e.attributes()) {
            out += ' ';
            out += inCharset(m_cs, a.name(), '_');
            out += "=\"";
            out += encodeText(a.value(), true);
            out += '"';
        }
    }

    void element(pugi::xml_node e, int depth)
    {
        bool hasText = false;
        bool hasOther = false;
        for (pugi::xml_node c : e.children()) {
            if (isText(c)) {
                hasText = hasText || *c.value() != '\0';
            } else {
                hasOther = true;
            }
        }
        indent(depth);
        if (hasText && hasOther) {
            // Mixed content: any whitespace added here would become part of the text.
            inlineNode(e);
            out += "\r\n";
            return;
        }
        openTag(e);
        if (!hasText && !hasOther) {
            out += "/>\r\n";
            return;
        }
        out += '>';
        if (hasText) {
            out += encodeText(textOf(e), false);
        } else {
            out += "\r\n";
            for (pugi::xml_node c : e.children()) {
                node(c, depth + 1);
            }
            indent(depth);
        }
        out += "</";
        out += inCharset(m_cs, e.name(), '_');
        out += ">\r\n";
    }

    void inlineNode(pugi::xml_node n)
    {
        switch (n.type()) {
        case pugi::node_element:
            openTag(n);
            if (!hasContent(n)) {
                out += "/>";
                return;
            }
            out += '>';
            for (pugi::xml_node c : n.children()) {
                inlineNode(c);
            }
            out += "</";
            out += inCharset(m_cs, n.name(), '_');
            out += '>';
            break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            out += encodeText(n.value(), false);
            break;
        case pugi::node_comment:
            out += "<!--";
            out += inCharset(m_cs, n.value(), '?');
            out += "-->";
            break;
        case pugi::node_pi:
            out += "<?";
            out += inCharset(m_cs, n.name(), '_');
            if (*n.value() != '\0') {
                out += ' ';
                out += inCharset(m_cs, n.value(), '?');
            }
            out += "?>";
            break;
        default:
            break;
        }
    }

    Charset m_cs;
};

} // namespace

std::string encodeValue(std::string_view utf8)
{
    return encodeText(utf8, false);
}

bool isText(pugi::xml_node n)
{
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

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

std::string writeNodes(const pugi::xml_document& doc, Charset cs)
{
    Writer w(cs);
    for (pugi::xml_node n : doc.children()) {
        w.node(n, 0);
    }
    return std::move(w.out);
}

} // namespace settings
