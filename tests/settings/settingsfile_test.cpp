// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "settings/settingsfile.h"
#include "settingsfile_roundtrip.h"
#include "support/tempfolder.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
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

std::string declaration(std::string_view encoding)
{
    return "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\" standalone=\"no\"?>";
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
                                   "  <Form2><Deep><X/></Deep></Form2>",
                                   "</Configuration>",
                               }));
}

TEST(SettingsDocument, UntouchedContentComesBackAsItWasRead)
{
    // Layout of its own (tabs, compact nesting), a document type and CDATA sections: byte for
    // byte, also next to what the program writes.
    const std::string untouched = "<!DOCTYPE Configuration SYSTEM \"configuration.dtd\">\r\n"
                                  "<Configuration>\r\n"
                                  "\t<Tool><a><b><c>x</c></b></a></Tool>\r\n"
                                  "\t<Script><![CDATA[if (a < b && c) { x = \"]]\"; }\r\n"
                                  "]]></Script>\r\n"
                                  "\t<Form1>\r\n"
                                  "\t\t<Theme>Sky</Theme>\r\n"
                                  "\t</Form1>\r\n"
                                  "</Configuration>\r\n";
    const std::string in = declaration("UTF-8") + "\r\n" + untouched;
    SettingsDocument doc;
    ASSERT_TRUE(doc.parse(in));
    EXPECT_EQ(doc.serialize(), in);

    // Line feeds alone, as a hand edit may leave them, mean the same and come back as CR LF.
    std::string lineFeeds = in;
    for (std::size_t at = 0; (at = lineFeeds.find("\r\n", at)) != std::string::npos;) {
        lineFeeds.erase(at, 1);
    }
    ASSERT_TRUE(doc.parse(lineFeeds));
    EXPECT_EQ(doc.serialize(), in);

    doc.setValue("Form1\\Theme", "Pink");
    doc.setValue("Form1\\FormVersion", "0");
    doc.setValue("New\\Item", "1");
    const std::string out = doc.serialize();
    EXPECT_EQ(out, declaration("UTF-8") + "\r\n" +
                       "<!DOCTYPE Configuration SYSTEM \"configuration.dtd\">\r\n"
                       "<Configuration>\r\n"
                       "\t<Tool><a><b><c>x</c></b></a></Tool>\r\n"
                       "\t<Script><![CDATA[if (a < b && c) { x = \"]]\"; }\r\n]]></Script>\r\n"
                       "\t<Form1>\r\n"
                       "\t\t<Theme>Pink</Theme>\r\n"
                       "    <FormVersion>0</FormVersion>\r\n"
                       "\t</Form1>\r\n"
                       "  <New>\r\n"
                       "    <Item>1</Item>\r\n"
                       "  </New>\r\n"
                       "</Configuration>\r\n");
    EXPECT_TRUE(doc.readsBackFrom(out));
    EXPECT_EQ(checkRoundTrip(out), "");
}

TEST(SettingsDocument, DepthBeyondTheLimitIsMalformedAndNothingRecursesOnIt)
{
    const auto nested = [](int levels, std::string_view between) {
        std::string s = "<Configuration>";
        for (int k = 1; k < levels; ++k) {
            s += "<a>";
            s += between;
        }
        for (int k = 1; k < levels; ++k) {
            s += "</a>";
        }
        return s + "</Configuration>";
    };
    // At the limit: read, and written back at its own size, not indented by depth.
    const std::string atLimit = nested(kMaxDepth, "\r\n ");
    SettingsDocument doc;
    ASSERT_TRUE(doc.parse(atLimit));
    const std::string out = doc.serialize();
    EXPECT_EQ(out.substr(out.find("?>\r\n") + 4), atLimit + "\r\n");
    EXPECT_TRUE(doc.readsBackFrom(out));

    // One more, and a million (7 MB: it once overflowed the stack), are no settings file.
    for (int levels : {kMaxDepth + 1, 1'000'000}) {
        SCOPED_TRACE(levels);
        SettingsDocument deep;
        EXPECT_FALSE(deep.parse(nested(levels, "")));
        EXPECT_TRUE(deep.empty());
    }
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

// A file in our layout whose comment and element name carry raw characters of its encoding
// (they cannot be references) and whose item holds `value`.
std::string encodedFile(std::string_view decl, std::string_view raw, std::string_view value)
{
    return std::string(decl) + "\r\n<Configuration>\r\n  <!-- " + std::string(raw) +
           " -->\r\n  <Form1>\r\n    <T>" + std::string(value) + "</T>\r\n    <N" +
           std::string(raw) + "/>\r\n  </Form1>\r\n</Configuration>\r\n";
}

// UTF-16 bytes of BMP text, with the byte-order mark.
std::string utf16(std::u16string_view text, bool bigEndian)
{
    std::string out;
    const auto put = [&out, bigEndian](char16_t u) {
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    put(u'\xFEFF');
    for (char16_t u : text)
        put(u);
    return out;
}

TEST(SettingsDocument, ReadsAnyEncodingThePlatformConvertsAndWritesItBackInIt)
{
    struct Row
    {
        const char* encoding;
        std::string raw;   // in the encoding: a name character, so written as it is
        std::string value; // in the encoding: written back as references
        std::string utf8;  // the value as the program sees it
        std::string refs;  // the value as written back
    };
    const Row rows[] = {
        {"windows-1250", "\x8A\xE8", "\xE8\x9A", "\xC4\x8D\xC5\xA1", "&#x010D;&#x0161;"},
        {"ISO-8859-15", "\xA6\xE9", "\xA4\xBD", "\xE2\x82\xAC\xC5\x93", "&#x20AC;&#x0153;"},
        {"KOI8-R", "\xF7\xC1", "\xC1\xF7", "\xD0\xB0\xD0\x92", "&#x0430;&#x0412;"},
        {"Windows-1252", "\x8C\xE9", "\x80\xE9", "\xE2\x82\xAC\xC3\xA9", "&#x20AC;&#xE9;"},
        {"ISO-8859-1", "\xC0\xE9", "\xA0\xE9", "\xC2\xA0\xC3\xA9", "&#xA0;&#xE9;"},
        {"utf-8", "\xC3\xA9", "\xE2\x82\xAC", "\xE2\x82\xAC", "&#x20AC;"},
        // Windows names its code page 932 so; there 0x5C is a backslash, not a yen sign.
        {"shift_jis", "\x82\xA0", "C:\\\x82\xA0~", "C:\\\xE3\x81\x82~", "C:\\&#x3042;~"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.encoding);
        if (!Codec::byName(r.encoding)) {
            ADD_FAILURE() << "the platform cannot convert " << r.encoding;
            continue;
        }
        const std::string decl = declaration(r.encoding);
        SettingsDocument doc;
        ASSERT_TRUE(doc.parse(encodedFile(decl, r.raw, r.value)));
        EXPECT_EQ(doc.value("Form1\\T"), r.utf8);
        EXPECT_EQ(doc.encodingName(), r.encoding);
        EXPECT_EQ(doc.serialize(), encodedFile(decl, r.raw, r.refs));

        doc.setValue("Form1\\T", r.utf8 + "!");
        const std::string out = doc.serialize();
        EXPECT_EQ(out, encodedFile(decl, r.raw, r.refs + "!"));
        EXPECT_TRUE(doc.readsBackFrom(out));
    }
}

// UTF-32 bytes of the text, with the byte-order mark.
std::string utf32(std::u32string_view text, bool bigEndian)
{
    std::string out;
    const auto put = [&out, bigEndian](char32_t u) {
        for (int k = 0; k < 4; ++k) {
            out += static_cast<char>((u >> (8 * (bigEndian ? 3 - k : k))) & 0xFF);
        }
    };
    put(U'\xFEFF');
    for (char32_t u : text)
        put(u);
    return out;
}

TEST(SettingsDocument, UnicodeFilesAreReadByTheirMarkAndKeepIt)
{
    const std::u16string body = u"\r\n<Configuration>\r\n  <!-- \u00E9\u3042 -->\r\n  <Form1>\r\n"
                                u"    <T>\u00E9</T>\r\n  </Form1>\r\n</Configuration>\r\n";
    const std::u16string written =
        u"\r\n<Configuration>\r\n  <!-- \u00E9\u3042 -->\r\n  <Form1>\r\n"
        u"    <T>&#xE9;</T>\r\n  </Form1>\r\n</Configuration>\r\n";
    const std::u16string decl = u"<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>";
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SettingsDocument doc;
        ASSERT_TRUE(doc.parse(utf16(decl + body, bigEndian)));
        EXPECT_EQ(doc.value("Form1\\T"), "\xC3\xA9");
        EXPECT_EQ(doc.serialize(), utf16(decl + written, bigEndian));
        // Without a declaration too: the mark alone tells.
        ASSERT_TRUE(doc.parse(utf16(body.substr(2), bigEndian)));
        EXPECT_EQ(doc.serialize(), utf16(decl + written, bigEndian));
        // Without a mark, the declaration names the byte order, and keeps naming it.
        const std::u16string ordered = bigEndian ? u"UTF-16BE" : u"UTF-16LE";
        const std::u16string named =
            u"<?xml version=\"1.0\" encoding=\"" + ordered + u"\" standalone=\"no\"?>";
        ASSERT_TRUE(doc.parse(utf16(named + body, bigEndian).substr(2)));
        EXPECT_EQ(doc.serialize(), utf16(named + written, bigEndian).substr(2));
    }

    // UTF-32, which few XML tools read, is read by its mark and written back in UTF-8.
    const std::u32string in32 = U"<?xml version=\"1.0\" encoding=\"UTF-32\"?>\r\n"
                                U"<Configuration><T>\u00E9\U0001F600</T></Configuration>";
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "UTF-32, big-endian" : "UTF-32, little-endian");
        SettingsDocument doc;
        ASSERT_TRUE(doc.parse(utf32(in32, bigEndian)));
        EXPECT_EQ(doc.value("T"), "\xC3\xA9\xF0\x9F\x98\x80");
        EXPECT_EQ(doc.encodingName(), "UTF-8");
        const std::string out = doc.serialize();
        EXPECT_EQ(out, declaration("UTF-8") +
                           "\r\n<Configuration><T>&#xE9;&#x1F600;</T></Configuration>\r\n");
        EXPECT_TRUE(doc.readsBackFrom(out));
    }

    // A UTF-8 mark is read and, as in every file we write, not written.
    SettingsDocument doc;
    ASSERT_TRUE(doc.parse("\xEF\xBB\xBF<Configuration><T>\xC3\xA9</T></Configuration>"));
    EXPECT_EQ(doc.serialize(),
              declaration("UTF-8") + "\r\n<Configuration><T>&#xE9;</T></Configuration>\r\n");
}

TEST(SettingsDocument, UnknownEncodingsContradictionsAndInvalidBytesAreNeverGuessedAt)
{
    struct Row
    {
        const char* name;
        std::string bytes;
    };
    const auto file = [](std::string_view encoding, std::string_view value) {
        return declaration(encoding) + "<Configuration><T>" + std::string(value) +
               "</T></Configuration>";
    };
    const auto declared16 = [](std::u16string_view encoding) {
        return u"<?xml version=\"1.0\" encoding=\"" + std::u16string(encoding) +
               u"\"?><Configuration/>";
    };
    const Row rows[] = {
        // A name the platform cannot convert is not read as far as ASCII goes, nor at all.
        {"unknown name, ASCII only", file("x-unknown", "abc")},
        {"a name with a digit too many", file("UTF-81", "abc")},
        {"unknown name, byte above 127", file("x-unknown", "\xE9")},
        {"UTF-16 named in single bytes", file("UTF-16", "abc")},
        // A byte-order mark, or the way "<?" is spelled, against the declaration.
        {"UTF-8 mark, Latin-1 declared", "\xEF\xBB\xBF" + file("ISO-8859-1", "abc")},
        {"UTF-16 mark, UTF-8 declared", utf16(declared16(u"UTF-8"), false)},
        {"little-endian mark, big-endian declared", utf16(declared16(u"UTF-16BE"), false)},
        {"big-endian UTF-16 without a mark, UTF-16LE declared",
         utf16(declared16(u"UTF-16LE"), true).substr(2)},
        {"UTF-16 without a mark or a declaration",
         utf16(u"<?pi?><Configuration/>", false).substr(2)},
        {"UTF-32 mark, UTF-16 declared",
         utf32(U"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Configuration/>", true)},
        {"US-ASCII, byte above 127", file("US-ASCII", "\xE9")},
        {"US-ASCII, byte above 127 in a processing instruction",
         declaration("US-ASCII") + "<Configuration><?x \xE9?></Configuration>"},
        {"UTF-8, cut sequence", file("UTF-8", "\xC3(")},
        {"UTF-8, overlong slash", file("UTF-8", "\xC0\xAF")},
        {"no declaration, Latin-1 byte", "<Configuration><T>\xE9</T></Configuration>"},
        {"iconv's skipping suffix is no encoding name", file("UTF-8//IGNORE", "\xE9")},
        {"Shift_JIS, lead byte without its trail", file("shift_jis", "\x82<")},
        {"UTF-16, lone surrogate", utf16(u"<Configuration>\xD800</Configuration>", false)},
        {"UTF-16, cut code unit", utf16(u"<Configuration/>", true) + "\0"s},
        {"a NUL character", file("UTF-8", "a\0b"s)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SettingsDocument bad;
        EXPECT_FALSE(bad.parse(r.bytes));
        EXPECT_TRUE(bad.empty());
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
        {"reference to a surrogate",
         "<Configuration><A b=\"&#xDFFF;\">&#xD800;</A></Configuration>"},
        {"document type after the root", "<Configuration/><!DOCTYPE Configuration>"},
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

TEST(SettingsDocument, ReadsBackOnlyBytesThatGiveTheSameDocument)
{
    SettingsDocument doc;
    doc.setValue("Form1\\Theme", "Sky");
    const std::string own = doc.serialize();
    EXPECT_TRUE(doc.readsBackFrom(own));

    SettingsDocument other;
    other.setValue("Form1\\Theme", "Pink");
    SettingsDocument huge;
    huge.setValue("Form1\\Theme", std::string(kMaxFileSize, 'p'));
    const std::string renamed = declaration("US-ASCII") + own.substr(own.find("?>") + 2);
    struct Row
    {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"another value", other.serialize()},
        {"another encoding", renamed},
        {"cut short", own.substr(0, own.size() - 5)},
        {"a processing instruction ended early", own + "<?x ?>?>"},
        {"empty", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(doc.readsBackFrom(r.bytes));
    }
    const std::string hugeBytes = huge.serialize();
    EXPECT_FALSE(huge.readsBackFrom(hugeBytes)) << "larger than the reader accepts";

    SettingsDocument empty;
    EXPECT_TRUE(empty.readsBackFrom(empty.serialize()));
    EXPECT_FALSE(empty.readsBackFrom(own));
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

TEST_F(SettingsFileTest, HostileFilesAreKeptAsBadAndTheNextStartIsClean)
{
    const auto nested = [](int levels) {
        std::string s = "<Configuration>";
        for (int k = 0; k < levels; ++k) {
            s += "<a>";
        }
        for (int k = 0; k < levels; ++k) {
            s += "</a>";
        }
        return s + "</Configuration>";
    };
    struct Row
    {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"a million levels", nested(1'000'000)},
        {"twenty thousand levels", nested(20'000)},
        {"US-ASCII with a byte above 127 in a processing instruction",
         "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><Configuration><?x \xE9?>"
         "<Form1><Theme>Sky</Theme></Form1></Configuration>"},
        {"UTF-8 declared, windows-1250 bytes inside",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Configuration><Form1><Theme>"
         "\xA3\xF3"
         "d\x9F</Theme></Form1></Configuration>"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove(dir / "Ovalith.xml.bad");
        writeFile(file, r.bytes);
        SettingsFile f(file);
        EXPECT_EQ(f.load(), LoadStatus::Malformed);
        f.setValue("Form1\\FormVersion", "0");
        EXPECT_EQ(f.save(), SaveStatus::Saved);
        EXPECT_EQ(readFile(dir / "Ovalith.xml.bad"), r.bytes);
        EXPECT_LT(fs::file_size(file), 1000u);

        SettingsFile next(file);
        EXPECT_EQ(next.load(), LoadStatus::Loaded);
        EXPECT_EQ(next.value("Form1\\FormVersion"), "0");
    }
}

TEST_F(SettingsFileTest, AFileInACodePageIsWrittenBackInIt)
{
    // windows-1250: a Polish comment and value, "Łódź".
    const std::string decl = "<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"no\"?>";
    writeFile(file, decl + crlf({"", "<Configuration>",
                                 "  <!-- \xA3\xF3"
                                 "d\x9F -->",
                                 "  <Form1>",
                                 "    <Theme>\xA3\xF3"
                                 "d\x9F</Theme>",
                                 "  </Form1>", "</Configuration>"}));
    SettingsFile f(file);
    ASSERT_EQ(f.load(), LoadStatus::Loaded);
    EXPECT_EQ(f.value("Form1\\Theme"), "\xC5\x81\xC3\xB3"
                                       "d\xC5\xBA");
    f.setValue("Form1\\FormVersion", "0");
    ASSERT_EQ(f.save(), SaveStatus::Saved);
    EXPECT_EQ(readFile(file),
              decl + crlf({"", "<Configuration>",
                           "  <!-- \xA3\xF3"
                           "d\x9F -->",
                           "  <Form1>", "    <Theme>&#x0141;&#xF3;d&#x017A;</Theme>",
                           "    <FormVersion>0</FormVersion>", "  </Form1>", "</Configuration>"}));
    SettingsFile next(file);
    ASSERT_EQ(next.load(), LoadStatus::Loaded);
    EXPECT_EQ(next.value("Form1\\Theme"), "\xC5\x81\xC3\xB3"
                                          "d\xC5\xBA");
}

TEST_F(SettingsFileTest, ADocumentTheFileCannotHoldIsNeverWritten)
{
    const std::string before = fileOf({"<Configuration>", "  <Form1>", "    <Theme>Sky</Theme>",
                                       "  </Form1>", "</Configuration>"});
    struct Row
    {
        const char* name;
        std::string value;
    };
    const Row rows[] = {
        {"larger than the reader accepts", std::string(kMaxFileSize, 'p')},
        {"bytes that are no text", "a\xFF"},
        // XML has no way to carry it, not even as a reference.
        {"a control character", "\x01"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        writeFile(file, before);
        SettingsFile f(file);
        ASSERT_EQ(f.load(), LoadStatus::Loaded);
        f.setValue("Form1\\Theme", r.value);
        EXPECT_EQ(f.save(), SaveStatus::Failed);
        EXPECT_EQ(readFile(file), before);
        EXPECT_EQ(namesIn(dir), std::set<std::string>{"Ovalith.xml"});

        f.setValue("Form1\\Theme", "Pink");
        EXPECT_EQ(f.save(), SaveStatus::Saved);
    }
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

// --- every file the program writes -------------------------------------------------------------

// A file with other names is rewritten in place, so they all keep it; with a journal a kill at
// any step of that rewrite is finished at the next start, never left malformed.
TEST_F(SettingsFileTest, AKillAtAnyStepOfTheInPlaceRewriteIsFinishedAtTheNextStart)
{
    const std::string before = fileOf({"<Configuration>", "  <Form1>", "    <Theme>Sky</Theme>",
                                       "    <Old>" + std::string(20000, 'o') + "</Old>",
                                       "  </Form1>", "</Configuration>"});
    const fs::path journal = dir / "config" / "Ovalith.xml.journal";
    struct Killed
    {};
    for (int killedAfter = 0; killedAfter <= 5; ++killedAfter) {
        SCOPED_TRACE("killed after step " + std::to_string(killedAfter));
        fs::remove(dir / "other-name.xml");
        writeFile(file, before);
        fs::create_hard_link(file, dir / "other-name.xml");
        SettingsFile f(file);
        f.setJournal(journal);
        ASSERT_EQ(f.load(), LoadStatus::Loaded);
        f.setValue("Form1\\Theme", "Pink");
        f.setValue("Form1\\Old", "shorter now"); // the old tail must not survive
        setRewriteStepHook([killedAfter](int step) {
            if (step == killedAfter) {
                throw Killed{};
            }
        });
        bool killed = false;
        try {
            EXPECT_EQ(f.save(), SaveStatus::Saved);
        } catch (const Killed&) {
            killed = true;
        }
        setRewriteStepHook({});
        EXPECT_EQ(killed, killedAfter > 0);

        SettingsFile next(file);
        next.setJournal(journal);
        ASSERT_EQ(next.load(), LoadStatus::Loaded) << readFile(file).substr(0, 200);
        // Before the journal is in place the file is untouched; from then on it is finished.
        EXPECT_EQ(next.value("Form1\\Theme"), killedAfter == 1 ? "Sky" : "Pink");
        EXPECT_EQ(readFile(file), readFile(dir / "other-name.xml")) << "one file, two names";
        EXPECT_FALSE(fs::exists(journal));
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"Ovalith.xml", "other-name.xml", "config"}));
        // A journal cut short keeps its temporary name until this process is gone.
        for (const std::string& name : namesIn(dir / "config")) {
            EXPECT_EQ(killedAfter, 1) << name;
            EXPECT_EQ(name.rfind("Ovalith.xml.journal.tmp", 0), 0u) << name;
            fs::remove(dir / "config" / name);
        }
    }
}

TEST_F(SettingsFileTest, AJournalThatIsNotWholeOrNotThisFilesIsNeverApplied)
{
    const fs::path journal = dir / "Ovalith.xml.journal";
    writeFile(file, kSettingsWithTheme);
    struct Row
    {
        const char* name;
        std::string journal;
        bool kept;
    };
    const std::string other = (dir / "other.xml").string();
    const Row rows[] = {
        {"cut short",
         "Ovalith rewrite journal 1\n" + std::to_string(file.string().size()) + "\n" +
             file.string() + "\n500\n<Configuration/>",
         false},
        {"not a journal", "<Configuration/>", false},
        {"another file's",
         "Ovalith rewrite journal 1\n" + std::to_string(other.size()) + "\n" + other +
             "\n16\n<Configuration/>\nOvalith rewrite journal 1\n",
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        writeFile(journal, r.journal);
        SettingsFile f(file);
        f.setJournal(journal);
        ASSERT_EQ(f.load(), LoadStatus::Loaded);
        EXPECT_EQ(f.value("Form1\\Theme"), "Sky");
        EXPECT_EQ(fs::exists(journal), r.kept);
        EXPECT_EQ(readFile(file), kSettingsWithTheme);
    }
}

TEST_F(SettingsFileTest, WhatKeepsASaveFromWritingIsKnownBeforehand)
{
    // Loads at the reader's limit; any growth would go beyond it.
    const std::string head =
        crlf({"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>", "<Configuration>",
              "  <Form1>", "    <Theme>Sky</Theme>", "    <Pad>"});
    const std::string tail = "</Pad>\r\n  </Form1>\r\n</Configuration>\r\n";
    writeFile(file, head + std::string(kMaxFileSize - head.size() - tail.size(), 'p') + tail);
    SettingsFile full(file);
    ASSERT_EQ(full.load(), LoadStatus::Loaded);
    EXPECT_EQ(full.saveProblem(), SaveProblem::None);
    full.setValue("Form1\\Theme", "Light Green");
    EXPECT_EQ(full.saveProblem(), SaveProblem::TooLarge);
    EXPECT_EQ(full.save(), SaveStatus::Failed);
    full.setValue("Form1\\Theme", "Fog"); // the same size: still fits
    EXPECT_EQ(full.saveProblem(), SaveProblem::None);
    EXPECT_EQ(full.save(), SaveStatus::Saved);

#ifndef _WIN32
    // A damaged file whose folder takes no new name stays, and is reported.
    const fs::path folder = dir / "locked";
    fs::create_directory(folder);
    writeFile(folder / "Ovalith.xml", "<Configuration>");
    fs::permissions(folder / "Ovalith.xml",
                    fs::perms::all &
                        ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    const int code = runAsOrdinaryUser([&] {
        SettingsFile stuck(folder / "Ovalith.xml");
        if (stuck.load() != LoadStatus::Malformed) {
            return 1;
        }
        stuck.setValue("Form1\\FormVersion", "0");
        if (stuck.saveProblem() != SaveProblem::BadFileStuck) {
            return 2;
        }
        return stuck.save() == SaveStatus::Failed ? 0 : 3;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readFile(folder / "Ovalith.xml"), "<Configuration>");
#endif
}

#ifndef _WIN32
// In a folder anyone may write, owned by a third user: links and files of others are refused
// with a reason, for any file written (the calendar file too); this user's and the folder
// owner's are used.
TEST_F(SettingsFileTest, InASharedFolderOnlyTheUsersAndTheFolderOwnersFilesAreUsed)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "files of other users need root to make";
    }
    constexpr uid_t kFolderOwner = 1; // daemon
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    ASSERT_EQ(chown(shared.c_str(), kFolderOwner, kFolderOwner), 0);
    writeFile(dir / "authorized_keys", "ssh-ed25519 AAAA\n");
    const auto plantedBy = [](const fs::path& p, uid_t uid) {
        return lchown(p.c_str(), uid, uid) == 0;
    };

    fs::create_symlink(dir / "authorized_keys", shared / "due.ics");
    ASSERT_TRUE(plantedBy(shared / "due.ics", kOrdinaryUser));
    fs::create_symlink(dir / "autostart.desktop", shared / "new.ics");
    ASSERT_TRUE(plantedBy(shared / "new.ics", kOrdinaryUser));
    fs::create_symlink(dir / "mine-nowhere", shared / "dangling.ics");
    writeFile(shared / "theirs.ics", "another user's calendar");
    ASSERT_TRUE(plantedBy(shared / "theirs.ics", kOrdinaryUser));

    struct Row
    {
        const char* name;
        WriteError error;
    };
    const Row rows[] = {
        {"due.ics", WriteError::ForeignLink},
        {"new.ics", WriteError::ForeignLink},
        {"dangling.ics", WriteError::DanglingLink},
        {"theirs.ics", WriteError::ForeignFile},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const WriteResult result = replaceFileAtomically(shared / r.name, "BEGIN:VCALENDAR");
        EXPECT_EQ(result.error, r.error);
        EXPECT_FALSE(result.reason().empty());
    }
    EXPECT_EQ(readFile(dir / "authorized_keys"), "ssh-ed25519 AAAA\n");
    EXPECT_FALSE(fs::exists(dir / "autostart.desktop"));
    EXPECT_FALSE(fs::exists(dir / "mine-nowhere"));
    EXPECT_EQ(readFile(shared / "theirs.ics"), "another user's calendar");
    EXPECT_EQ(namesIn(shared),
              (std::set<std::string>{"due.ics", "new.ics", "dangling.ics", "theirs.ics"}));

    // Another user's settings file there is not read, nor written.
    writeFile(shared / "Ovalith.xml", kSettingsWithTheme);
    ASSERT_TRUE(plantedBy(shared / "Ovalith.xml", kOrdinaryUser));
    SettingsFile planted(shared / "Ovalith.xml");
    EXPECT_EQ(planted.load(), LoadStatus::Unreadable);
    EXPECT_EQ(planted.save(), SaveStatus::SkippedReadOnly);

    // The folder owner's file is used, and keeps its owner and mode.
    ASSERT_TRUE(plantedBy(shared / "Ovalith.xml", kFolderOwner));
    fs::permissions(shared / "Ovalith.xml",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    SettingsFile owners(shared / "Ovalith.xml");
    ASSERT_EQ(owners.load(), LoadStatus::Loaded);
    owners.setValue("Form1\\Theme", "Pink");
    ASSERT_EQ(owners.save(), SaveStatus::Saved);
    EXPECT_EQ(linkStat(shared / "Ovalith.xml").st_uid, kFolderOwner);
    EXPECT_EQ(linkStat(shared / "Ovalith.xml").st_mode & 07777, 0640u);
}

// A file of another user that this user may write (0666) in the user's own folder: the save
// keeps its owner by writing it in place, where a replace would make it the user's.
TEST_F(SettingsFileTest, AnotherUsersWritableFileKeepsItsOwner)
{
    fs::permissions(dir, fs::perms::all);
    writeFile(file, kSettingsWithTheme);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read |
                              fs::perms::others_write);
    const uid_t owner = linkStat(file).st_uid;
    const int code = runAsOrdinaryUser([&] {
        if (geteuid() == owner) {
            return 0; // not root: no second user to be
        }
        SettingsFile s(file);
        if (s.load() != LoadStatus::Loaded) {
            return 1;
        }
        s.setValue("Form1\\Theme", "Pink");
        return s.save() == SaveStatus::Saved ? 0 : 2;
    });
    // The folder is owned by the test's user, who vouches for its files.
    ASSERT_EQ(code, 0);
    EXPECT_EQ(linkStat(file).st_uid, owner);
    if (geteuid() == 0) {
        SettingsFile check(file);
        ASSERT_EQ(check.load(), LoadStatus::Loaded);
        EXPECT_EQ(check.value("Form1\\Theme"), "Pink");
    }
}

// A small full file system (root only: tmpfs): the earlier file stays byte for byte, no
// temporary file is left, and the reason is the system's own.
TEST_F(SettingsFileTest, AFullDiskLeavesTheEarlierFileWholeAndSaysWhy)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "mounting a small file system needs root";
    }
    const fs::path disk = dir / "disk";
    fs::create_directory(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here: " << strerror(errno);
    }
    const std::string earlier(20000, 'e');
    const std::string larger(70000, 'n'); // more than the disk holds, in place too
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "rewritten in place (a second name)" : "replaced");
        writeFile(disk / "due.ics", earlier);
        if (linked) {
            fs::create_hard_link(disk / "due.ics", disk / "second.ics");
        }
        const WriteResult result = replaceFileAtomically(disk / "due.ics", larger);
        EXPECT_EQ(result.error, WriteError::System);
        EXPECT_EQ(result.code, std::errc::no_space_on_device) << result.reason();
        EXPECT_EQ(result.reason(), std::error_code(ENOSPC, std::generic_category()).message());
        EXPECT_TRUE(readFile(disk / "due.ics") == earlier) << "the earlier file changed";
        std::set<std::string> expected{"due.ics"};
        if (linked) {
            expected.insert("second.ics");
        }
        EXPECT_EQ(namesIn(disk), expected);
        fs::remove(disk / "second.ics");
    }
    umount(disk.c_str());
}
#endif
