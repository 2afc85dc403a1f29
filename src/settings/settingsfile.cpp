#include "settings/settingsfile.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace settings {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// A settings file is a few hundred bytes; anything this large is not one, and is not read.
constexpr std::uintmax_t kMaxFileSize = 16u << 20;

// Decodes one code point at i and advances i; an invalid sequence gives U+FFFD for one byte.
char32_t nextCodePoint(std::string_view s, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1Fu, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0Fu, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07u, min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + len > s.size()) {
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += len;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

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

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The single-byte and UTF-8 encodings this layer reads and writes.
enum class Charset
{
    Utf8,
    Windows1252,
    Latin1,
    Ascii,
};

std::optional<Charset> charsetByName(std::string_view name)
{
    for (std::string_view n : {"UTF-8", "UTF8"}) {
        if (equalsIgnoringCase(name, n)) {
            return Charset::Utf8;
        }
    }
    for (std::string_view n : {"Windows-1252", "cp1252", "x-cp1252"}) {
        if (equalsIgnoringCase(name, n)) {
            return Charset::Windows1252;
        }
    }
    for (std::string_view n : {"ISO-8859-1", "ISO8859-1", "ISO_8859-1", "latin1", "l1"}) {
        if (equalsIgnoringCase(name, n)) {
            return Charset::Latin1;
        }
    }
    for (std::string_view n : {"US-ASCII", "ASCII"}) {
        if (equalsIgnoringCase(name, n)) {
            return Charset::Ascii;
        }
    }
    return std::nullopt;
}

// 0x80..0x9F of Windows-1252; the five unassigned bytes map to the C1 controls.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t decodeByte(Charset cs, unsigned char b)
{
    if (cs == Charset::Windows1252 && b >= 0x80 && b <= 0x9F) {
        return kCp1252High[b - 0x80u];
    }
    return b; // Latin-1, and US-ASCII read leniently as Latin-1
}

// The byte for cp in a single-byte charset, or nothing when it has none.
std::optional<char> encodeByte(Charset cs, char32_t cp)
{
    if (cp < 0x80) {
        return static_cast<char>(cp);
    }
    if (cs == Charset::Ascii) {
        return std::nullopt;
    }
    if (cs == Charset::Windows1252) {
        for (std::size_t k = 0; k < kCp1252High.size(); ++k) {
            if (kCp1252High[k] == cp) {
                return static_cast<char>(0x80 + k);
            }
        }
        if (cp >= 0x80 && cp <= 0x9F) {
            return std::nullopt;
        }
    }
    if (cp <= 0xFF) {
        return static_cast<char>(cp);
    }
    return std::nullopt;
}

// Text that cannot be written as a character reference (names, comments) in the charset,
// with what the charset lacks replaced by `replacement`.
std::string inCharset(Charset cs, std::string_view utf8, char replacement)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const char32_t cp = nextCodePoint(utf8, i);
        if (cs == Charset::Utf8) {
            if (cp == kReplacement && utf8.substr(start, i - start) != "\xEF\xBF\xBD") {
                appendUtf8(out, cp);
            } else {
                out.append(utf8.substr(start, i - start));
            }
        } else if (auto b = encodeByte(cs, cp)) {
            out += *b;
        } else {
            out += replacement;
        }
    }
    return out;
}

// The value of the declaration's encoding attribute, or nothing when there is none.
std::optional<std::string_view> declaredEncoding(std::string_view bytes)
{
    if (bytes.substr(0, 5) != "<?xml" || bytes.size() < 6 || !isBlank(bytes[5])) {
        return std::nullopt;
    }
    const std::size_t end = bytes.find("?>");
    const std::string_view decl = bytes.substr(0, end);
    std::size_t pos = decl.find("encoding");
    if (pos == std::string_view::npos) {
        return std::nullopt;
    }
    pos += 8;
    while (pos < decl.size() && isBlank(decl[pos])) {
        ++pos;
    }
    if (pos >= decl.size() || decl[pos] != '=') {
        return std::nullopt;
    }
    ++pos;
    while (pos < decl.size() && isBlank(decl[pos])) {
        ++pos;
    }
    if (pos >= decl.size() || (decl[pos] != '"' && decl[pos] != '\'')) {
        return std::nullopt;
    }
    const char quote = decl[pos++];
    const std::size_t close = decl.find(quote, pos);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return decl.substr(pos, close - pos);
}

bool hasUnicodeSignature(std::string_view b)
{
    const auto starts = [&](std::string_view p) { return b.substr(0, p.size()) == p; };
    using namespace std::string_view_literals;
    return starts("\xFE\xFF"sv) || starts("\xFF\xFE"sv) || starts("\0\0\xFE\xFF"sv) ||
           starts("<\0?\0"sv) || starts("\0<\0?"sv) || starts("\0\0\0<"sv) || starts("<\0\0\0"sv);
}

// Fragment mode keeps text outside the root, so that such a file can be refused instead of
// being silently cleaned up. No end-of-line or attribute normalisation: values come back as
// they were written.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_comments |
                                   pugi::parse_pi | pugi::parse_declaration |
                                   pugi::parse_ws_pcdata_single | pugi::parse_fragment;

// Exactly one root element, "Configuration"; no text beside it; a declaration only first.
bool isSettingsDocument(const pugi::xml_document& doc)
{
    int elements = 0;
    for (pugi::xml_node n : doc.children()) {
        switch (n.type()) {
        case pugi::node_element:
            ++elements;
            break;
        case pugi::node_declaration:
            if (n != doc.first_child()) {
                return false;
            }
            break;
        case pugi::node_comment:
        case pugi::node_pi:
            break;
        default:
            return false;
        }
    }
    return elements == 1 && std::string_view(doc.document_element().name()) == "Configuration";
}

bool isText(pugi::xml_node n)
{
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

bool isWhitespace(std::string_view s)
{
    return trimmed(s).empty();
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

std::string elementName(std::string_view name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        const char32_t cp = nextCodePoint(name, i);
        const bool keep = (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') ||
                          (cp >= '0' && cp <= '9') || cp == '-' || cp == '.' || cp == ':' ||
                          cp == '_';
        out += keep ? static_cast<char>(cp) : '_';
    }
    if (out.empty() || (out[0] >= '0' && out[0] <= '9') || out[0] == '-' || out[0] == '.') {
        out.insert(out.begin(), '_');
    }
    return out;
}

bool readBoolean(std::string_view text)
{
    for (std::string_view word : {"TRUE", "YES", "Y"}) {
        if (equalsIgnoringCase(text, word)) {
            return true;
        }
    }
    for (std::string_view word : {"FALSE", "NO", "N"}) {
        if (equalsIgnoringCase(text, word)) {
            return false;
        }
    }
    std::string_view t = trimmed(text);
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        t.remove_prefix(1);
    }
    if (t.empty()) {
        return false;
    }
    bool nonZero = false;
    for (char c : t) {
        if (c < '0' || c > '9') {
            return false;
        }
        nonZero = nonZero || c != '0';
    }
    return nonZero;
}

int readWholeNumber(std::string_view text)
{
    std::string_view t = trimmed(text);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) {
        return -1;
    }
    long long v = 0; // [0, 2^31] while the digits last
    for (char c : t) {
        if (c < '0' || c > '9') {
            return -1;
        }
        v = v * 10 + (c - '0');
        if (v > 2147483648LL) {
            return -1;
        }
    }
    if (negative) {
        v = -v;
    }
    if (v > 2147483647LL) {
        return -1;
    }
    return static_cast<int>(v);
}

SettingsDocument::SettingsDocument() : m_encoding(systemCharsetName()) {}

bool SettingsDocument::parse(std::string_view bytes)
{
    m_doc.reset();
    m_encoding = systemCharsetName();

    std::string utf8;
    pugi::xml_encoding encoding = pugi::encoding_utf8;
    std::optional<std::string> keepName;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        utf8.assign(bytes.substr(3));
        keepName = "UTF-8";
    } else if (hasUnicodeSignature(bytes)) {
        // UTF-16 or UTF-32: the parser converts; we write it back in our own charset.
        utf8.assign(bytes);
        encoding = pugi::encoding_auto;
    } else {
        const auto declared = declaredEncoding(bytes);
        const std::optional<Charset> cs = declared ? charsetByName(*declared) : Charset::Utf8;
        if (cs && *cs != Charset::Utf8) {
            utf8.reserve(bytes.size());
            for (char c : bytes) {
                appendUtf8(utf8, decodeByte(*cs, static_cast<unsigned char>(c)));
            }
        } else {
            // UTF-8, or a charset we do not know: read as UTF-8, which suits the ASCII we write.
            utf8.assign(bytes);
        }
        if (declared && cs) {
            keepName = std::string(*declared);
        }
    }

    const pugi::xml_parse_result result =
        m_doc.load_buffer(utf8.data(), utf8.size(), kParseOptions, encoding);
    if (result.status != pugi::status_ok || !isSettingsDocument(m_doc)) {
        m_doc.reset();
        return false;
    }
    if (keepName) {
        m_encoding = *keepName;
    }
    return true;
}

std::string SettingsDocument::serialize() const
{
    Writer w(charsetByName(m_encoding).value_or(Charset::Ascii));
    w.out = "<?xml version=\"1.0\" encoding=\"" + m_encoding + "\" standalone=\"no\"?>\r\n";
    for (pugi::xml_node n : m_doc.children()) {
        w.node(n, 0);
    }
    if (!m_doc.document_element()) {
        w.out += "<Configuration/>\r\n"; // so that even an empty store reads back
    }
    return std::move(w.out);
}

bool SettingsDocument::empty() const
{
    return !m_doc.first_child();
}

pugi::xml_node SettingsDocument::elementAt(std::string_view path, bool create)
{
    pugi::xml_node node = m_doc.document_element();
    if (!node) {
        if (!create) {
            return {};
        }
        node = m_doc.append_child("Configuration");
    }
    while (!path.empty()) {
        const std::size_t sep = path.find('\\');
        const std::string_view part = path.substr(0, sep);
        path = sep == std::string_view::npos ? std::string_view() : path.substr(sep + 1);
        if (part.empty()) {
            continue;
        }
        const std::string name = elementName(part);
        pugi::xml_node child = node.child(name.c_str());
        if (!child) {
            if (!create) {
                return {};
            }
            // A lone whitespace text would turn the parent into mixed content.
            for (pugi::xml_node c = node.first_child(); c;) {
                const pugi::xml_node next = c.next_sibling();
                if (isText(c) && isWhitespace(c.value())) {
                    node.remove_child(c);
                }
                c = next;
            }
            child = node.append_child(name.c_str());
        }
        node = child;
    }
    return node;
}

std::optional<std::string> SettingsDocument::value(std::string_view path) const
{
    const pugi::xml_node e = const_cast<SettingsDocument*>(this)->elementAt(path, false);
    if (!e) {
        return std::nullopt;
    }
    return textOf(e);
}

void SettingsDocument::setValue(std::string_view path, std::string_view value)
{
    pugi::xml_node e = elementAt(path, true);
    for (pugi::xml_node c = e.first_child(); c;) {
        const pugi::xml_node next = c.next_sibling();
        if (isText(c)) {
            e.remove_child(c);
        }
        c = next;
    }
    if (!value.empty()) {
        e.prepend_child(pugi::node_pcdata).set_value(std::string(value).c_str());
    }
}

SettingsFile::SettingsFile(fs::path file) : m_file(std::move(file)) {}

LoadStatus SettingsFile::load()
{
    m_doc = SettingsDocument();
    m_readOnly = false;
    m_badBytes.reset();
    m_badKept = false;

    std::error_code ec;
    const fs::file_status st = fs::status(m_file, ec);
    if (!fs::exists(st)) {
        // A dangling link or a broken path component is still something we did not read.
        const bool somethingThere = fs::exists(fs::symlink_status(m_file, ec));
        return m_status = somethingThere ? LoadStatus::Unreadable : LoadStatus::NoFile;
    }
    if (!fs::is_regular_file(st)) {
        return m_status = LoadStatus::Unreadable;
    }
    m_readOnly = isReadOnlyFile(m_file);
    const std::uintmax_t size = fs::file_size(m_file, ec);
    if (ec) {
        return m_status = LoadStatus::Unreadable;
    }
    if (size > kMaxFileSize) {
        return m_status = LoadStatus::Malformed;
    }
    std::ifstream in(m_file, std::ios::binary);
    if (!in) {
        return m_status = LoadStatus::Unreadable;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return m_status = LoadStatus::Unreadable;
    }
    if (!m_doc.parse(bytes)) {
        m_badBytes = std::move(bytes);
        return m_status = LoadStatus::Malformed;
    }
    return m_status = LoadStatus::Loaded;
}

void SettingsFile::setValue(std::string_view path, std::string_view value)
{
    if (!m_readOnly) {
        m_doc.setValue(path, value);
    }
}

SaveStatus SettingsFile::save()
{
    if (m_readOnly || m_status == LoadStatus::Unreadable) {
        return SaveStatus::SkippedReadOnly;
    }
    std::error_code ec;
    const fs::path folder = m_file.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            return SaveStatus::Failed;
        }
    }
    if (m_status == LoadStatus::Malformed && !m_badKept) {
        fs::path bad = m_file;
        bad += ".bad";
        if (m_badBytes) {
            if (!replaceFileAtomically(bad, *m_badBytes, m_fault)) {
                return SaveStatus::Failed;
            }
        } else {
            // Too large to have been read: moved aside as it is.
            fs::rename(m_file, bad, ec);
            if (ec && fs::exists(m_file)) {
                return SaveStatus::Failed;
            }
        }
        m_badKept = true;
    }
    return replaceFileAtomically(m_file, m_doc.serialize(), m_fault) ? SaveStatus::Saved
                                                                     : SaveStatus::Failed;
}

fs::path chooseSettingsFile(const fs::path& exeFolder, const fs::path& configFolder,
                            const std::function<bool(const fs::path&)>& folderWritable)
{
    const fs::path beside = exeFolder / kSettingsFileName;
    std::error_code ec;
    if (configFolder.empty() || fs::exists(fs::symlink_status(beside, ec))) {
        return beside;
    }
    const fs::path inConfig = configFolder / kSettingsFileName;
    if (fs::exists(fs::symlink_status(inConfig, ec))) {
        return inConfig;
    }
    return folderWritable(exeFolder) ? beside : inConfig;
}

} // namespace settings
