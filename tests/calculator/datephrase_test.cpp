// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calculator/datephrase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using calculator::datePhrase;
using calculator::DaySuffix;
using calculator::MonthName;
using calculator::SeasonName;
using calendar::encodeDate;

// The expected suffix is worked out in the loop from the day itself, so the function is compared
// with a second, longhand statement of the rule and not with a copied table.
TEST(DaySuffix, EveryDayOfTheMonthAndBeyond)
{
    // Starting at 0 and running on to 40 takes in numbers that no month has. Day 32 ends in 2 like
    // 22 but must still give "th", which a rule based on the last digit alone would get wrong.
    for (unsigned day = 0; day <= 40; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        std::string_view expected = "th";
        if (day == 1 || day == 21 || day == 31)
            expected = "st";
        else if (day == 2 || day == 22)
            expected = "nd";
        else if (day == 3 || day == 23)
            expected = "rd";
        EXPECT_EQ(DaySuffix(static_cast<std::uint16_t>(day)), expected);
    }
    // Teens and their hundreds never take st/nd/rd; nor does anything outside 1..31.
    for (const unsigned day : {11u, 12u, 13u, 101u, 102u, 103u, 111u, 121u, 65535u})
        EXPECT_EQ(DaySuffix(static_cast<std::uint16_t>(day)), "th") << "day " << day;
}

TEST(MonthName, NamesAndUnknownNumbers)
{
    // The array counts from 0 and months count from 1, hence the month - 1u below: month 12 reads
    // names[11].
    const std::array<std::string_view, 12> names = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    for (std::uint16_t month = 1; month <= 12; ++month)
        EXPECT_EQ(MonthName(month), names[month - 1u]) << "month " << month;
    // A number that names no month must give an empty text. 0 and 13 lie just outside the range,
    // and 65535 is the largest value the parameter type holds.
    for (const unsigned month : {0u, 13u, 65535u})
        EXPECT_TRUE(MonthName(static_cast<std::uint16_t>(month)).empty()) << "month " << month;
}

TEST(SeasonName, EachHemisphereByWholeMonths)
{
    using calculator::Hemisphere;
    // Seasons change with the calendar month, so December belongs with January and February. A row
    // holds both hemispheres side by side, six months apart: June is Winter in the south and
    // Summer in the north.
    const struct
    {
        std::uint16_t month;
        std::string_view southern;
        std::string_view northern;
    } cases[] = {
        {1, "Summer", "Winter"},  {2, "Summer", "Winter"},  {3, "Autumn", "Spring"},
        {4, "Autumn", "Spring"},  {5, "Autumn", "Spring"},  {6, "Winter", "Summer"},
        {7, "Winter", "Summer"},  {8, "Winter", "Summer"},  {9, "Spring", "Autumn"},
        {10, "Spring", "Autumn"}, {11, "Spring", "Autumn"}, {12, "Summer", "Winter"},
    };
    for (const auto& c : cases) {
        // Leaving the hemisphere out has to mean the southern one. Changing that default would
        // break this line while the two explicit calls below still passed.
        EXPECT_EQ(SeasonName(c.month), c.southern) << "month " << c.month << ", by default";
        EXPECT_EQ(SeasonName(c.month, Hemisphere::Southern), c.southern) << "month " << c.month;
        EXPECT_EQ(SeasonName(c.month, Hemisphere::Northern), c.northern) << "month " << c.month;
    }
    for (const unsigned month : {0u, 13u, 65535u}) {
        for (const Hemisphere hemisphere : {Hemisphere::Southern, Hemisphere::Northern})
            EXPECT_TRUE(SeasonName(static_cast<std::uint16_t>(month), hemisphere).empty())
                << "month " << month;
    }
    EXPECT_EQ(calculator::hemisphereName(Hemisphere::Southern), "southern hemisphere");
    EXPECT_EQ(calculator::hemisphereName(Hemisphere::Northern), "northern hemisphere");
}

struct PhraseRow
{
    // Also becomes the last part of the test's name. GoogleTest accepts letters, digits and
    // underscores there and wants no duplicates within an instantiation, which is why a negative
    // year is spelled "YearMinus1".
    const char* name;
    // Needs 64 bits: the year 3010362559 in the last table is above 2147483647, the most a signed
    // 32-bit number holds.
    std::int64_t year;
    unsigned month;
    unsigned day;
    const char* phrase;
};

// GoogleTest finds this overload by argument-dependent lookup when it describes a parameter.
// Without it the struct would be printed as raw bytes.
void PrintTo(const PhraseRow& row, std::ostream* os)
{
    *os << row.name;
}

class DatePhraseTest : public ::testing::TestWithParam<PhraseRow>
{};

TEST_P(DatePhraseTest, Phrase)
{
    const PhraseRow& row = GetParam();
    // No spacing is passed, so this pins the default form, with two spaces between day, month and
    // year.
    EXPECT_EQ(datePhrase(encodeDate(row.year, row.month, row.day)), row.phrase);
}

// The lambda turns the row's name into the test's suffix in place of a bare index. A second
// instantiation further down runs the same test body on unusual years.
INSTANTIATE_TEST_SUITE_P(
    Examples, DatePhraseTest,
    ::testing::Values(PhraseRow{"Dec6_2013", 2013, 12, 6, "6th  December  2013"},
                      PhraseRow{"Nov22_2013", 2013, 11, 22, "22nd  November  2013"},
                      PhraseRow{"Jan1_2014", 2014, 1, 1, "1st  January  2014"},
                      PhraseRow{"Jul23_2015", 2015, 7, 23, "23rd  July  2015"},
                      PhraseRow{"May11_2016", 2016, 5, 11, "11th  May  2016"},
                      PhraseRow{"Mar2_2014", 2014, 3, 2, "2nd  March  2014"},
                      PhraseRow{"Dec31_2013", 2013, 12, 31, "31st  December  2013"},
                      PhraseRow{"Dec12_2013", 2013, 12, 12, "12th  December  2013"},
                      PhraseRow{"Feb29_2000", 2000, 2, 29, "29th  February  2000"}),
    [](const auto& row) { return std::string(row.param.name); });

// Years outside 1..9999 are still plain digits: no padding, no grouping, a minus when negative.
INSTANTIATE_TEST_SUITE_P(
    FarYears, DatePhraseTest,
    ::testing::Values(PhraseRow{"Year1", 1, 1, 1, "1st  January  1"},
                      PhraseRow{"Year0", 0, 3, 2, "2nd  March  0"},
                      PhraseRow{"YearMinus1", -1, 12, 31, "31st  December  -1"},
                      PhraseRow{"Year10000", 10000, 4, 3, "3rd  April  10000"},
                      PhraseRow{"YearMillions", 11761234, 12, 11, "11th  December  11761234"},
                      PhraseRow{"YearMinusMillions", -11757208, 11, 3, "3rd  November  -11757208"},
                      PhraseRow{"YearBillions", 3010362559, 12, 15, "15th  December  3010362559"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
