// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// Files that pugixml reads but a conforming XML parser refuses are malformed settings files:
// kept aside, and the file written in their place parses everywhere. Every case is also put to
// xmllint, so that the table cannot drift from what a conforming parser says.

#include "settings/settingsfile.h"
#include "settings/xmlconformance.h"
#include "settingsfile_roundtrip.h"
#include "support/tempfolder.h"
#include "support/testfiles.h"
#include "xmllint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace settings;
using namespace std::string_literals;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

struct Row
{
    const char* name;
    std::string bytes;
};

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>";

// A settings file with the theme after whatever is put before it.
// Ten entities, each ten of the one before: a billion "lol"s from a few hundred bytes.
std::string billionLaughs()
{
    std::string subset = "<!DOCTYPE Configuration [<!ENTITY lol0 \"lol\">";
    for (int k = 1; k <= 9; ++k) {
        subset += "<!ENTITY lol" + std::to_string(k) + " \"";
        for (int n = 0; n < 10; ++n) {
            subset += "&lol" + std::to_string(k - 1) + ";";
        }
        subset += "\">";
    }
    return subset + "]>";
}

std::string withTheme(std::string_view before, std::string_view declaration = kDeclaration,
                      std::string_view doctype = "")
{
    return std::string(declaration) + "\r\n" + std::string(doctype) + "<Configuration>\r\n" +
           "  <Form1>\r\n    " + std::string(before) +
           "\r\n    <Theme>Pink</Theme>\r\n  </Form1>\r\n</Configuration>\r\n";
}

// The UTF-16LE bytes, with the mark, of UTF-8 text that holds only the BMP.
std::string utf16le(std::string_view utf8)
{
    std::string out = "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size();) {
        const auto unit = [utf8](std::size_t at) {
            return static_cast<char32_t>(static_cast<unsigned char>(utf8[at]));
        };
        const char32_t b = unit(i);
        char32_t c = b;
        if (b >= 0xE0) {
            c = ((b & 0x0F) << 12) | ((unit(i + 1) & 0x3F) << 6) | (unit(i + 2) & 0x3F);
            i += 3;
        } else if (b >= 0xC0) {
            c = ((b & 0x1F) << 6) | (unit(i + 1) & 0x3F);
            i += 2;
        } else {
            ++i;
        }
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// UTF-32LE bytes, with the mark, of UTF-8 text.
std::string utf32le(std::string_view utf8)
{
    std::string out = "\xFF\xFE\0\0"s;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = nextCodePoint(utf8, i);
        for (int k = 0; k < 4; ++k) {
            out += static_cast<char>((c >> (8 * k)) & 0xFF);
        }
    }
    return out;
}

class XmlConformance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.path().empty());
        dir = m_folder.path();
        file = dir / "Ovalith.xml";
        xmllint = haveXmllint();
    }
    // The file is read as malformed, left as it was until the end of the run, then kept as
    // "Ovalith.xml.bad" and replaced by one that every XML tool reads.
    void expectKeptAsideAndReplaced(const std::string& bytes)
    {
        for (const auto& e : fs::directory_iterator(dir)) {
            fs::remove(e.path());
        }
        writeFile(file, bytes);
        SettingsFile f(file);
        EXPECT_EQ(f.load(), LoadStatus::Malformed);
        EXPECT_EQ(f.value("Form1\\Theme"), std::nullopt) << "defaults, not the file's theme";
        EXPECT_EQ(readFile(file), bytes) << "nothing touched before the end of the run";
        f.setValue("Form1\\FormVersion", "0");
        ASSERT_EQ(f.save(), SaveStatus::Saved);
        EXPECT_EQ(readFile(dir / "Ovalith.xml.bad"), bytes);
        if (xmllint) {
            EXPECT_TRUE(xmllintAccepts(file)) << readFile(file);
        }
        SettingsFile next(file);
        EXPECT_EQ(next.load(), LoadStatus::Loaded);
        EXPECT_EQ(next.value("Form1\\FormVersion"), "0");
    }

    testsupport::TempFolder m_folder{"ovalith-xml"};
    fs::path dir;
    fs::path file;
    bool xmllint = false;
};

TEST_F(XmlConformance, FilesNoConformingParserReadsAreKeptAsBadAndReplacedByOneThatParses)
{
    if (!xmllint) {
        std::cout << "xmllint not found (package libxml2-utils): written files are not put to "
                     "an independent parser\n";
    }
    const Row rows[] = {
        // The six found in the field.
        {"control character in a comment", withTheme("<!-- a\x01z -->")},
        {"control character in text", withTheme("<Note>a\x01z</Note>")},
        {"reference to a control character", withTheme("<Note>&#1;</Note>")},
        {"reference to a noncharacter", withTheme("<Note>&#xFFFE;</Note>")},
        {"two hyphens inside a comment", withTheme("<!-- a -- z -->")},
        {"attribute given twice", withTheme("<Note a=\"1\" a=\"2\"/>")},
        // Characters outside the Char production, raw or referenced, wherever they are.
        {"control character in an attribute value", withTheme("<Note a=\"\x1F\"/>")},
        {"control character in a processing instruction", withTheme("<?pi \x0B?>")},
        {"control character in a CDATA section", withTheme("<Note><![CDATA[\x0C]]></Note>")},
        {"control character in the document type",
         withTheme("", kDeclaration, "<!DOCTYPE Configuration [<!-- \x01 -->]>")},
        {"raw noncharacter U+FFFF", withTheme("<Note>\xEF\xBF\xBF</Note>")},
        {"reference to NUL", withTheme("<Note>&#0;</Note>")},
        {"decimal reference to escape", withTheme("<Note>&#27;</Note>")},
        {"reference to a noncharacter in an attribute", withTheme("<Note a=\"&#xFFFF;\"/>")},
        {"reference beyond Unicode", withTheme("<Note>&#x110000;</Note>")},
        {"reference with endless digits", withTheme("<Note>&#99999999999999999999;</Note>")},
        {"reference to a control character in an entity value",
         withTheme("", kDeclaration, "<!DOCTYPE Configuration [<!ENTITY e \"&#2;\">]>")},
        // References.
        {"character reference without digits", withTheme("<Note>&#x;</Note>")},
        {"character reference with a letter", withTheme("<Note>&#12a;</Note>")},
        {"bare ampersand in text", withTheme("<Note>salt & pepper</Note>")},
        {"bare ampersand in an attribute", withTheme("<Note a=\"salt & pepper\"/>")},
        {"undeclared entity", withTheme("<Note>&nbsp;</Note>")},
        {"undeclared entity beside a declared one",
         withTheme("<Note>&e;&f;</Note>", kDeclaration,
                   "<!DOCTYPE Configuration [<!ENTITY e \"x\">]>")},
        {"undeclared entity in a standalone file with an external subset",
         withTheme("<Note>&nbsp;</Note>",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>",
                   "<!DOCTYPE Configuration SYSTEM \"c.dtd\">")},
        // Markup where it may not be.
        {"comment ending in three hyphens", withTheme("<!-- a --->")},
        {"less-than in an attribute value", withTheme("<Note a=\"a<b\"/>")},
        {"less-than in an attribute's default value",
         withTheme("", kDeclaration, "<!DOCTYPE Configuration [<!ATTLIST Note a CDATA \"<\">]>")},
        {"CDATA end in text", withTheme("<Note>a]]>b</Note>")},
        {"attributes without a blank between", withTheme("<Note a=\"1\"b=\"2\"/>")},
        // Names.
        {"element name starting with a middle dot", withTheme("<\xC2\xB7Note/>")},
        {"element name with a multiplication sign", withTheme("<No\xC3\x97te/>")},
        {"attribute name with a zero-width space", withTheme("<Note a\xE2\x80\x8B=\"1\"/>")},
        {"processing instruction named xml", withTheme("<?xml version=\"1.0\"?>")},
        {"processing instruction named XmL", withTheme("<?XmL x?>")},
        {"processing instruction target running into its text", withTheme("<?pi&?>")},
        // The document's shape.
        {"second root element", withTheme("") + "<Other/>\r\n"},
        {"text after the root", withTheme("") + "junk\r\n"},
        {"document type after the root", withTheme("") + "<!DOCTYPE Configuration>\r\n"},
        {"two document types",
         withTheme("", kDeclaration, "<!DOCTYPE Configuration><!DOCTYPE Configuration>")},
        {"blank line before the declaration", "\r\n" + withTheme("")},
        {"declaration of version 2.0", withTheme("", "<?xml version=\"2.0\"?>")},
        {"declaration without a version", withTheme("", "<?xml encoding=\"UTF-8\"?>")},
        {"declaration with standalone before encoding",
         withTheme("", "<?xml version=\"1.0\" standalone=\"no\" encoding=\"UTF-8\"?>")},
        {"declaration with standalone maybe",
         withTheme("", "<?xml version=\"1.0\" standalone=\"maybe\"?>")},
        {"declaration with another attribute",
         withTheme("", "<?xml version=\"1.0\" colour=\"pink\"?>")},
        {"encoding with a digit too many",
         withTheme("", "<?xml version=\"1.0\" encoding=\"UTF-81\"?>")},
        {"UTF-16 declared in single bytes",
         withTheme("", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>")},
        // Internal subsets that no parser reads, written back as unreadable before.
        {"entity declaration with junk after its value",
         withTheme("", kDeclaration, "<!DOCTYPE Configuration [<!ENTITY a \"b\" junk>]>")},
        {"billion laughs", withTheme("<Note>&lol9;</Note>", kDeclaration, billionLaughs())},
        // The checks apply to the decoded text, whatever the file's encoding.
        {"windows-1252 file with a control character",
         withTheme("<Note>\xE9\x01</Note>",
                   "<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"no\"?>")},
        {"UTF-16 file with a raw noncharacter",
         utf16le(withTheme("<Note>\xEF\xBF\xBE</Note>",
                           "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>"))},
        {"UTF-16 file with two hyphens in a comment",
         utf16le(withTheme("<!-- a -- z -->",
                           "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>"))},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (xmllint) {
            writeFile(file, r.bytes);
            EXPECT_FALSE(xmllintAccepts(file)) << "a conforming parser takes it: no fault";
        }
        expectKeptAsideAndReplaced(r.bytes);
    }
}

// A settings file has no use for declarations: whatever an internal subset holds, it is kept
// aside, even where a parser would take it, as hardened readers do. What it declares would
// change the meaning of the rest (an entity, a default value) in ways the program neither
// applies nor could write back. A byte-order mark that says another encoding than the
// declaration leaves the file's meaning open too.
TEST_F(XmlConformance, InternalSubsetsAndContradictoryMarksAreKeptAsideWhatEverTheyHold)
{
    const Row rows[] = {
        {"empty internal subset", withTheme("", kDeclaration, "<!DOCTYPE Configuration []>")},
        {"internal subset after an external one",
         withTheme("", kDeclaration, "<!DOCTYPE Configuration SYSTEM \"c.dtd\" [ ]>")},
        {"comment and instruction in the subset",
         withTheme("", kDeclaration, "<!DOCTYPE Configuration [<!-- c --><?pi x?>]>")},
        {"element declaration",
         withTheme("", kDeclaration, "<!DOCTYPE Configuration [<!ELEMENT Configuration ANY>]>")},
        {"declared entity, used",
         withTheme("<Note>&e;</Note>", kDeclaration,
                   "<!DOCTYPE Configuration [<!ENTITY e \"&#x41;&lt;\">]>")},
        {"default attribute value",
         withTheme("<Note/>", kDeclaration,
                   "<!DOCTYPE Configuration [<!ATTLIST Note a CDATA \"x\">]>")},
        {"UTF-8 mark, Latin-1 declared",
         "\xEF\xBB\xBF" + withTheme("", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")},
        {"UTF-16 mark, UTF-8 declared",
         utf16le(withTheme("", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        expectKeptAsideAndReplaced(r.bytes);
    }
}

TEST_F(XmlConformance, OddButConformingFilesAreStillReadAndWrittenBackParseable)
{
    const Row rows[] = {
        {"hyphens in a comment, not two together", withTheme("<!-- a-b - c -->")},
        {"empty comment", withTheme("<!---->")},
        {"processing instructions named like xml but longer and without text",
         withTheme("<?xml-stylesheet href=\"a.css\"?><?xmlfoo?><?pi?>")},
        {"C1 control and DEL, which XML 1.0 allows", withTheme("<Note>\xC2\x85\x7F</Note>")},
        {"greater-than and brackets in text and attributes",
         withTheme("<Note a=\">]]>\">]]&gt; ]] ></Note>")},
        {"references to the edges of the allowed characters",
         withTheme("<Note a=\"&#9;&#60;&#xD;\">&#x10FFFF;&#xFFFD;&#xE000;&#xD7FF;&#x20;</Note>")},
        {"predefined entities everywhere",
         withTheme("<Note a='&lt;&gt;&amp;&apos;&quot;'>&lt;&gt;&amp;&apos;&quot;</Note>")},
        {"attributes differing only in case", withTheme("<Note a=\"1\" A=\"2\"/>")},
        {"names beyond ASCII", withTheme("<Caf\xC3\xA9\xC2\xB7_-.9 \xE6\x97\xA5=\"1\"/>")},
        {"blanks inside tags", withTheme("<Note\r\n a = '1'\t></Note >")},
        {"document type without an internal subset",
         withTheme("", kDeclaration, "<!DOCTYPE Configuration SYSTEM \"c.dtd\">\r\n")},
        {"undeclared entity with an external subset",
         withTheme("<Note>&nbsp;</Note>", kDeclaration,
                   "<!DOCTYPE Configuration PUBLIC \"-//Ov//EN\" \"c.dtd\">")},
        {"declaration in single quotes without encoding",
         withTheme("", "<?xml version='1.0' standalone='yes'?>")},
        {"declaration of version 1.1", withTheme("", "<?xml version=\"1.1\"?>")},
        {"no declaration", withTheme("", "")},
        {"misc after the root", withTheme("") + "<!-- end --><?pi end?>\r\n"},
        {"UTF-16 file", utf16le(withTheme("<Note>\xC3\xA9</Note>",
                                          "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"))},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        writeFile(file, r.bytes);
        if (xmllint) {
            EXPECT_TRUE(xmllintAccepts(file)) << "a conforming parser refuses it";
        }
        SettingsFile f(file);
        ASSERT_EQ(f.load(), LoadStatus::Loaded);
        EXPECT_EQ(f.value("Form1\\Theme"), "Pink");
        EXPECT_EQ(checkRoundTrip(r.bytes), "");
        f.setValue("Form1\\Theme", "Sky");
        ASSERT_EQ(f.save(), SaveStatus::Saved);
        EXPECT_FALSE(fs::exists(dir / "Ovalith.xml.bad"));
        if (xmllint) {
            EXPECT_TRUE(xmllintAccepts(file)) << readFile(file);
        }
    }
}

// What a conforming parser reads from the file is what it reads from the file written back:
// line ends are one line feed, literal blanks in an attribute value a space, a referenced
// character that very character, and a reference to an entity of the external subset stays one.
TEST_F(XmlConformance, TextAndAttributeValuesAreWrittenBackWithTheMeaningTheyWereReadWith)
{
    struct Case
    {
        const char* name;
        std::string in;  // inside the root element
        std::string out; // inside the root element, as written back
    };
    const Case cases[] = {
        {"literal tab, line feed, CR LF and CR in an attribute are spaces",
         "<A b=\"1\t2\n3\r\n4\r5\"/>", "<A b=\"1 2 3 4 5\"/>"},
        {"referenced tab, line feed and CR in an attribute stay themselves",
         "<A b='&#9;&#10;&#13;&#x9;'/>", "<A b=\"&#x09;&#x0A;&#x0D;&#x09;\"/>"},
        {"a referenced CR in text stays one", "<A>a&#13;b</A>", "<A>a&#x0D;b</A>"},
        {"referenced CR and line feed in text stay both", "<A>a&#13;&#10;b&#xD;\n</A>",
         "<A>a&#x0D;\r\nb&#x0D;\r\n</A>"},
        {"CR LF, line feed and a lone CR in text are one line break each",
         "<A>a\r\nb\nc\rd\r\r\ne</A>", "<A>a\r\nb\r\nc\r\nd\r\n\r\ne</A>"},
        {"line breaks in comments, CDATA and instructions",
         "<!--a\nb\rc--><A><![CDATA[d\ne\rf]]><?p g\nh\ri?></A>",
         "<!--a\r\nb\r\nc--><A><![CDATA[d\r\ne\r\nf]]><?p g\r\nh\r\ni?></A>"},
        {"references to an entity of the external subset, in text and attribute",
         "<A b=\"x&e;y\">&e;&amp;e;</A>", "<A b=\"x&e;y\">&e;&amp;e;</A>"},
    };
    // The external subset declares e, so that xmllint reads what the reference stands for.
    writeFile(dir / "c.dtd", "<!ENTITY e \"[&#13;e&#9;]\">");
    const std::string head =
        kDeclaration + "\r\n<!DOCTYPE Configuration SYSTEM \"c.dtd\">\r\n" + "<Configuration>";
    const std::string tail = "</Configuration>\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsDocument doc;
        ASSERT_TRUE(doc.parse(head + c.in + tail));
        const std::string out = doc.serialize();
        EXPECT_EQ(out, head + c.out + tail);
        EXPECT_EQ(checkRoundTrip(out), "");
        if (xmllint) {
            writeFile(dir / "in.xml", head + c.in + tail);
            writeFile(dir / "out.xml", out);
            const std::optional<std::string> before = xmllintCanonical(dir / "in.xml");
            ASSERT_TRUE(before.has_value());
            EXPECT_EQ(xmllintCanonical(dir / "out.xml"), before);
        }
    }

    // The program reads the same meaning, and an item holding a reference reads it as written.
    SettingsDocument doc;
    ASSERT_TRUE(doc.parse(head + "<A>a&#13;\r\nb\rc</A><B>&e;</B>" + tail));
    EXPECT_EQ(doc.value("A"), "a\r\nb\nc");
    EXPECT_EQ(doc.value("B"), "&e;");
}

TEST_F(XmlConformance, AFileReadInUtf32IsWrittenBackInUtf8ThatOtherToolsRead)
{
    const std::string bytes =
        utf32le(withTheme("<Note>\xC3\xA9</Note>", "<?xml version=\"1.0\" encoding=\"UTF-32\"?>"));
    writeFile(file, bytes);
    SettingsFile f(file);
    ASSERT_EQ(f.load(), LoadStatus::Loaded);
    EXPECT_EQ(f.value("Form1\\Theme"), "Pink");
    f.setValue("Form1\\Theme", "Sky");
    ASSERT_EQ(f.save(), SaveStatus::Saved);
    const std::string written = readFile(file);
    EXPECT_TRUE(written.starts_with(kDeclaration)) << written;
    EXPECT_NE(written.find("<Note>&#xE9;</Note>"), std::string::npos) << written;
    if (xmllint) {
        EXPECT_TRUE(xmllintAccepts(file)) << written;
    }
    SettingsFile next(file);
    ASSERT_EQ(next.load(), LoadStatus::Loaded);
    EXPECT_EQ(next.value("Form1\\Theme"), "Sky");
}

TEST(XmlConformanceFault, NamesTheFirstFaultAndTakesHostileInputInOnePass)
{
    EXPECT_EQ(xmlConformanceFault("<!DOCTYPE a []><a/>", kMaxDepth), kInternalSubsetFault);
    EXPECT_EQ(xmlConformanceFault("<!DOCTYPE a SYSTEM 'a.dtd'><a>&e;</a>", kMaxDepth), "");
    EXPECT_EQ(xmlConformanceFault("<a>&e;</a>", kMaxDepth), "a reference to an undeclared entity");
    EXPECT_EQ(xmlConformanceFault("<Configuration/>", kMaxDepth), "");
    EXPECT_EQ(xmlConformanceFault("<a><!-- -- --></a>", kMaxDepth), "\"--\" inside a comment");
    EXPECT_EQ(xmlConformanceFault("<a b='1' b='2'/>", kMaxDepth), "an attribute given twice");
    // Deeper than the limit is refused without holding a name per level.
    EXPECT_EQ(xmlConformanceFault("<a><a><a></a></a></a>", 2), "elements nested too deep");
    EXPECT_EQ(xmlConformanceFault("<a><a></a></a>", 2), "");

    // Many attributes, each once, and many references: read in one pass.
    std::string many = "<a";
    for (int k = 0; k < 300'000; ++k) {
        many += " a" + std::to_string(k) + "=''";
    }
    many += ">";
    for (int k = 0; k < 300'000; ++k) {
        many += "&#x41;";
    }
    many += "</a>";
    EXPECT_EQ(xmlConformanceFault(many, kMaxDepth), "");
    EXPECT_EQ(xmlConformanceFault(many + " ", kMaxDepth), "");
    EXPECT_EQ(xmlConformanceFault("<a a0=''" + many.substr(2), kMaxDepth),
              "an attribute given twice");
}

} // namespace
