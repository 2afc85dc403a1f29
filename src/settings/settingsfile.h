// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The settings document and its file: standard library and pugixml only, no Qt.
// Beside it: the character sets (charset.h), the XML as read (xmlreader.h) and as written
// (xmlwriter.h), the reading of item values (valuereading.h) and what the file needs of the
// operating system (settingsplatform.h).
//
// SettingsDocument is the XML document in memory: root "Configuration", one element per path
// part below it ("Form1\Theme" is <Configuration><Form1><Theme>). It parses a file's bytes in
// the encoding their declaration names and serialises itself byte for byte as the file is
// meant to look: CR LF line ends, two spaces per level, ASCII only (characters above 127 as
// character references) for what the program writes, everything else with the meaning it was
// read with. SettingsFile ties a document to its path: read once at start, written once at the
// end, never leaving a half-written file behind.
//
// Text inside the program is UTF-8 throughout.

#include "settings/charset.h"
#include "settings/settingsplatform.h"

#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace settings {

// An element name by the name rule: every character that is not an ASCII letter, a digit, "-",
// ".", ":" or "_" becomes "_". On failure (a result that could not start an XML name: empty,
// or beginning with a digit, "-" or "."): "_" is put in front.
std::string elementName(std::string_view name);

// A settings file is a few hundred bytes; anything larger than this is not one, and is neither
// read nor written.
inline constexpr std::uintmax_t kMaxFileSize = 16u << 20;

// A settings file nests three levels deep. A file nesting elements deeper than this is not one
// and counts as not well-formed, so that no hostile depth reaches the code that walks the tree.
inline constexpr int kMaxDepth = 256;

class SettingsDocument
{
public:
    // An empty document that will be written in systemCharsetName().
    SettingsDocument();

    // Replaces the document with the one in bytes, as readXml() (xmlreader.h) reads it. On failure
    // (any of XmlRead's faults, or a root other than "Configuration"): returns false and leaves an
    // empty document that will be written in systemCharsetName().
    bool parse(std::string_view bytes);

    // The whole file's bytes, in the encoding it was read in (UTF-8 for one read in UTF-32).
    // Never fails.
    std::string serialize() const;

    // True when bytes, as a file, would read back to this very document: no larger than
    // kMaxFileSize, well-formed, the same encoding and the same nodes. On failure: false.
    bool readsBackFrom(std::string_view bytes) const;

    // The value of the element at path ("Form1\FormVersion", parts by the name rule). On
    // failure (no such element): nullopt.
    std::optional<std::string> value(std::string_view path) const;

    // Sets the element's text, creating the missing elements at the end of their parents.
    // An empty value makes it an empty-element tag. Never fails.
    void setValue(std::string_view path, std::string_view value);

    // The charset name the declaration will carry: the one of the parsed file ("UTF-8" for a
    // file without a declaration or in UTF-32), else systemCharsetName(). Never fails.
    const std::string& encodingName() const { return m_encoding; }

    // True when the document holds nothing (no file yet, or an unreadable one). Never fails.
    bool empty() const;

private:
    pugi::xml_node elementAt(std::string_view path, bool create);
    pugi::xml_node appendLaidOut(pugi::xml_node parent, const std::string& name);

    pugi::xml_document m_doc;
    std::string m_encoding;
    Codec m_codec = Codec::utf8();
};

enum class LoadStatus
{
    Loaded,     // the file was read and parsed
    NoFile,     // no file there: empty document; the file is created when written
    Malformed,  // not well-formed XML, not a settings file, too large, nested deeper than
                // kMaxDepth, with a document type's internal subset, in an encoding that is
                // unknown or contradicts its byte-order mark, or holding a byte its encoding
                // lacks: empty document; the file (a link as the link) is renamed to a new
                // "<name>.bad", ".bad.1", ... just before a fresh one takes its place
    Unreadable, // the file exists but cannot be read (a folder, no permission, a dangling
                // link, a link someone else planted in a folder others may write): empty
                // document, and nothing is written this run, so that what we could not read
                // is never replaced unseen
};

enum class SaveStatus
{
    Saved,           // the file holds the document
    SkippedReadOnly, // the file was read-only (or unreadable) when loaded: nothing written
    Failed,          // an error; the previous file is byte for byte as it was, under its
                     // own name
};

// What would keep save() from writing, as far as it can be seen without writing.
enum class SaveProblem
{
    None,
    TooLarge,         // the document has grown beyond kMaxFileSize: the reader would refuse it
    WouldNotReadBack, // the file would not read back as the same document
    BadFileStuck,     // a malformed file that its folder will not let be renamed aside: it
                      // stays as it is, and every start reads defaults from it
};

class SettingsFile
{
public:
    // Nothing is read until load(). Never fails.
    explicit SettingsFile(std::filesystem::path file);

    // Reads the file once, after removing temporary files an earlier write cut short left
    // behind and finishing an in-place rewrite a kill cut short (see setJournal). Also decides,
    // for the whole run, whether writes are skipped (a read-only file, or another user's file in
    // a folder others may write: breaksSharedFolderRule). On failure: see LoadStatus; the
    // document is empty, never an exception.
    LoadStatus load();

    // Writes the document crash-safely (replaceFileAtomically): a failure leaves the old file
    // exactly as it was. Creates the folder when it is missing. A malformed file read at load,
    // or a link that no longer leads to a settings file, is first moved aside (moveAside);
    // nothing is written through a link to anything but a well-formed settings file. On
    // failure: Failed, and no temporary file is left.
    SaveStatus save();

    // What would keep the next save() from writing; None also when it is skipped on purpose
    // (read-only). Never fails.
    SaveProblem saveProblem() const;

    // Why the last save() could not write the file; success when it wrote or did not try.
    const WriteResult& lastWrite() const { return m_lastWrite; }

    // Where an in-place rewrite keeps the whole new content first (a file in a folder of the
    // user's own), so that the next load() can finish it after a kill. Empty: no journal, and
    // a kill during such a rewrite can leave the file malformed. Never fails.
    void setJournal(std::filesystem::path journal) { m_journal = std::move(journal); }

    // The item's value, or nullopt when it does not exist. Never fails.
    std::optional<std::string> value(std::string_view path) const { return m_doc.value(path); }
    // Sets the item in memory. Skipped, without a message, when the file was read-only.
    void setValue(std::string_view path, std::string_view value);

    // Plain accessors; they never fail.
    const std::filesystem::path& fileName() const { return m_file; }
    LoadStatus loadStatus() const { return m_status; }
    bool readOnly() const { return m_readOnly; }
    const SettingsDocument& document() const { return m_doc; }

    // Makes the next saves fail at the given step (tests).
    void setWriteFault(WriteFault fault) { m_fault = fault; }

private:
    std::filesystem::path m_file;
    SettingsDocument m_doc;
    LoadStatus m_status = LoadStatus::NoFile;
    bool m_readOnly = false;
    bool m_badKept = false; // a malformed file read at load has been moved aside
    WriteFault m_fault = WriteFault::None;
    WriteResult m_lastWrite;
    std::filesystem::path m_journal;
};

// The settings file to use: "Ovalith.xml" beside the executable when it exists there or the
// folder is writable (a portable copy keeps its settings with it); else the one in the
// configuration folder. An empty configFolder counts as none. Never fails.
std::filesystem::path
chooseSettingsFile(const std::filesystem::path& exeFolder,
                   const std::filesystem::path& configFolder,
                   const std::function<bool(const std::filesystem::path&)>& folderWritable);

inline constexpr std::string_view kSettingsFileName = "Ovalith.xml";

} // namespace settings
