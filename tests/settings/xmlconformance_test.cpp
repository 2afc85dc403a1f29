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

bool haveXmllint()
{
#ifdef _WIN32
    return false;
#else
    return std::system("xmllint --version >/dev/null 2>&1") == 0;
#endif
}

// True when a conforming parser takes the file.
bool xmllintAccepts(const fs::path& file)
{
    const std::string command = "xmllint --noout '" + file.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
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
        for (const auto& e : fs::directory_iterator(dir)) {
            fs::remove(e.path());
        }
        writeFile(file, r.bytes);
        if (xmllint) {
            EXPECT_FALSE(xmllintAccepts(file)) << "a conforming parser takes it: no fault";
        }

        SettingsFile f(file);
        EXPECT_EQ(f.load(), LoadStatus::Malformed);
        EXPECT_EQ(f.value("Form1\\Theme"), std::nullopt) << "defaults, not the file's theme";
        EXPECT_EQ(readFile(file), r.bytes) << "nothing touched before the end of the run";
        f.setValue("Form1\\FormVersion", "0");
        ASSERT_EQ(f.save(), SaveStatus::Saved);
        EXPECT_EQ(readFile(dir / "Ovalith.xml.bad"), r.bytes);
        if (xmllint) {
            EXPECT_TRUE(xmllintAccepts(file)) << readFile(file);
        }
        SettingsFile next(file);
        EXPECT_EQ(next.load(), LoadStatus::Loaded);
        EXPECT_EQ(next.value("Form1\\FormVersion"), "0");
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
        {"declared entity", withTheme("<Note>&e;</Note>", kDeclaration,
                                      "<!DOCTYPE Configuration [\r\n"
                                      "  <!ENTITY e \"&#x41;&lt;\">\r\n"
                                      "  <!ENTITY f SYSTEM \"a&b.xml\">\r\n"
                                      "  <!ATTLIST Note a CDATA \"x&amp;y\">\r\n"
                                      "  <!ELEMENT Configuration ANY>\r\n"
                                      "  <!-- subset -->\r\n  <?pi in subset?>\r\n]>\r\n")},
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

TEST(XmlConformanceFault, NamesTheFirstFaultAndTakesHostileInputInOnePass)
{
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
