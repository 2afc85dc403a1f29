#include "settings/settingsfile.h"

#include "settings/asciitext.h"
#include "settings/charset.h"
#include "settings/xmlwriter.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace settings {

namespace {

// A settings file is a few hundred bytes; anything this large is not one, and is not read.
constexpr std::uintmax_t kMaxFileSize = 16u << 20;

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

bool isWhitespace(std::string_view s)
{
    return trimmed(s).empty();
}

enum class ReadResult
{
    Read,
    TooLarge,
    Failed,
};

ReadResult readWhole(const fs::path& file, std::string& bytes)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        return ReadResult::Failed;
    }
    if (size > kMaxFileSize) {
        return ReadResult::TooLarge;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return ReadResult::Failed;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.bad() ? ReadResult::Failed : ReadResult::Read;
}

// True when the link may be followed and ends at a well-formed settings file.
bool leadsToSettingsDocument(const fs::path& link)
{
    const std::optional<fs::path> real = followLinkSafely(link);
    std::error_code ec;
    std::string bytes;
    SettingsDocument doc;
    return real && fs::is_regular_file(fs::status(*real, ec)) &&
           readWhole(*real, bytes) == ReadResult::Read && doc.parse(bytes);
}

} // namespace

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
    std::string out =
        "<?xml version=\"1.0\" encoding=\"" + m_encoding + "\" standalone=\"no\"?>\r\n";
    out += writeNodes(m_doc, charsetByName(m_encoding).value_or(Charset::Ascii));
    if (!m_doc.document_element()) {
        out += "<Configuration/>\r\n"; // so that even an empty store reads back
    }
    return out;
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
    m_badKept = false;

    removeLeftoverTemporaries(m_file);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(m_file, ec))) {
        return m_status = LoadStatus::NoFile;
    }
    // A dangling link, a loop or a link planted by someone else is something we may not read.
    const std::optional<fs::path> real = followLinkSafely(m_file);
    if (!real) {
        return m_status = LoadStatus::Unreadable;
    }
    if (*real != m_file) {
        removeLeftoverTemporaries(*real);
    }
    if (!fs::is_regular_file(fs::status(*real, ec))) {
        return m_status = LoadStatus::Unreadable;
    }
    m_readOnly = isReadOnlyFile(*real);
    std::string bytes;
    switch (readWhole(*real, bytes)) {
    case ReadResult::Read:
        break;
    case ReadResult::TooLarge:
        return m_status = LoadStatus::Malformed;
    case ReadResult::Failed:
        return m_status = LoadStatus::Unreadable;
    }
    return m_status = m_doc.parse(bytes) ? LoadStatus::Loaded : LoadStatus::Malformed;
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
    // A malformed file is kept under a new name of its own, a link as the link: nothing is
    // ever written through a link to something that is no settings file, which may be any
    // file of the user's. A link is checked again now, as it may point elsewhere by now.
    const bool keepAside = (m_status == LoadStatus::Malformed && !m_badKept) ||
                           (isLink(m_file) && !leadsToSettingsDocument(m_file));
    const std::string bytes = m_doc.serialize();
    if (!replaceFileAtomically(m_file, bytes, m_fault,
                               keepAside ? OldFile::KeepAside : OldFile::Replace)) {
        return SaveStatus::Failed;
    }
    m_badKept = m_badKept || keepAside;
    return SaveStatus::Saved;
}

fs::path chooseSettingsFile(const fs::path& exeFolder, const fs::path& configFolder,
                            const std::function<bool(const fs::path&)>& folderWritable)
{
    const fs::path beside = exeFolder / kSettingsFileName;
    std::error_code ec;
    if (configFolder.empty() || fs::exists(fs::symlink_status(beside, ec)) ||
        folderWritable(exeFolder)) {
        return beside;
    }
    return configFolder / kSettingsFileName;
}

} // namespace settings
