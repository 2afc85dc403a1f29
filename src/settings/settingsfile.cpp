// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "settings/settingsfile.h"

#include "settings/asciitext.h"
#include "settings/charset.h"
#include "settings/xmlreader.h"
#include "settings/xmlwriter.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>
#include <tuple>
#include <utility>

namespace fs = std::filesystem;

namespace settings {

namespace {

bool isWhitespace(std::string_view s)
{
    return trimmed(s).empty();
}

// Exactly one root element, "Configuration"; only whitespace beside it; a declaration only
// first, a document type only once and before the root.
bool isSettingsDocument(const pugi::xml_document& doc)
{
    int elements = 0;
    int doctypes = 0;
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
        case pugi::node_doctype:
            if (elements > 0 || ++doctypes > 1) {
                return false;
            }
            break;
        case pugi::node_comment:
        case pugi::node_pi:
            break;
        case pugi::node_pcdata:
            if (!isWhitespace(n.value())) {
                return false;
            }
            break;
        default:
            return false;
        }
    }
    return elements == 1 && std::string_view(doc.document_element().name()) == "Configuration";
}

// The codec for new files: the system's, or UTF-8 where the platform cannot convert that.
std::pair<std::string, Codec> systemEncoding()
{
    std::string name = systemCharsetName();
    if (std::optional<Codec> c = Codec::byName(name)) {
        return {name, *c};
    }
    return {"UTF-8", Codec::utf8()};
}

std::string indentation(int depth)
{
    return "\n" + std::string(static_cast<std::size_t>(depth) * 2, ' '); // written as CR LF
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

SettingsDocument::SettingsDocument()
{
    std::tie(m_encoding, m_codec) = systemEncoding();
}

bool SettingsDocument::parse(std::string_view bytes)
{
    if (readXml(bytes, kMaxDepth, m_doc, m_encoding, m_codec) != XmlRead::Read ||
        !isSettingsDocument(m_doc)) {
        m_doc.reset();
        std::tie(m_encoding, m_codec) = systemEncoding();
        return false;
    }
    return true;
}

std::string SettingsDocument::serialize() const
{
    if (!m_doc.document_element()) {
        pugi::xml_document bare; // so that even an empty store reads back
        bare.append_child("Configuration");
        return writeXml(bare, m_encoding, m_codec);
    }
    return writeXml(m_doc, m_encoding, m_codec);
}

bool SettingsDocument::readsBackFrom(std::string_view bytes) const
{
    if (bytes.size() > kMaxFileSize) {
        return false;
    }
    SettingsDocument back;
    if (!back.parse(bytes) || back.m_encoding != m_encoding || !(back.m_codec == m_codec)) {
        return false;
    }
    if (!m_doc.document_element()) {
        pugi::xml_document bare;
        bare.append_child("Configuration");
        return sameNodes(bare, back.m_doc);
    }
    return sameNodes(m_doc, back.m_doc);
}

bool SettingsDocument::empty() const
{
    return !m_doc.first_child();
}

// A new last child element on a line of its own, indented two spaces per level, before the
// parent's end tag on its own line; in mixed content, where added whitespace would change the
// text, just the element.
pugi::xml_node SettingsDocument::appendLaidOut(pugi::xml_node parent, const std::string& name)
{
    for (pugi::xml_node c : parent.children()) {
        if (c.type() == pugi::node_cdata || (isText(c) && !isWhitespace(c.value()))) {
            return parent.append_child(name.c_str());
        }
    }
    int depth = 0;
    for (pugi::xml_node p = parent; p.parent() != m_doc; p = p.parent()) {
        ++depth;
    }
    pugi::xml_node last = parent.last_child();
    if (!last || last.type() != pugi::node_pcdata) {
        last = parent.append_child(pugi::node_pcdata);
        last.set_value(indentation(depth).c_str());
    }
    parent.insert_child_before(pugi::node_pcdata, last).set_value(indentation(depth + 1).c_str());
    return parent.insert_child_before(name.c_str(), last);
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
        // An element: a processing instruction can carry the same name.
        pugi::xml_node child = node.child(name.c_str());
        while (child && child.type() != pugi::node_element) {
            child = child.next_sibling(name.c_str());
        }
        if (!child) {
            if (!create) {
                return {};
            }
            child = appendLaidOut(node, name);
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
    // A reference the reader could not expand reads as it is written.
    std::string text = textOf(e);
    for (std::size_t at = 0; (at = text.find(kUnexpandedReference, at)) != std::string::npos;) {
        text.replace(at, kUnexpandedReference.size(), "&");
        ++at;
    }
    return text;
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
    value = value.substr(0, value.find('\0')); // all a node can hold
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
    if (!fs::is_regular_file(fs::status(*real, ec)) || breaksSharedFolderRule(*real)) {
        return m_status = LoadStatus::Unreadable;
    }
    if (!m_journal.empty()) {
        finishInterruptedRewrite(*real, m_journal);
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

SaveProblem SettingsFile::saveProblem() const
{
    if (m_readOnly || m_status == LoadStatus::Unreadable) {
        return SaveProblem::None;
    }
    const std::string bytes = m_doc.serialize();
    if (bytes.size() > kMaxFileSize) {
        return SaveProblem::TooLarge;
    }
    if (!m_doc.readsBackFrom(bytes)) {
        return SaveProblem::WouldNotReadBack;
    }
    const fs::path folder = m_file.parent_path().empty() ? fs::path(".") : m_file.parent_path();
    std::error_code ec;
    if (m_status == LoadStatus::Malformed && !m_badKept && fs::is_directory(folder, ec) &&
        !isDirectoryWritable(folder)) {
        return SaveProblem::BadFileStuck;
    }
    return SaveProblem::None;
}

SaveStatus SettingsFile::save()
{
    m_lastWrite = {};
    if (m_readOnly || m_status == LoadStatus::Unreadable) {
        return SaveStatus::SkippedReadOnly;
    }
    const std::string bytes = m_doc.serialize();
    if (!m_doc.readsBackFrom(bytes)) {
        return SaveStatus::Failed; // never a file that the next start would throw away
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
    m_lastWrite = replaceFileAtomically(
        m_file, bytes, m_fault, keepAside ? OldFile::KeepAside : OldFile::Replace, m_journal);
    if (!m_lastWrite) {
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
