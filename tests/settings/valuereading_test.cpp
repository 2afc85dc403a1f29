// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "settings/valuereading.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace settings;
using namespace std::string_literals;

// Pins how setting text is read as booleans and whole numbers: tables pair a text with its
// expected value, and the try form is checked for keeping failure apart as nullopt.
TEST(BooleanReading, WordsInAnyCaseThenNumbersElseFalse)
{
    struct Row
    {
        const char* text;
        bool value;
    };
    // Words must match whole, so "yess" is false. A whole number is true unless zero: "-3" is
    // true, "000" false, and "1.0" and "0x1" count as no number.
    const Row rows[] = {
        {"TRUE", true}, {"true", true},   {"Yes", true},  {"yes", true},   {"Y", true},
        {"y", true},    {"FALSE", false}, {"no", false},  {"N", false},    {"n", false},
        {"1", true},    {"0", false},     {"-3", true},   {"000", false},  {"12", true},
        {"", false},    {"maybe", false}, {"1.0", false}, {"yess", false}, {"0x1", false},
    };
    for (const Row& r : rows) {
        // The s suffix makes a std::string, so + joins text instead of adding pointers; the quotes
        // keep an empty row visible.
        SCOPED_TRACE("\""s + r.text + "\"");
        EXPECT_EQ(readBoolean(r.text), r.value);
    }
}

TEST(WholeNumberReading, NoNumberReadsAsMinusOne)
{
    struct Row
    {
        const char* text;
        int value;
    };
    // One past either int limit gives -1, neither wrapped nor clamped.
    const Row rows[] = {
        {"0", 0},
        {"42", 42},
        {"-1", -1},
        {"+7", 7},
        {" 12 ", 12},
        {"", -1},
        {"abc", -1},
        {"12a", -1},
        {"1.5", -1},
        {"1,2", -1},
        {"-", -1},
        {"2147483647", INT_MAX},
        {"2147483648", -1},
        {"-2147483648", INT_MIN},
        {"-2147483649", -1},
        {"99999999999999999999", -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("\""s + r.text + "\"");
        EXPECT_EQ(readWholeNumber(r.text), r.value);
    }
}

TEST(WholeNumberReading, TheTryFormTellsMinusOneFromNoNumber)
{
    // Passes only if the optional holds a value; an empty one never equals -1.
    EXPECT_EQ(tryReadWholeNumber("-1"), -1);
    EXPECT_EQ(tryReadWholeNumber("\t12\r\n"), 12) << "line ends are blanks in a file";
    EXPECT_EQ(tryReadWholeNumber("x"), std::nullopt);
    EXPECT_EQ(tryReadWholeNumber(""), std::nullopt);
}
