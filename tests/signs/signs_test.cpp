// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "signs/calcsigns.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

namespace {

using calendar::Date;
using calendar::Days;
using calendar::encodeDate;
using signs::CalcSigns;
using signs::chineseNewYear;
using signs::chineseYearName;
using signs::kFirstChineseYear;
using signs::kLastChineseYear;
using signs::MonthDay;

// The cycle's naming rule, written out again so the generated names are checked, not restated.
std::string ruleName(std::int64_t year)
{
    // Indexed by the parity of the year's last digit: even years are Yang, odd ones Yin.
    static const std::array<std::string, 2> polarity = {"Yang", "Yin"};
    // An element holds for two years running, so the last digit is halved to find it: 0 and 1 give
    // Metal, 2 and 3 Water, 8 and 9 Earth.
    static const std::array<std::string, 5> elements = {"Metal", "Water", "Wood", "Fire", "Earth"};
    // The list starts at Monkey because a year divisible by 12 is a Monkey year: 1920 is 12 times
    // 160.
    static const std::array<std::string, 12> animals = {"Monkey", "Rooster", "Dog",   "Pig",
                                                        "Rat",    "Ox",      "Tiger", "Rabbit",
                                                        "Dragon", "Snake",   "Horse", "Goat"};
    // In C++ the remainder takes the sign of the dividend, so a negative year would index outside
    // the arrays. For year -1, -1 % 10 is -1, adding 10 gives 9, and the last % 10 keeps it; for a
    // positive year that last step takes the added 10 off again.
    const auto digit = static_cast<std::size_t>(((year % 10) + 10) % 10);
    const auto animal = static_cast<std::size_t>(((year % 12) + 12) % 12);
    // For 1984 the digit is 4 and the animal index 1984 % 12 = 4, which gives polarity 0, element
    // 2 and animal 4: "Yang Wood Rat".
    return polarity[digit % 2] + " " + elements[digit / 2] + " " + animals[animal];
}

struct DateSign
{
    // Ends up in the generated test's name, so it must be unique within its instantiation and hold
    // only letters, digits and underscores.
    const char* name;
    std::int64_t year;
    unsigned month;
    unsigned day;
    const char* zodiac;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DateSign. Without it a failing row would be printed as raw bytes.
void PrintTo(const DateSign& row, std::ostream* os)
{
    *os << row.name;
}

// Empty, as it only binds the row type to the TEST_P below; both zodiac instantiations share that
// one body.
class ZodiacTest : public ::testing::TestWithParam<DateSign>
{};

TEST_P(ZodiacTest, Sign)
{
    const DateSign& row = GetParam();
    EXPECT_EQ(CalcSigns(encodeDate(row.year, row.month, row.day)).zodiac, row.zodiac);
}

// The dates come in pairs, the last day of one sign and the first of the next, so a limit that is
// off by one day fails on one side. Capricorn runs over the new year and is therefore checked at
// both ends of the calendar: from December 23 to 31, and from January 1 to 20. February 29 needs a
// leap year, hence 2012.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, ZodiacTest,
    ::testing::Values(
        DateSign{"Jan20", 2013, 1, 20, "Capricorn"}, DateSign{"Jan21", 2013, 1, 21, "Aquarius"},
        DateSign{"Feb19", 2013, 2, 19, "Aquarius"}, DateSign{"Feb20", 2013, 2, 20, "Pisces"},
        DateSign{"Feb29", 2012, 2, 29, "Pisces"}, DateSign{"Mar20", 2013, 3, 20, "Pisces"},
        DateSign{"Mar21", 2013, 3, 21, "Aries"}, DateSign{"Apr20", 2013, 4, 20, "Aries"},
        DateSign{"Apr21", 2013, 4, 21, "Taurus"}, DateSign{"May21", 2013, 5, 21, "Taurus"},
        DateSign{"May22", 2013, 5, 22, "Gemini"}, DateSign{"Jun21", 2013, 6, 21, "Gemini"},
        DateSign{"Jun22", 2013, 6, 22, "Cancer"}, DateSign{"Jul23", 2013, 7, 23, "Cancer"},
        DateSign{"Jul24", 2013, 7, 24, "Leo"}, DateSign{"Aug23", 2013, 8, 23, "Leo"},
        DateSign{"Aug24", 2013, 8, 24, "Virgo"}, DateSign{"Sep23", 2013, 9, 23, "Virgo"},
        DateSign{"Sep24", 2013, 9, 24, "Libra"}, DateSign{"Oct23", 2013, 10, 23, "Libra"},
        DateSign{"Oct24", 2013, 10, 24, "Scorpio"}, DateSign{"Nov22", 2013, 11, 22, "Scorpio"},
        DateSign{"Nov23", 2013, 11, 23, "Sagittarius"},
        DateSign{"Dec22", 2013, 12, 22, "Sagittarius"},
        DateSign{"Dec23", 2013, 12, 23, "Capricorn"}, DateSign{"Dec31", 2013, 12, 31, "Capricorn"},
        DateSign{"Jan1", 2014, 1, 1, "Capricorn"}),
    [](const auto& row) { return std::string(row.param.name); });

// Outside the Chinese table the zodiac is still set.
INSTANTIATE_TEST_SUITE_P(FarYears, ZodiacTest,
                         ::testing::Values(DateSign{"Dec31_1880", 1880, 12, 31, "Capricorn"},
                                           DateSign{"Jan1_2044", 2044, 1, 1, "Capricorn"},
                                           DateSign{"Mar2_2044", 2044, 3, 2, "Pisces"},
                                           DateSign{"YearMillions", 11761234, 12, 11,
                                                    "Sagittarius"},
                                           DateSign{"NegativeYear", -11757208, 11, 3, "Scorpio"},
                                           DateSign{"Feb29_YearMinus4", -4, 2, 29, "Pisces"}),
                         [](const auto& row) { return std::string(row.param.name); });

struct ChineseRow
{
    const char* name;
    std::int64_t year;
    unsigned month;
    unsigned day;
    // std::nullopt is an expectation too: the date lies outside the years of the table, and no
    // name may be given.
    std::optional<std::string_view> chineseYear;
};

// Does for ChineseRow what the overload above does for DateSign.
void PrintTo(const ChineseRow& row, std::ostream* os)
{
    *os << row.name;
}

class ChineseYearTest : public ::testing::TestWithParam<ChineseRow>
{};

// Both sides compare as optionals, so a name where none is expected fails just as a missing or
// different name does.
TEST_P(ChineseYearTest, Name)
{
    const ChineseRow& row = GetParam();
    EXPECT_EQ(CalcSigns(encodeDate(row.year, row.month, row.day)).chineseYear, row.chineseYear);
}

// Written by hand from the stated dates, so the table's entries are checked as well.
INSTANTIATE_TEST_SUITE_P(
    Anchors, ChineseYearTest,
    ::testing::Values(ChineseRow{"Jan29_1881", 1881, 1, 29, "Yang Metal Dragon"},
                      ChineseRow{"Jan30_1881", 1881, 1, 30, "Yin Metal Snake"},
                      ChineseRow{"Jan1_1881", 1881, 1, 1, "Yang Metal Dragon"},
                      ChineseRow{"Jan20_1890", 1890, 1, 20, "Yin Earth Ox"},
                      ChineseRow{"Jan21_1890", 1890, 1, 21, "Yang Metal Tiger"},
                      ChineseRow{"Feb19_1920", 1920, 2, 19, "Yin Earth Goat"},
                      ChineseRow{"Feb20_1920", 1920, 2, 20, "Yang Metal Monkey"},
                      ChineseRow{"Jan24_1925", 1925, 1, 24, "Yang Wood Rat"},
                      ChineseRow{"Jan25_1925", 1925, 1, 25, "Yin Wood Ox"},
                      ChineseRow{"Jan31_1919", 1919, 1, 31, "Yang Earth Horse"},
                      ChineseRow{"Feb1_1919", 1919, 2, 1, "Yin Earth Goat"},
                      ChineseRow{"Jan31_2003", 2003, 1, 31, "Yang Water Horse"},
                      ChineseRow{"Feb1_2003", 2003, 2, 1, "Yin Water Goat"},
                      ChineseRow{"Jan31_2022", 2022, 1, 31, "Yin Metal Ox"},
                      ChineseRow{"Feb1_2022", 2022, 2, 1, "Yang Water Tiger"},
                      ChineseRow{"Jan31_2041", 2041, 1, 31, "Yang Metal Monkey"},
                      ChineseRow{"Feb1_2041", 2041, 2, 1, "Yin Metal Rooster"},
                      ChineseRow{"Mar1_2013", 2013, 3, 1, "Yin Water Snake"},
                      ChineseRow{"Feb9_2043", 2043, 2, 9, "Yang Water Dog"},
                      ChineseRow{"Feb10_2043", 2043, 2, 10, "Yin Water Pig"},
                      ChineseRow{"Dec31_2043", 2043, 12, 31, "Yin Water Pig"},
                      ChineseRow{"Dec31_1880", 1880, 12, 31, std::nullopt},
                      ChineseRow{"Jan1_2044", 2044, 1, 1, std::nullopt},
                      ChineseRow{"Mar2_2044", 2044, 3, 2, std::nullopt},
                      ChineseRow{"YearMillions", 11761234, 12, 11, std::nullopt},
                      ChineseRow{"NegativeYear", -11757208, 11, 3, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// These three Chinese years show their regular names on both sides of the Gregorian new year
// (no misspelt or double-spaced variants).
INSTANTIATE_TEST_SUITE_P(
    RegularNamesThroughout, ChineseYearTest,
    ::testing::Values(ChineseRow{"Feb13_1953", 1953, 2, 13, "Yang Water Dragon"},
                      ChineseRow{"Feb14_1953", 1953, 2, 14, "Yin Water Snake"},
                      ChineseRow{"Dec31_1953", 1953, 12, 31, "Yin Water Snake"},
                      ChineseRow{"Jan1_1954", 1954, 1, 1, "Yin Water Snake"},
                      ChineseRow{"Feb2_1954", 1954, 2, 2, "Yin Water Snake"},
                      ChineseRow{"Feb3_1954", 1954, 2, 3, "Yang Wood Horse"},
                      ChineseRow{"Feb8_1967", 1967, 2, 8, "Yang Fire Horse"},
                      ChineseRow{"Feb9_1967", 1967, 2, 9, "Yin Fire Goat"},
                      ChineseRow{"Dec31_1967", 1967, 12, 31, "Yin Fire Goat"},
                      ChineseRow{"Jan29_1968", 1968, 1, 29, "Yin Fire Goat"},
                      ChineseRow{"Jan30_1968", 1968, 1, 30, "Yang Earth Monkey"},
                      ChineseRow{"Feb17_1969", 1969, 2, 17, "Yin Earth Rooster"},
                      ChineseRow{"Dec31_1969", 1969, 12, 31, "Yin Earth Rooster"},
                      ChineseRow{"Feb5_1970", 1970, 2, 5, "Yin Earth Rooster"},
                      ChineseRow{"Feb6_1970", 1970, 2, 6, "Yang Metal Dog"}),
    [](const auto& row) { return std::string(row.param.name); });

// Fixed names come first, since a mistake shared by chineseYearName and ruleName would pass the
// comparisons that follow.
TEST(ChineseYearName, FollowsTheNamingRule)
{
    EXPECT_EQ(chineseYearName(1880), "Yang Metal Dragon");
    EXPECT_EQ(chineseYearName(1881), "Yin Metal Snake");
    EXPECT_EQ(chineseYearName(1984), "Yang Wood Rat");
    EXPECT_EQ(chineseYearName(2043), "Yin Water Pig");
    std::set<std::string_view> distinct;
    // These 4201 years are 70 full cycles of 60 and one year more, and they cross zero, where
    // remainders change sign. ASSERT_EQ stops at the first mismatch, which would otherwise repeat
    // through the cycles.
    for (std::int64_t year = -1200; year <= 3000; ++year) {
        ASSERT_EQ(chineseYearName(year), ruleName(year)) << "year " << year;
        // The set holds views and not copies, so the text behind them has to live until the size
        // is read below. Views compare by content, so equal names count once.
        distinct.insert(chineseYearName(year));
    }
    // Ten digits and twelve animals would make 120 pairs, but both remainders have the parity of
    // the year, so only half occur; 60 is also the least common multiple of 10 and 12.
    EXPECT_EQ(distinct.size(), 60u);
    // Years far beyond the loop, on both sides of zero. The 1 is widened before the shift because
    // shifting a 32-bit int by 50 is undefined. 2^50 leaves 4 in both remainders, so it is a Yang
    // Wood Rat year, while -2^50 gives 6 and 8, Yang Fire Dragon.
    for (const std::int64_t year : {std::int64_t{-11757208}, std::int64_t{11761234},
                                    std::int64_t{1} << 50, -(std::int64_t{1} << 50)})
        EXPECT_EQ(chineseYearName(year), ruleName(year)) << "year " << year;
}

// Checks the table by properties that its dates must have together, which can expose a wrong entry
// that no anchor date names.
TEST(ChineseNewYearTable, ShapeOfTheTable)
{
    // One year past either end gives no date at all, rather than that of the nearest entry.
    EXPECT_EQ(chineseNewYear(kFirstChineseYear - 1), std::nullopt);
    EXPECT_EQ(chineseNewYear(kLastChineseYear + 1), std::nullopt);
    EXPECT_EQ(chineseNewYear(1881), (MonthDay{1, 30}));
    EXPECT_EQ(chineseNewYear(2043), (MonthDay{2, 10}));

    int january = 0;
    int february = 0;
    std::set<std::int64_t> firstOfFebruary;
    // Empty on the first pass, as the first year has no earlier new year to measure from.
    std::optional<Date> previous;
    for (std::int64_t year = kFirstChineseYear; year <= kLastChineseYear; ++year) {
        SCOPED_TRACE("year " + std::to_string(year));
        const std::optional<MonthDay> newYear = chineseNewYear(year);
        // Has to be an ASSERT, because the value is dereferenced right after it.
        ASSERT_TRUE(newYear.has_value());
        const Date date = encodeDate(year, newYear->month, newYear->day);
        // Both limits are inclusive and are reached: 1890 begins on January 21 and 1920 on
        // February 20.
        EXPECT_GE(date, encodeDate(year, 1, 21));
        EXPECT_LE(date, encodeDate(year, 2, 20));
        (newYear->month == 1 ? january : february) += 1;
        if (*newYear == MonthDay{2, 1})
            firstOfFebruary.insert(year);
        // A lunar year has 12 or 13 months: 353-355 or 383-385 days. A mistyped date rarely fits.
        if (previous) {
            // Measures the lunar year that began at the previous entry. From February 14, 1953 to
            // February 3, 1954 is 354 days, a year of 12 months; from January 30, 1968 to February
            // 17, 1969 is 384, one of 13.
            const std::int64_t length = (date - *previous).count();
            EXPECT_TRUE((length >= 353 && length <= 355) || (length >= 383 && length <= 385))
                << "the year before lasts " << length << " days";
        }
        // Must come after the length check, which would otherwise measure a date against itself.
        previous = date;
    }
    // The two counts add up to 163, the number of years from 1881 to 2043 inclusive.
    EXPECT_EQ(january, 59);
    EXPECT_EQ(february, 104);
    EXPECT_EQ(firstOfFebruary, (std::set<std::int64_t>{1919, 2003, 2022, 2041}));
}

// Around every new year of the table, and at both ends of each Gregorian year.
TEST(ChineseNewYearTable, EveryYearTurnsOnItsNewYearDay)
{
    for (std::int64_t year = kFirstChineseYear; year <= kLastChineseYear; ++year) {
        SCOPED_TRACE("year " + std::to_string(year));
        const std::optional<MonthDay> newYear = chineseNewYear(year);
        ASSERT_TRUE(newYear.has_value());
        const Date day = encodeDate(year, newYear->month, newYear->day);
        // Taken from ruleName so that the expected text does not depend on chineseYearName. For
        // 1881 this is the name of 1880, a year that has no entry of its own but still names the
        // days before January 30, 1881.
        const std::string before = ruleName(year - 1);
        const std::string after = ruleName(year);
        // January 1 belongs to the previous Chinese year throughout, since no new year in the
        // table comes before January 21.
        EXPECT_EQ(CalcSigns(encodeDate(year, 1, 1)).chineseYear, before);
        // Subtracting on the date rather than on the day number carries over the month: for 2003
        // the day before February 1 is January 31.
        EXPECT_EQ(CalcSigns(day - Days{1}).chineseYear, before);
        EXPECT_EQ(CalcSigns(day).chineseYear, after);
        EXPECT_EQ(CalcSigns(encodeDate(year, 12, 31)).chineseYear, after);
    }
}

} // namespace
