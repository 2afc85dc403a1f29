// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// The settings file's Windows-only behaviour: the hidden attribute, the read-only attribute, the
// ANSI code page in the declaration, folders with non-ASCII names and replace-on-write. Files are
// made and inspected through the Win32 wide-character API, not through the layer under test.

#include "settings/settingsfile.h"
#include "settings/settingsplatform.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

namespace fs = std::filesystem;
using namespace settings;

namespace {

DWORD attributesOf(const fs::path& p)
{
    return GetFileAttributesW(p.c_str());
}

// Wine adds the archive bit to files it makes, and Windows may add others: only the bits a
// test is about are compared.
bool hasAttribute(const fs::path& p, DWORD bit)
{
    const DWORD a = attributesOf(p);
    return a != INVALID_FILE_ATTRIBUTES && (a & bit) != 0;
}

void setAttributes(const fs::path& p, DWORD attrs)
{
    ASSERT_NE(SetFileAttributesW(p.c_str(), attrs), 0) << "SetFileAttributesW " << GetLastError();
}

std::string readBytes(const fs::path& p)
{
    HANDLE h = CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return "<cannot open: " + std::to_string(GetLastError()) + ">";
    }
    std::string bytes;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) != 0 && n > 0) {
        bytes.append(buf, n);
    }
    CloseHandle(h);
    return bytes;
}

void writeBytes(const fs::path& p, std::string_view bytes)
{
    HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << "CreateFileW " << GetLastError();
    DWORD written = 0;
    const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    ASSERT_TRUE(ok != 0 && written == bytes.size());
}

// The names in a folder, as the file system lists them: a temporary file left behind shows here.
std::set<std::wstring> namesIn(const fs::path& folder)
{
    std::set<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((folder / L"*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") {
            names.insert(name);
        }
    } while (FindNextFileW(h, &data) != 0);
    FindClose(h);
    return names;
}

// One run of the program as far as the file goes: read at start, the values set, and at the
// end the hidden marking of the close handler (when asked), then the write.
SaveStatus runProgram(const fs::path& file, std::string_view theme, bool closeMarksHidden = true)
{
    SettingsFile settings(file);
    settings.load();
    settings.setValue("Form1\\FormVersion", "0");
    settings.setValue("Form1\\Theme", theme);
    if (closeMarksHidden) {
        markFileHidden(file);
    }
    return settings.save();
}

std::optional<std::string> storedTheme(const fs::path& file)
{
    SettingsFile settings(file);
    if (settings.load() != LoadStatus::Loaded) {
        return std::nullopt;
    }
    return settings.value("Form1\\Theme");
}

// A folder of its own per test under the Windows temporary folder, named after the test and
// emptied afterwards (read-only and hidden files included, which a plain delete refuses).
class WindowsFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string("ovalith-win-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name) {
            if (c == '/' || c == '\\') {
                c = '-';
            }
        }
        m_folder.emplace(name);
        dir = m_folder->path();
        ASSERT_FALSE(dir.empty());
        file = dir / L"Ovalith.xml";
    }

    void TearDown() override { m_folder.reset(); }

    std::optional<testsupport::TempFolder> m_folder;
    fs::path dir;
    fs::path file;
};

} // namespace

// --- the hidden attribute ---------------------------------------------------------------------

using HiddenAttribute = WindowsFolder;

TEST_F(HiddenAttribute, FirstRunLeavesAVisibleFileTheSecondHidesItForGood)
{
    ASSERT_EQ(runProgram(file, "First"), SaveStatus::Saved);
    EXPECT_FALSE(hasAttribute(file, FILE_ATTRIBUTE_HIDDEN))
        << "no file yet when the first close ran";
    EXPECT_FALSE(isFileHidden(file));

    ASSERT_EQ(runProgram(file, "Second"), SaveStatus::Saved);
    EXPECT_TRUE(hasAttribute(file, FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(isFileHidden(file));
    EXPECT_EQ(storedTheme(file), "Second");

    ASSERT_EQ(runProgram(file, "Third"), SaveStatus::Saved);
    EXPECT_TRUE(hasAttribute(file, FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(storedTheme(file), "Third");
    EXPECT_EQ(namesIn(dir), std::set<std::wstring>{L"Ovalith.xml"});
}

TEST_F(HiddenAttribute, MarkingKeepsOnlyHiddenOfAVisibleFile)
{
    writeBytes(file, "x");
    setAttributes(file, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    markFileHidden(file);
    EXPECT_TRUE(hasAttribute(file, FILE_ATTRIBUTE_HIDDEN));
    EXPECT_FALSE(hasAttribute(file, FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(readBytes(file), "x");
}

TEST_F(HiddenAttribute, MarkingLeavesAnAlreadyHiddenFileAlone)
{
    writeBytes(file, "x");
    setAttributes(file, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    markFileHidden(file);
    EXPECT_TRUE(hasAttribute(file, FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(hasAttribute(file, FILE_ATTRIBUTE_READONLY));
}

TEST_F(HiddenAttribute, MarkingAMissingFileCreatesNothing)
{
    markFileHidden(file);
    EXPECT_EQ(attributesOf(file), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(namesIn(dir).empty());
}

// --- the read-only attribute ------------------------------------------------------------------

using ReadOnlyAttribute = WindowsFolder;

TEST_F(ReadOnlyAttribute, AReadOnlyFileIsReadButNotWritten)
{
    ASSERT_EQ(runProgram(file, "Kept", false), SaveStatus::Saved);
    const std::string before = readBytes(file);
    setAttributes(file, FILE_ATTRIBUTE_READONLY);

    SettingsFile settings(file);
    ASSERT_EQ(settings.load(), LoadStatus::Loaded);
    EXPECT_TRUE(settings.readOnly());
    EXPECT_EQ(settings.value("Form1\\Theme"), "Kept");
    settings.setValue("Form1\\Theme", "Lost");
    EXPECT_EQ(settings.save(), SaveStatus::SkippedReadOnly);

    EXPECT_EQ(readBytes(file), before);
    EXPECT_TRUE(hasAttribute(file, FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(namesIn(dir), std::set<std::wstring>{L"Ovalith.xml"});
}

// The close handler turns a read-only, visible file into a hidden, writable one: that run still
// writes nothing, the next one writes again.
TEST_F(ReadOnlyAttribute, ReadOnlyVisibleFileIsWrittenAgainFromTheRunAfterItWasHidden)
{
    ASSERT_EQ(runProgram(file, "Kept", false), SaveStatus::Saved);
    setAttributes(file, FILE_ATTRIBUTE_READONLY);

    EXPECT_EQ(runProgram(file, "Lost"), SaveStatus::SkippedReadOnly);
    EXPECT_EQ(storedTheme(file), "Kept");
    EXPECT_TRUE(hasAttribute(file, FILE_ATTRIBUTE_HIDDEN));
    EXPECT_FALSE(hasAttribute(file, FILE_ATTRIBUTE_READONLY));

    EXPECT_EQ(runProgram(file, "Written"), SaveStatus::Saved);
    EXPECT_EQ(storedTheme(file), "Written");
    EXPECT_TRUE(hasAttribute(file, FILE_ATTRIBUTE_HIDDEN));
}

// --- the ANSI code page -----------------------------------------------------------------------

TEST(AnsiCodePage, DeclarationNamesWindows1252UnderCodePage1252)
{
    if (GetACP() != 1252) {
        GTEST_SKIP() << "ANSI code page is " << GetACP() << ", not 1252";
    }
    EXPECT_EQ(systemCharsetName(), "Windows-1252");
    const std::string bytes = SettingsDocument().serialize();
    EXPECT_EQ(bytes.substr(0, bytes.find('\n') + 1),
              "<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"no\"?>\r\n");
}

using AnsiCodePageFile = WindowsFolder;

TEST_F(AnsiCodePageFile, NewFileIsWrittenInTheCodePageAndReadBack)
{
    if (GetACP() != 1252) {
        GTEST_SKIP() << "ANSI code page is " << GetACP() << ", not 1252";
    }
    // "Crème brûlée" in UTF-8, and a character outside the code page.
    const std::string theme = "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                              "e \xE2\x82\xAC \xCE\xA9";
    ASSERT_EQ(runProgram(file, theme, false), SaveStatus::Saved);
    const std::string bytes = readBytes(file);
    EXPECT_EQ(
        bytes.rfind("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"no\"?>\r\n", 0),
        0u)
        << bytes;
    for (const char c : bytes) {
        ASSERT_LT(static_cast<unsigned char>(c), 128u) << "the file holds ASCII only:\n" << bytes;
    }
    EXPECT_EQ(storedTheme(file), theme);
}

TEST(AnsiCodePage, EveryNameANewFileCanCarryIsReadBackInItsCodePage)
{
    // The names the declaration gets for the ANSI code pages, each with a character that is
    // above 127 there, and the code page's own name for it.
    struct Row
    {
        const char* name;
        UINT codePage;
        const char* bytes;
    };
    const Row rows[] = {
        {"Windows-1250", 1250, "\xA3"},      {"Windows-1251", 1251, "\xC6"},
        {"Windows-1252", 1252, "\x80"},      {"Windows-1253", 1253, "\xC1"},
        {"Windows-1254", 1254, "\xD0"},      {"Windows-1255", 1255, "\xE0"},
        {"Windows-1256", 1256, "\xC7"},      {"Windows-1257", 1257, "\xC0"},
        {"Windows-1258", 1258, "\xC3"},      {"windows-874", 874, "\xA1"},
        {"shift_jis", 932, "\x82\xA0"},      {"gb2312", 936, "\xB0\xA1"},
        {"ks_c_5601-1987", 949, "\xB0\xA1"}, {"big5", 950, "\xA4\x40"},
        {"ISO-8859-1", 28591, "\xE9"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (!IsValidCodePage(r.codePage)) {
            continue; // not installed on this system
        }
        wchar_t expected[4] = {};
        ASSERT_GT(MultiByteToWideChar(r.codePage, 0, r.bytes, -1, expected, 4), 0);
        const std::string file = "<?xml version=\"1.0\" encoding=\"" + std::string(r.name) +
                                 "\" standalone=\"no\"?>\r\n<Configuration><!--" + r.bytes +
                                 "--><T>" + r.bytes + "</T></Configuration>\r\n";
        SettingsDocument doc;
        ASSERT_TRUE(doc.parse(file));
        EXPECT_EQ(doc.encodingName(), r.name);
        const std::optional<std::string> value = doc.value("T");
        ASSERT_TRUE(value.has_value());
        // One character, and the one the code page says: through UTF-16 for the comparison.
        wchar_t got[4] = {};
        MultiByteToWideChar(CP_UTF8, 0, value->c_str(), -1, got, 4);
        EXPECT_EQ(std::wstring(got), std::wstring(expected));
        const std::string out = doc.serialize();
        EXPECT_NE(out.find(std::string("<!--") + r.bytes + "-->"), std::string::npos) << out;
        EXPECT_TRUE(doc.readsBackFrom(out));
    }
}

// --- folders with non-ASCII names -------------------------------------------------------------

struct FolderName
{
    const char* label;
    const wchar_t* name;
};

void PrintTo(const FolderName& folder, std::ostream* os)
{
    *os << folder.label;
}

class NonAsciiFolder : public WindowsFolder, public ::testing::WithParamInterface<FolderName>
{};

// The folder beside the executable and the configuration folder both carry the name: the
// existing file is found in either, and a missing folder is made when written.
TEST_P(NonAsciiFolder, SettingsFileIsFoundAndWritten)
{
    const fs::path exeFolder = dir / GetParam().name;
    const fs::path configFolder = dir / (std::wstring(GetParam().name) + L" config");
    const auto writable = [](const fs::path& folder) { return isDirectoryWritable(folder); };

    // Neither folder exists: the executable's folder cannot take a file, so the configuration
    // folder gets it, and is made by the write.
    const fs::path first = chooseSettingsFile(exeFolder, configFolder, writable);
    EXPECT_EQ(first, configFolder / L"Ovalith.xml");
    ASSERT_EQ(runProgram(first, "InConfig", false), SaveStatus::Saved);
    EXPECT_EQ(namesIn(configFolder), std::set<std::wstring>{L"Ovalith.xml"});
    EXPECT_EQ(chooseSettingsFile(exeFolder, configFolder, writable), first);

    // A file beside the executable wins over the one in the configuration folder.
    ASSERT_TRUE(fs::create_directories(exeFolder));
    const fs::path beside = exeFolder / L"Ovalith.xml";
    ASSERT_EQ(runProgram(beside, "Beside"), SaveStatus::Saved);
    EXPECT_EQ(chooseSettingsFile(exeFolder, configFolder, writable), beside);
    EXPECT_NE(attributesOf(beside), INVALID_FILE_ATTRIBUTES);

    ASSERT_EQ(runProgram(beside, "BesideAgain"), SaveStatus::Saved);
    EXPECT_TRUE(hasAttribute(beside, FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(storedTheme(beside), "BesideAgain");
    EXPECT_EQ(storedTheme(first), "InConfig");
    EXPECT_EQ(namesIn(exeFolder), std::set<std::wstring>{L"Ovalith.xml"});
}

TEST_P(NonAsciiFolder, ReadOnlyFileThereIsNotWritten)
{
    const fs::path folder = dir / GetParam().name;
    ASSERT_TRUE(fs::create_directories(folder));
    const fs::path f = folder / L"Ovalith.xml";
    ASSERT_EQ(runProgram(f, "Kept", false), SaveStatus::Saved);
    setAttributes(f, FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(runProgram(f, "Lost", false), SaveStatus::SkippedReadOnly);
    EXPECT_EQ(storedTheme(f), "Kept");
}

// Inside the code page, outside it, and outside the Basic Multilingual Plane (a surrogate pair).
INSTANTIATE_TEST_SUITE_P(
    Names, NonAsciiFolder,
    ::testing::Values(FolderName{"Latin1", L"Programme \u00E9t\u00E9 \u00C4\u00D6\u00DC"},
                      FolderName{"Greek",
                                 L"\u03A0\u03C1\u03CC\u03B3\u03C1\u03B1\u03BC\u03BC\u03B1"},
                      FolderName{"Japanese", L"\u30D7\u30ED\u30B0\u30E9\u30E0"},
                      FolderName{"Emoji", L"Baby \U0001F476"}),
    [](const ::testing::TestParamInfo<FolderName>& row) { return std::string(row.param.label); });

// --- replace-on-write -------------------------------------------------------------------------

using ReplaceOnWrite = WindowsFolder;

TEST_F(ReplaceOnWrite, KeepsTheReplacedFilesAttributes)
{
    struct Row
    {
        const char* name;
        DWORD attrs;
    };
    const Row rows[] = {
        {"hidden", FILE_ATTRIBUTE_HIDDEN},
        {"hidden archive", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
        {"hidden system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
        {"normal", FILE_ATTRIBUTE_NORMAL},
    };
    const DWORD watched = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(runProgram(file, "Old", false), SaveStatus::Saved);
        setAttributes(file, row.attrs);
        ASSERT_EQ(runProgram(file, "New", false), SaveStatus::Saved);
        EXPECT_EQ(storedTheme(file), "New");
        EXPECT_EQ(attributesOf(file) & watched, row.attrs & watched);
        EXPECT_EQ(namesIn(dir), std::set<std::wstring>{L"Ovalith.xml"});
        setAttributes(file, FILE_ATTRIBUTE_NORMAL);
        ASSERT_NE(DeleteFileW(file.c_str()), 0);
    }
}

// A write that fails at any step leaves the hidden file as it was and no temporary file.
TEST_F(ReplaceOnWrite, FailedWriteLeavesTheHiddenFileAsItWas)
{
    const struct
    {
        const char* name;
        WriteFault fault;
    } rows[] = {
        {"create temporary", WriteFault::CreateTemporary},
        {"write half", WriteFault::WriteHalf},
        {"flush", WriteFault::Flush},
        {"replace", WriteFault::Replace},
    };
    ASSERT_EQ(runProgram(file, "Old", false), SaveStatus::Saved);
    setAttributes(file, FILE_ATTRIBUTE_HIDDEN);
    const std::string before = readBytes(file);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SettingsFile settings(file);
        ASSERT_EQ(settings.load(), LoadStatus::Loaded);
        settings.setValue("Form1\\Theme", "New");
        settings.setWriteFault(row.fault);
        EXPECT_EQ(settings.save(), SaveStatus::Failed);
        EXPECT_EQ(readBytes(file), before);
        EXPECT_TRUE(hasAttribute(file, FILE_ATTRIBUTE_HIDDEN));
        EXPECT_EQ(namesIn(dir), std::set<std::wstring>{L"Ovalith.xml"});
    }
}

// Another program holding the file open without delete sharing (an editor, a virus scanner)
// makes the replace fail on Windows: the old file stays whole and no temporary file is left.
TEST_F(ReplaceOnWrite, FileHeldOpenByAnotherProgramStaysWhole)
{
    ASSERT_EQ(runProgram(file, "Old", false), SaveStatus::Saved);
    setAttributes(file, FILE_ATTRIBUTE_HIDDEN);
    const std::string before = readBytes(file);

    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const SaveStatus status = runProgram(file, "New", false);
    CloseHandle(held);

    EXPECT_EQ(status, SaveStatus::Failed);
    EXPECT_EQ(readBytes(file), before);
    EXPECT_TRUE(hasAttribute(file, FILE_ATTRIBUTE_HIDDEN));
    // Wine's own replace leaves an empty "rf*.tmp" of its making behind when it fails: only our
    // names count here.
    std::set<std::wstring> ours;
    for (const std::wstring& name : namesIn(dir)) {
        if (name.rfind(L"Ovalith", 0) == 0) {
            ours.insert(name);
        }
    }
    EXPECT_EQ(ours, std::set<std::wstring>{L"Ovalith.xml"});

    // Once it is closed, the next write goes through.
    EXPECT_EQ(runProgram(file, "New", false), SaveStatus::Saved);
    EXPECT_EQ(storedTheme(file), "New");
    EXPECT_TRUE(hasAttribute(file, FILE_ATTRIBUTE_HIDDEN));
}

// --- damaged files and links ------------------------------------------------------------------

using KeptAside = WindowsFolder;

// A hidden malformed file is renamed as it is, hidden still, to a name nothing had: a planted
// "Ovalith.xml.bad" is neither replaced nor written.
TEST_F(KeptAside, MalformedHiddenFileIsRenamedToAFreeName)
{
    writeBytes(dir / L"Ovalith.xml.bad", "planted");
    writeBytes(file, "<Configuration><Form1>");
    setAttributes(file, FILE_ATTRIBUTE_HIDDEN);
    ASSERT_EQ(runProgram(file, "Fresh", false), SaveStatus::Saved);
    EXPECT_EQ(readBytes(dir / L"Ovalith.xml.bad"), "planted");
    EXPECT_EQ(readBytes(dir / L"Ovalith.xml.bad.1"), "<Configuration><Form1>");
    EXPECT_TRUE(hasAttribute(dir / L"Ovalith.xml.bad.1", FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(storedTheme(file), "Fresh");
    EXPECT_TRUE(hasAttribute(file, FILE_ATTRIBUTE_HIDDEN)) << "the new file takes its attributes";
    EXPECT_EQ(namesIn(dir),
              (std::set<std::wstring>{L"Ovalith.xml", L"Ovalith.xml.bad", L"Ovalith.xml.bad.1"}));
}

// A symbolic link to a settings file is written through and stays; one to any other file is
// kept aside as the link, its target untouched. Creating links needs a privilege on Windows.
TEST_F(KeptAside, SymbolicLinkIsWrittenThroughOnlyToASettingsFile)
{
    writeBytes(dir / L"settings.xml", "<Configuration/>");
    writeBytes(dir / L"private.txt", "secret");
    // Wine reports success but makes no link.
    if (CreateSymbolicLinkW(file.c_str(), (dir / L"settings.xml").c_str(), 0) == 0 ||
        !hasAttribute(file, FILE_ATTRIBUTE_REPARSE_POINT)) {
        GTEST_SKIP() << "no symbolic links are made here";
    }
    ASSERT_TRUE(isLink(file));
    ASSERT_EQ(runProgram(file, "Linked", false), SaveStatus::Saved);
    EXPECT_TRUE(isLink(file));
    EXPECT_EQ(storedTheme(dir / L"settings.xml"), "Linked");

    ASSERT_NE(DeleteFileW(file.c_str()), 0);
    ASSERT_NE(CreateSymbolicLinkW(file.c_str(), (dir / L"private.txt").c_str(), 0), 0);
    ASSERT_EQ(runProgram(file, "Fresh", false), SaveStatus::Saved);
    EXPECT_EQ(readBytes(dir / L"private.txt"), "secret");
    EXPECT_TRUE(isLink(dir / L"Ovalith.xml.bad"));
    EXPECT_FALSE(isLink(file));
    EXPECT_EQ(storedTheme(file), "Fresh");
}
