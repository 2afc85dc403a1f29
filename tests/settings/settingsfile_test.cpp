#include "settings/settingsfile.h"
#include "settingsfile_roundtrip.h"
#include "support/tempfolder.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace settings;
using namespace std::string_literals;

namespace {

using testsupport::crlf;
using testsupport::readFile;
using testsupport::writeFile;

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

// Wraps the lines of a file body in the declaration and CR LF line ends we write.
std::string fileOf(std::initializer_list<std::string_view> lines,
                   std::string_view encoding = "UTF-8")
{
    return crlf({"<?xml version=\"1.0\" encoding=\"" + std::string(encoding) +
                 "\" standalone=\"no\"?>"}) +
           crlf(lines);
}

const std::string kSettingsWithTheme = fileOf(
    {"<Configuration>", "  <Form1>", "    <Theme>Sky</Theme>", "  </Form1>", "</Configuration>"});

unsigned long ownProcessId()
{
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

#ifndef _WIN32
constexpr uid_t kOrdinaryUser = 65534; // nobody

// Runs fn in a child process, as an ordinary user when the tests run as root, and returns its
// exit code: assertions do not cross the fork, so fn reports by its return value.
int runAsOrdinaryUser(const std::function<int()>& fn)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 ||
                               setresgid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0 ||
                               setresuid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0)) {
            _exit(100);
        }
        _exit(fn());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

struct stat linkStat(const fs::path& p)
{
    struct stat st
    {};
    lstat(p.c_str(), &st);
    return st;
}
#endif

class SettingsFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.path().empty());
        dir = m_folder.path();
        file = dir / "Ovalith.xml";
    }
    testsupport::TempFolder m_folder{"ovalith-settings"};
    fs::path dir;
    fs::path file;
};

} // namespace

// --- element names ----------------------------------------------------------------------------

TEST(ElementName, ReplacesEveryCharacterOutsideTheNameRule)
{
    struct Row
    {
        const char* name;
        std::string in;
        std::string out;
    };
    const Row rows[] = {
        {"item name unchanged", "FormVersion", "FormVersion"},
        {"desktop size in parentheses", "NormPos(1920x1080)", "NormPos_1920x1080_"},
        {"allowed punctuation kept", "a-b.c:d_e9", "a-b.c:d_e9"},
        {"blank and slash", "a b/c", "a_b_c"},
        {"one underscore per non-ASCII character",
         "\xC3\x9C"
         "b\xE2\x82\xAC",
         "_b_"},
        {"empty name", "", "_"},
        {"leading digit", "1st", "_1st"},
        {"leading dot", ".x", "_.x"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(elementName(r.in), r.out);
    }
}

// --- the document -----------------------------------------------------------------------------

TEST(SettingsDocument, WritesTheFileLayoutExactly)
{
    SettingsDocument doc;
    doc.setValue("Form1\\FormVersion", "0");
    doc.setValue("Form1\\NormPos(800x600)", "1,2,3,4");
    doc.setValue("Form1\\Empty", "");
    doc.setValue("Form1\\Theme", "Pink & <Sky>");
    EXPECT_EQ(
        doc.serialize(),
        fileOf({"<Configuration>", "  <Form1>", "    <FormVersion>0</FormVersion>",
                "    <NormPos_800x600_>1,2,3,4</NormPos_800x600_>", "    <Empty/>",
                "    <Theme>Pink &amp; &lt;Sky&gt;</Theme>", "  </Form1>", "</Configuration>"},
               systemCharsetName()));
}

TEST(SettingsDocument, EmptyDocumentStillWritesItsRoot)
{
    SettingsDocument doc;
    const std::string bytes = doc.serialize();
    EXPECT_EQ(bytes, fileOf({"<Configuration/>"}, systemCharsetName()));
    EXPECT_TRUE(SettingsDocument().parse(bytes));
}

TEST(SettingsDocument, KeepsUnknownElementsInPlaceAndAppendsNewOnes)
{
    const std::string in = fileOf({
        "<!-- edited by hand -->",
        "<Configuration>",
        "  <Other mode=\"a&amp;b\">x</Other>",
        "  <Form1>",
        "    <Extra>keep</Extra>",
        "    <Theme>Sky</Theme>",
        "    <Nested>",
        "      <Deeper flag=\"1\"/>",
        "      <?tool run?>",
        "    </Nested>",
        "  </Form1>",
        "  <Form2><Deep><X/></Deep></Form2>",
        "</Configuration>",
    });
    SettingsDocument doc;
    ASSERT_TRUE(doc.parse(in));
    doc.setValue("Form1\\Theme", "Pink");
    doc.setValue("Form1\\FormVersion", "0");
    EXPECT_EQ(doc.serialize(), fileOf({
                                   "<!-- edited by hand -->",
                                   "<Configuration>",
                                   "  <Other mode=\"a&amp;b\">x</Other>",
                                   "  <Form1>",
                                   "    <Extra>keep</Extra>",
                                   "    <Theme>Pink</Theme>",
                                   "    <Nested>",
                                   "      <Deeper flag=\"1\"/>",
                                   "      <?tool run?>",
                                   "    </Nested>",
                                   "    <FormVersion>0</FormVersion>",
                                   "  </Form1>",
                                   "  <Form2>",
                                   "    <Deep>",
                                   "      <X/>",
                                   "    </Deep>",
                                   "  </Form2>",
                                   "</Configuration>",
                               }));
}

TEST(SettingsDocument, ValuesSurviveTheFileCharacterForCharacter)
{
    struct Row
    {
        const char* name;
        std::string value;
    };
    const Row rows[] = {
        {"markup characters", "a\"b&c'd<e>f"},
        {"above 127", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"line breaks and tab", "one\r\ntwo\rthree\nfour\tfive"},
        {"only blanks", "   "},
        {"control character", "\x01"},
        {"empty", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SettingsDocument doc;
        doc.setValue("Form1\\Theme", r.value);
        const std::string bytes = doc.serialize();
        for (char c : bytes) {
            ASSERT_LT(static_cast<unsigned char>(c), 128u) << "the file holds ASCII only";
        }
        SettingsDocument back;
        ASSERT_TRUE(back.parse(bytes));
        EXPECT_EQ(back.value("Form1\\Theme"), r.value);
    }
}

TEST(SettingsDocument, ReadsValuesByTheNameRuleAndReportsMissingOnes)
{
    SettingsDocument doc;
    ASSERT_TRUE(doc.parse("<Configuration><Form1><NormPos_800x600_>1,2,3,4</NormPos_800x600_>"
                          "<E/><R>&#xE9;&#x20AC;&lt;&amp;</R></Form1></Configuration>"));
    EXPECT_EQ(doc.value("Form1\\NormPos(800x600)"), "1,2,3,4");
    EXPECT_EQ(doc.value("Form1\\E"), "");
    EXPECT_EQ(doc.value("Form1\\R"), "\xC3\xA9\xE2\x82\xAC<&");
    EXPECT_EQ(doc.value("Form1\\Missing"), std::nullopt);
    EXPECT_EQ(doc.value("Form2\\E"), std::nullopt);
}

TEST(SettingsDocument, ReadsTheEncodingItsDeclarationNames)
{
    struct Row
    {
        const char* name;
        std::string bytes;
        std::string value;     // UTF-8
        std::string writtenAs; // the declaration's charset when written back
    };
    const auto body = [](std::string_view v) {
        return "<Configuration><Form1><T>" + std::string(v) + "</T></Form1></Configuration>";
    };
    const std::string decl1252 = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>";
    const Row rows[] = {
        {"Windows-1252 euro and e-acute", decl1252 + body("\x80\xE9"), "\xE2\x82\xAC\xC3\xA9",
         "Windows-1252"},
        {"cp1252 spelling kept", "<?xml version='1.0' encoding='cp1252'?>" + body("\x9C"),
         "\xC5\x93", "cp1252"},
        {"ISO-8859-1 maps bytes straight",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body("\x80\xE9"), "\xC2\x80\xC3\xA9",
         "ISO-8859-1"},
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + body("\xC3\xA9"), "\xC3\xA9",
         "utf-8"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + body("\xC3\xA9"), "\xC3\xA9", "UTF-8"},
        {"no declaration means UTF-8", body("\xC3\xA9"), "\xC3\xA9", systemCharsetName()},
        {"unknown charset read as UTF-8, written in ours",
         "<?xml version=\"1.0\" encoding=\"x-unknown\"?>" + body("abc"), "abc",
         systemCharsetName()},
        {"UTF-16 with byte-order mark",
         "\xFF\xFE<\0C\0o\0n\0f\0i\0g\0u\0r\0a\0t\0i\0o\0n\0>\0<\0"
         "F\0o\0r\0m\0001\0>\0<\0T\0>\0\xE9\0<\0/\0T\0>\0<\0/\0F\0o"
         "\0r\0m\0001\0>\0<\0/\0C\0o\0n\0f\0i\0g\0u\0r\0a\0t\0i\0o"
         "\0n\0>\0"s,
         "\xC3\xA9", systemCharsetName()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SettingsDocument doc;
        ASSERT_TRUE(doc.parse(r.bytes));
        EXPECT_EQ(doc.value("Form1\\T"), r.value);
        EXPECT_EQ(doc.encodingName(), r.writtenAs);
        const std::string out = doc.serialize();
        EXPECT_EQ(out.substr(0, out.find("?>")),
                  "<?xml version=\"1.0\" encoding=\"" + r.writtenAs + "\" standalone=\"no\"");
        SettingsDocument back;
        ASSERT_TRUE(back.parse(out));
        EXPECT_EQ(back.value("Form1\\T"), r.value);
    }
}

TEST(SettingsDocument, NamesOutsideTheCharsetAreWrittenReadably)
{
    // A hand-edited element name in a Windows-1252 file comes back in Windows-1252 bytes.
    SettingsDocument doc;
    ASSERT_TRUE(doc.parse("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>"
                          "<Configuration><Caf\xE9>1</Caf\xE9></Configuration>"));
    const std::string out = doc.serialize();
    EXPECT_NE(out.find("<Caf\xE9>1</Caf\xE9>"), std::string::npos) << out;
    EXPECT_EQ(checkRoundTrip(out), "");
}

TEST(SettingsDocument, EveryMalformedInputGivesAnEmptyDocument)
{
    struct Row
    {
        const char* name;
        std::string bytes;
    };
    std::vector<Row> rows = {
        {"empty file", ""},
        {"blanks only", "  \r\n"},
        {"declaration only", "<?xml version=\"1.0\"?>"},
        {"unclosed root", "<Configuration>"},
        {"mismatched end tag", "<Configuration><Form1></Form2></Configuration>"},
        {"another root element", "<Settings><Form1/></Settings>"},
        {"text before the root", "junk<Configuration/>"},
        {"text after the root", "<Configuration/>junk"},
        {"attribute without quotes", "<Configuration a=1/>"},
        {"unterminated comment", "<Configuration><!-- </Configuration>"},
        {"stray less-than", "<Configuration><</Configuration>"},
        {"binary garbage", "\x01\x02\x03\xFF"s},
        {"declaration not first", "<Configuration/><?xml version=\"1.0\"?>"},
        {"two root elements", "<Configuration/><Configuration/>"},
    };
    // Every cut of a good file short of its root's end tag, as a crash half-way through an
    // in-place write would leave it.
    const std::string good =
        fileOf({"<Configuration>", "  <Form1>", "    <FormVersion>0</FormVersion>",
                "    <Theme>Sky</Theme>", "  </Form1>", "</Configuration>"});
    const std::size_t end = good.find("</Configuration>") + std::string("</Configuration>").size();
    std::vector<std::string> names;
    for (std::size_t cut = 0; cut < end; ++cut) {
        names.push_back("cut after " + std::to_string(cut) + " bytes");
    }
    for (std::size_t cut = 0; cut < end; ++cut) {
        rows.push_back({names[cut].c_str(), good.substr(0, cut)});
    }
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SettingsDocument doc;
        doc.setValue("Form1\\Left", "over");
        EXPECT_FALSE(doc.parse(r.bytes));
        EXPECT_TRUE(doc.empty());
        EXPECT_EQ(doc.value("Form1\\Left"), std::nullopt);
    }
}

TEST(SettingsDocument, OddButWellFormedFilesRoundTrip)
{
    const std::string rows[] = {
        "<Configuration><A>x<B/>y<!--c-->z</A></Configuration>",
        "<Configuration><A>  </A><B>\r\n</B></Configuration>",
        "<Configuration><A><![CDATA[<&>]]>tail</A></Configuration>",
        "<Configuration><A>&#xD800;</A></Configuration>",
        "<Configuration><A b=\"\t\r\n\"/></Configuration>",
        "<Configuration><Form1>text</Form1></Configuration>",
        "<!DOCTYPE Configuration><Configuration/>",
        "<Configuration/><!-- after --><?pi after?>",
    };
    for (const std::string& r : rows) {
        SCOPED_TRACE(r);
        EXPECT_EQ(checkRoundTrip(r), "");
    }
}

TEST(FuzzCorpus, EveryStoredInputRoundTrips)
{
    std::size_t count = 0;
    for (const auto& e : fs::directory_iterator(OVALITH_FUZZ_CORPUS)) {
        SCOPED_TRACE(e.path().filename().string());
        EXPECT_EQ(checkRoundTrip(readFile(e.path())), "");
        ++count;
    }
    EXPECT_GT(count, 0u) << "the corpus folder is empty";
}

// --- the file ---------------------------------------------------------------------------------

using SettingsFileTest = SettingsFolder;

TEST_F(SettingsFileTest, NoFileStartsEmptyAndIsCreatedAtSave)
{
    SettingsFile f(file);
    EXPECT_EQ(f.load(), LoadStatus::NoFile);
    EXPECT_FALSE(f.readOnly());
    f.setValue("Form1\\FormVersion", "0");
    EXPECT_EQ(f.save(), SaveStatus::Saved);
    EXPECT_EQ(readFile(file), f.document().serialize());
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"Ovalith.xml"});

    SettingsFile next(file);
    EXPECT_EQ(next.load(), LoadStatus::Loaded);
    EXPECT_EQ(next.value("Form1\\FormVersion"), "0");
}

TEST_F(SettingsFileTest, ReadOnlyFileIsReadButNeverWritten)
{
    const std::string before = fileOf({"<Configuration>", "  <Form1>", "    <Theme>Sky</Theme>",
                                       "  </Form1>", "</Configuration>"});
    writeFile(file, before);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    SettingsFile f(file);
    EXPECT_EQ(f.load(), LoadStatus::Loaded);
    EXPECT_TRUE(f.readOnly());
    EXPECT_EQ(f.value("Form1\\Theme"), "Sky");
    f.setValue("Form1\\Theme", "Pink"); // skipped in memory too
    EXPECT_EQ(f.value("Form1\\Theme"), "Sky");
    EXPECT_EQ(f.save(), SaveStatus::SkippedReadOnly);
    EXPECT_EQ(readFile(file), before);

    // Decided once at load: making it writable later in the run changes nothing.
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(f.save(), SaveStatus::SkippedReadOnly);
    EXPECT_EQ(readFile(file), before);
}

TEST_F(SettingsFileTest, MalformedFileIsKeptAsBadBeforeAFreshOneIsWritten)
{
    const std::string broken = "<?xml version=\"1.0\"?>\r\n<Configuration>\r\n  <Form1>\r\n    <Th";
    writeFile(file, broken);
    SettingsFile f(file);
    EXPECT_EQ(f.load(), LoadStatus::Malformed);
    EXPECT_TRUE(f.document().empty());
    EXPECT_EQ(f.value("Form1\\Theme"), std::nullopt);
    // Nothing happens to it before the end of the run.
    EXPECT_EQ(readFile(file), broken);

    f.setValue("Form1\\FormVersion", "0");
    EXPECT_EQ(f.save(), SaveStatus::Saved);
    EXPECT_EQ(readFile(dir / "Ovalith.xml.bad"), broken);
    SettingsFile next(file);
    EXPECT_EQ(next.load(), LoadStatus::Loaded);
    EXPECT_EQ(next.value("Form1\\FormVersion"), "0");

    // A second save in the same run must not file the fresh document away as bad.
    f.setValue("Form1\\FormVersion", "1");
    EXPECT_EQ(f.save(), SaveStatus::Saved);
    EXPECT_EQ(readFile(dir / "Ovalith.xml.bad"), broken);
}

TEST_F(SettingsFileTest, HugeFileIsNotReadButMovedAsideIntact)
{
    std::string huge(17u << 20, 'x');
    writeFile(file, huge);
    SettingsFile f(file);
    EXPECT_EQ(f.load(), LoadStatus::Malformed);
    f.setValue("Form1\\FormVersion", "0");
    EXPECT_EQ(f.save(), SaveStatus::Saved);
    EXPECT_EQ(fs::file_size(dir / "Ovalith.xml.bad"), huge.size());
    EXPECT_EQ(readFile(file), f.document().serialize());
}

TEST_F(SettingsFileTest, SomethingThatIsNoFileIsLeftAlone)
{
    fs::create_directory(file);
    std::vector<fs::path> paths{file};
#ifndef _WIN32 // symbolic links need a privilege there
    fs::create_symlink(dir / "nowhere", dir / "dangling.xml");
    fs::create_symlink("loop.xml", dir / "loop.xml");
    paths.push_back(dir / "dangling.xml");
    paths.push_back(dir / "loop.xml");
#endif
    for (const fs::path& p : paths) {
        SCOPED_TRACE(p.filename().string());
        SettingsFile f(p);
        EXPECT_EQ(f.load(), LoadStatus::Unreadable);
        f.setValue("Form1\\FormVersion", "0");
        EXPECT_EQ(f.save(), SaveStatus::SkippedReadOnly);
    }
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(SettingsFileTest, AFailedWriteAtAnyStepLeavesTheOldFileByteForByte)
{
    const std::string before = fileOf({"<Configuration>", "  <Form1>", "    <Theme>Sky</Theme>",
                                       "  </Form1>", "</Configuration>"});
    struct Row
    {
        const char* name;
        WriteFault fault;
    };
    const Row rows[] = {
        {"temporary file cannot be created", WriteFault::CreateTemporary},
        {"write fails half-way", WriteFault::WriteHalf},
        {"flush fails", WriteFault::Flush},
        {"replace fails", WriteFault::Replace},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        writeFile(file, before);
        SettingsFile f(file);
        ASSERT_EQ(f.load(), LoadStatus::Loaded);
        f.setValue("Form1\\Theme", std::string(5000, 'p')); // big enough for a real half
        f.setWriteFault(r.fault);
        EXPECT_EQ(f.save(), SaveStatus::Failed);
        EXPECT_EQ(readFile(file), before);
        EXPECT_EQ(namesIn(dir), std::set<std::string>{"Ovalith.xml"}) << "temporary file left";

        f.setWriteFault(WriteFault::None);
        EXPECT_EQ(f.save(), SaveStatus::Saved);
        EXPECT_EQ(readFile(file), f.document().serialize());
    }
}

TEST_F(SettingsFileTest, AFailedWriteOfAMalformedFileKeepsItWhereItWas)
{
    writeFile(file, "<Configuration>");
    SettingsFile f(file);
    ASSERT_EQ(f.load(), LoadStatus::Malformed);
    f.setWriteFault(WriteFault::WriteHalf);
    EXPECT_EQ(f.save(), SaveStatus::Failed);
    EXPECT_EQ(readFile(file), "<Configuration>");
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"Ovalith.xml"});
}

TEST_F(SettingsFileTest, MissingFolderIsCreatedAndAFileInTheWayIsAnError)
{
    SettingsFile deep(dir / "a" / "b" / "Ovalith.xml");
    EXPECT_EQ(deep.load(), LoadStatus::NoFile);
    deep.setValue("Form1\\FormVersion", "0");
    EXPECT_EQ(deep.save(), SaveStatus::Saved);
    EXPECT_TRUE(fs::exists(dir / "a" / "b" / "Ovalith.xml"));

    writeFile(dir / "plain", "not a folder");
    SettingsFile blocked(dir / "plain" / "Ovalith.xml");
    EXPECT_EQ(blocked.load(), LoadStatus::NoFile);
    blocked.setValue("Form1\\FormVersion", "0");
    EXPECT_EQ(blocked.save(), SaveStatus::Failed);
    EXPECT_EQ(readFile(dir / "plain"), "not a folder");
}

#ifndef _WIN32 // the hidden and read-only attributes there have their own tests
TEST_F(SettingsFileTest, ReplacingKeepsPermissionsAndSymbolicLinks)
{
    writeFile(dir / "real.xml", "<Configuration/>");
    fs::permissions(dir / "real.xml",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real.xml", file);

    SettingsFile f(file);
    ASSERT_EQ(f.load(), LoadStatus::Loaded);
    f.setValue("Form1\\FormVersion", "0");
    ASSERT_EQ(f.save(), SaveStatus::Saved);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(readFile(dir / "real.xml"), f.document().serialize());
    EXPECT_EQ(fs::status(dir / "real.xml").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

#endif

TEST_F(SettingsFileTest, TwoCopiesWritingOneAfterTheOtherLastOneWins)
{
    writeFile(file, fileOf({"<Configuration>", "  <Form1>", "    <Theme>Sky</Theme>", "  </Form1>",
                            "</Configuration>"}));
    SettingsFile first(file);
    SettingsFile second(file);
    ASSERT_EQ(first.load(), LoadStatus::Loaded);
    ASSERT_EQ(second.load(), LoadStatus::Loaded);
    first.setValue("Form1\\Theme", "Pink");
    first.setValue("Form1\\OnlyFirst", "1");
    second.setValue("Form1\\FormVersion", "0");

    ASSERT_EQ(first.save(), SaveStatus::Saved);
    ASSERT_EQ(second.save(), SaveStatus::Saved);
    SettingsFile after(file);
    ASSERT_EQ(after.load(), LoadStatus::Loaded);
    EXPECT_EQ(readFile(file), second.document().serialize());
    EXPECT_EQ(after.value("Form1\\Theme"), "Sky");
    EXPECT_EQ(after.value("Form1\\OnlyFirst"), std::nullopt);
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"Ovalith.xml"});
}

// --- hostile and damaged files ----------------------------------------------------------------

// Whatever already carries a ".bad" name is never opened, followed or replaced: each malformed
// file gets a name of its own.
TEST_F(SettingsFileTest, EachMalformedFileIsKeptUnderANewNameAndNothingThereIsTouched)
{
    writeFile(dir / "Ovalith.xml.bad", "kept from before");
#ifndef _WIN32
    writeFile(dir / "victim", "someone's file\n");
    fs::create_symlink("victim", dir / "Ovalith.xml.bad.1");
#endif
    const std::vector<std::string> broken = {"<Configuration>", "<Other/>", "not xml at all"};
    std::vector<std::string> keptAs;
    for (const std::string& bytes : broken) {
        SCOPED_TRACE(bytes);
        writeFile(file, bytes);
        SettingsFile f(file);
        ASSERT_EQ(f.load(), LoadStatus::Malformed);
        f.setValue("Form1\\FormVersion", "0");
        ASSERT_EQ(f.save(), SaveStatus::Saved);
        EXPECT_EQ(readFile(file), f.document().serialize());
    }
    EXPECT_EQ(readFile(dir / "Ovalith.xml.bad"), "kept from before");
#ifndef _WIN32
    EXPECT_TRUE(fs::is_symlink(dir / "Ovalith.xml.bad.1"));
    EXPECT_EQ(readFile(dir / "victim"), "someone's file\n");
    const int first = 2;
#else
    const int first = 1;
#endif
    for (std::size_t i = 0; i < broken.size(); ++i) {
        EXPECT_EQ(readFile(dir / ("Ovalith.xml.bad." + std::to_string(first + i))), broken[i]);
    }
}

TEST_F(SettingsFileTest, TemporaryFilesLeftByACrashAreRemovedAtTheNextStart)
{
    // No process has an id this large (above Linux's pid_max, not a Windows id either).
    const std::string gone = "Ovalith.xml.tmp4294967-0-0";
    const std::string running = "Ovalith.xml.tmp" + std::to_string(ownProcessId()) + "-0-0";
    writeFile(file, kSettingsWithTheme);
    writeFile(dir / gone, "<Configuration><Form1><Th");
    writeFile(dir / "Ovalith.xml.tmp4294967-1-12", "");
    writeFile(dir / running, "another copy is writing this one");
    const std::vector<std::string> notOurs = {"Ovalith.xml.tmp4294967-0", "Ovalith.xml.tmpx-0-0",
                                              "Ovalith.xml.tmp4294967-0-0.txt",
                                              "Other.xml.tmp4294967-0-0", "Ovalith.xml.bad"};
    for (const std::string& name : notOurs) {
        writeFile(dir / name, "x");
    }
    fs::create_directory(dir / "Ovalith.xml.tmp4294967-2-0");
    std::set<std::string> expected(notOurs.begin(), notOurs.end());
    expected.insert({"Ovalith.xml", running, "Ovalith.xml.tmp4294967-2-0"});
#ifndef _WIN32
    // A link of that name is removed as nothing more than a name, never followed; one owned by
    // someone else is left to them.
    writeFile(dir / "victim", "kept");
    fs::create_symlink("victim", dir / "Ovalith.xml.tmp4294967-3-0");
    expected.insert({"victim", "Ovalith.xml.tmp4294967-3-0"});
    if (geteuid() == 0) {
        writeFile(dir / "Ovalith.xml.tmp4294967-4-0", "another user's");
        ASSERT_EQ(chown((dir / "Ovalith.xml.tmp4294967-4-0").c_str(), kOrdinaryUser, kOrdinaryUser),
                  0);
        expected.insert("Ovalith.xml.tmp4294967-4-0");
    }
#endif

    SettingsFile f(file);
    EXPECT_EQ(f.load(), LoadStatus::Loaded);
    EXPECT_EQ(f.value("Form1\\Theme"), "Sky");
    EXPECT_EQ(namesIn(dir), expected);
#ifndef _WIN32
    EXPECT_EQ(readFile(dir / "victim"), "kept");
#endif
}

#ifndef _WIN32
// Ovalith.xml a link to a private file of the user's that is no settings file: neither its text
// nor its place is touched; the link itself is kept aside and a fresh file takes its name.
TEST_F(SettingsFileTest, LinkToAFileThatIsNoSettingsFileIsNeverWrittenThrough)
{
    const std::string secret = "-----BEGIN PRIVATE KEY-----\nabc\n";
    writeFile(dir / "private", secret);
    fs::permissions(dir / "private", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("private", file);

    SettingsFile f(file);
    EXPECT_EQ(f.load(), LoadStatus::Malformed);
    f.setValue("Form1\\FormVersion", "0");
    ASSERT_EQ(f.save(), SaveStatus::Saved);
    EXPECT_EQ(readFile(dir / "private"), secret);
    EXPECT_EQ(fs::status(dir / "private").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::is_symlink(dir / "Ovalith.xml.bad")) << "the link is kept, not a copy";
    EXPECT_EQ(fs::read_symlink(dir / "Ovalith.xml.bad"), "private");
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(readFile(file), f.document().serialize());
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"Ovalith.xml", "Ovalith.xml.bad", "private"}));
}

// A link that led to a settings file at start but leads elsewhere by the end of the run.
TEST_F(SettingsFileTest, LinkTurnedToAnotherFileDuringTheRunIsNotWrittenThrough)
{
    writeFile(dir / "settings.xml", kSettingsWithTheme);
    writeFile(dir / "other", "not settings");
    fs::create_symlink("settings.xml", file);
    SettingsFile f(file);
    ASSERT_EQ(f.load(), LoadStatus::Loaded);
    fs::remove(file);
    fs::create_symlink("other", file);
    f.setValue("Form1\\Theme", "Pink");
    ASSERT_EQ(f.save(), SaveStatus::Saved);
    EXPECT_EQ(readFile(dir / "other"), "not settings");
    EXPECT_EQ(readFile(dir / "settings.xml"), kSettingsWithTheme);
    EXPECT_EQ(fs::read_symlink(dir / "Ovalith.xml.bad"), "other");
    EXPECT_EQ(readFile(file), f.document().serialize());
}

// What replaces a file, or stands beside it for a while, is never more readable than it was.
TEST_F(SettingsFileTest, NewFilesAreNoMoreReadableThanTheOldOne)
{
    for (const std::string& before : {kSettingsWithTheme, std::string("<broken")}) {
        SCOPED_TRACE(before);
        fs::remove(dir / "Ovalith.xml.bad");
        writeFile(file, before);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        SettingsFile f(file);
        f.load();
        f.setValue("Form1\\FormVersion", "0");
        ASSERT_EQ(f.save(), SaveStatus::Saved);
        EXPECT_EQ(linkStat(file).st_mode & 07777, 0600u);
    }
    EXPECT_EQ(linkStat(dir / "Ovalith.xml.bad").st_mode & 07777, 0600u);
}

// In a folder anyone may write, a link is followed only when this user or the folder's owner
// owns it (the kernel's protected-symlinks rule), sticky folder or not.
TEST_F(SettingsFileTest, InAFolderOthersMayWriteSomeoneElsesLinkIsNotFollowed)
{
    if (geteuid() == 0) {
        // Root owns the folder and the target; the link is nobody's.
        for (const fs::perms mode : {fs::perms::all | fs::perms::sticky_bit, fs::perms::all}) {
            SCOPED_TRACE(static_cast<int>(mode));
            const fs::path shared = dir / ("shared" + std::to_string(static_cast<int>(mode)));
            fs::create_directory(shared);
            fs::permissions(shared, mode);
            writeFile(dir / "mine.xml", kSettingsWithTheme);
            fs::create_symlink(dir / "mine.xml", shared / "Ovalith.xml");
            ASSERT_EQ(lchown((shared / "Ovalith.xml").c_str(), kOrdinaryUser, kOrdinaryUser), 0);

            SettingsFile f(shared / "Ovalith.xml");
            EXPECT_EQ(f.load(), LoadStatus::Unreadable);
            f.setValue("Form1\\Theme", "Pink");
            EXPECT_EQ(f.save(), SaveStatus::SkippedReadOnly);
            EXPECT_EQ(readFile(dir / "mine.xml"), kSettingsWithTheme);
            EXPECT_EQ(namesIn(shared), std::set<std::string>{"Ovalith.xml"});

            // The same link of one's own is followed.
            ASSERT_EQ(lchown((shared / "Ovalith.xml").c_str(), 0, 0), 0);
            SettingsFile own(shared / "Ovalith.xml");
            EXPECT_EQ(own.load(), LoadStatus::Loaded);
            EXPECT_EQ(own.value("Form1\\Theme"), "Sky");
        }
    } else {
        GTEST_SKIP() << "a link owned by another user needs root to make";
    }
}

// The folder refuses a new file (mode 555), or lets one in but not over another user's file
// (sticky, run as root only): a file that may be written (666) is rewritten in place, keeping
// its inode, owner, permissions and other names.
TEST_F(SettingsFileTest, WritableFileInAFolderThatRefusesTheReplaceIsRewrittenInPlace)
{
    std::vector<std::pair<std::string, fs::perms>> folders = {
        {"read-only folder", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec}};
    if (geteuid() == 0) {
        folders.emplace_back("sticky folder, file of another user",
                             fs::perms::all | fs::perms::sticky_bit);
    }
    for (const auto& [name, mode] : folders) {
        SCOPED_TRACE(name);
        const fs::path folder = dir / std::to_string(static_cast<int>(mode));
        fs::create_directory(folder);
        const fs::path f = folder / "Ovalith.xml";
        writeFile(f, kSettingsWithTheme + std::string(200, ' ')); // longer than its successor
        fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::group_write | fs::perms::others_read |
                               fs::perms::others_write);
        fs::create_hard_link(f, folder / "other-name.xml");
        fs::permissions(folder, mode);
        const struct stat before = linkStat(f);

        const int code = runAsOrdinaryUser([&] {
            SettingsFile s(f);
            if (s.load() != LoadStatus::Loaded || s.readOnly()) {
                return 1;
            }
            s.setValue("Form1\\Theme", "Pink");
            return s.save() == SaveStatus::Saved ? 0 : 2;
        });
        ASSERT_EQ(code, 0);

        const struct stat after = linkStat(f);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        SettingsFile check(folder / "other-name.xml");
        ASSERT_EQ(check.load(), LoadStatus::Loaded) << readFile(f);
        EXPECT_EQ(check.value("Form1\\Theme"), "Pink");
        EXPECT_EQ(readFile(f), check.document().serialize()) << "the old tail is cut off";
        EXPECT_EQ(namesIn(folder), (std::set<std::string>{"Ovalith.xml", "other-name.xml"}));
    }
}
#endif

// --- where the file lives ---------------------------------------------------------------------

TEST_F(SettingsFileTest, FileBesideTheExecutableWinsElseConfigFolderOnlyWhenNeeded)
{
    const fs::path exe = dir / "bin";
    const fs::path config = dir / "config";
    fs::create_directories(exe);
    fs::create_directories(config);
    const auto writable = [](const fs::path&) { return true; };
    const auto unwritable = [](const fs::path&) { return false; };

    // Nothing anywhere.
    EXPECT_EQ(chooseSettingsFile(exe, config, writable), exe / "Ovalith.xml");
    EXPECT_EQ(chooseSettingsFile(exe, config, unwritable), config / "Ovalith.xml");
    EXPECT_EQ(chooseSettingsFile(exe, "", unwritable), exe / "Ovalith.xml") << "no config folder";

    // A file in the configuration folder (another copy's) is used only when this copy's folder
    // cannot take one: a portable copy or a build folder never shares it.
    writeFile(config / "Ovalith.xml", "<Configuration/>");
    EXPECT_EQ(chooseSettingsFile(exe, config, unwritable), config / "Ovalith.xml");
    EXPECT_EQ(chooseSettingsFile(exe, config, writable), exe / "Ovalith.xml");

    // A file beside the executable always wins, writable folder or not.
    writeFile(exe / "Ovalith.xml", "<Configuration/>");
    EXPECT_EQ(chooseSettingsFile(exe, config, unwritable), exe / "Ovalith.xml");
    EXPECT_EQ(chooseSettingsFile(exe, config, writable), exe / "Ovalith.xml");
}

TEST_F(SettingsFileTest, PlatformChecksOnRealFiles)
{
    EXPECT_TRUE(isDirectoryWritable(dir));
    EXPECT_FALSE(isDirectoryWritable(dir / "missing"));
    EXPECT_TRUE(namesIn(dir).empty()) << "the probe file stays behind";

    writeFile(file, "x");
    EXPECT_FALSE(isReadOnlyFile(file));
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_TRUE(isReadOnlyFile(file));
    EXPECT_FALSE(isReadOnlyFile(dir / "missing.xml"));

#ifndef _WIN32
    // No hidden attribute here: marking changes nothing and the file keeps its name.
    markFileHidden(file);
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"Ovalith.xml"});
    EXPECT_EQ(readFile(file), "x");
    EXPECT_FALSE(isFileHidden(file));
#endif
}
