// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "settings/xmlwriter.h"

#include <gtest/gtest.h>

#include <string>

using namespace settings;

// Feeds encodeValue a table of UTF-8 inputs and compares the exact text it returns, so the choice
// of named entity, two-digit or four-digit hexadecimal reference, and the case of the digits all
// count.
TEST(ValueText, EncodesEachCharacterByItsRule)
{
    struct Row
    {
        const char* name;
        std::string in;
        std::string out;
    };
    // The last input is split into two literals because a hexadecimal escape takes in all hex
    // digits after it: "\xFFb" would be one oversized escape, not a byte and a letter.
    const Row rows[] = {
        {"plain text stays", "Light Green", "Light Green"},
        {"five markup characters", "\"&'<>", "&quot;&amp;&apos;&lt;&gt;"},
        {"tab stays, line feed as CR LF, carriage return as a reference", "a\tb\nc\rd",
         "a\tb\r\nc&#x0D;d"},
        {"127 stays", "\x7F", "\x7F"},
        {"other control characters", "\x01\x1F", "&#x01;&#x1F;"},
        {"128 to 255 with two digits", "\xC2\x80\xC3\xA9\xC3\xBF", "&#x80;&#xE9;&#xFF;"},
        {"above 255 with four upper-case digits", "\xE2\x82\xAC\xEF\xBF\xBF", "&#x20AC;&#xFFFF;"},
        {"beyond 16 bits as one reference", "\xF0\x9F\x98\x80", "&#x1F600;"},
        {"a reference the reader could not expand, as it was read", "\xEF\xBF\xBFnbsp;x",
         "&nbsp;x"},
        {"U+FFFF without an entity name after it", "\xEF\xBF\xBF x;", "&#xFFFF; x;"},
        {"bytes that are not UTF-8",
         "a\xFF"
         "b\xC3",
         "a&#xFFFD;b&#xFFFD;"},
    };
    for (const Row& r : rows) {
        // Names the row in a failure, as one loop checks them all.
        SCOPED_TRACE(r.name);
        EXPECT_EQ(encodeValue(r.in), r.out);
    }
}
