// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// The window's conversions that need no widget: the edits' integers, menu captions, error-box
// texts and the clock's time format.
#include "styles/messagebox.h"
#include "widgets/error.h"
#include "widgets/integers.h"
#include "window/conversions.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QTime>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace {

// Checks plain text and number conversions through tables: each row holds an input and its
// expected result, and a loop runs them under a trace that names the failing row. The integer
// table drives two functions at once, one that returns an empty optional and one that throws, so
// they cannot come to disagree on a listed text. The clock format is tested twice, first on real
// locales through properties that must hold in any language, then on hand-written formats with
// exact results. No state passes from one test to another.
std::string str(const QString& text)
{
    return text.toStdString();
}

TEST(StrToInt, AcceptsOptionallySignedDecimalsWithSurroundingBlanks)
{
    struct Case
    {
        const char* text;
        // Empty means refused: TryStrToInt must then return nullopt and StrToInt must throw.
        std::optional<std::int32_t> value;
    };
    // The edges are those of a 32-bit signed integer: 2147483647 is taken, 2147483648 is not.
    // Length alone decides nothing, as 22 characters of mostly leading zeros still give 42. The
    // lowest value is written as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int, and the minus sign is applied only afterwards.
    for (const Case& c : {Case{"28", 28},
                          Case{" 28 ", 28},
                          Case{"\t-5\t", -5},
                          Case{"+7", 7},
                          Case{"007", 7},
                          Case{"0", 0},
                          Case{"-0", 0},
                          Case{"2147483647", 2147483647},
                          Case{"-2147483648", std::int32_t{-2147483647 - 1}},
                          Case{"0000000000000000000042", 42},
                          Case{"", std::nullopt},
                          Case{"   ", std::nullopt},
                          Case{"+", std::nullopt},
                          Case{"-", std::nullopt},
                          Case{"+-1", std::nullopt},
                          Case{"2147483648", std::nullopt},
                          Case{"-2147483649", std::nullopt},
                          Case{"99999999999999999999999", std::nullopt},
                          Case{"abc", std::nullopt},
                          Case{"28d", std::nullopt},
                          Case{"2 8", std::nullopt},
                          Case{"- 5", std::nullopt},
                          Case{"28\r\n", std::nullopt}, // line ends are no blanks in an edit
                          Case{"\n28", std::nullopt},
                          Case{"0x1C", std::nullopt},
                          Case{"$1C", std::nullopt},
                          Case{"1e3", std::nullopt},
                          Case{"28.0", std::nullopt},
                          Case{"\xd9\xa1\xd9\xa2", std::nullopt}}) { // Arabic-Indic "12"
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(widgets::TryStrToInt(text), c.value);
        if (c.value) {
            EXPECT_EQ(window::StrToInt(text), *c.value);
        } else {
            // Caught by hand because the message is compared too. A call that returns normally
            // reaches ADD_FAILURE, which records the failure and lets the remaining rows run.
            try {
                window::StrToInt(text);
                ADD_FAILURE() << "no error";
            } catch (const widgets::Error& error) {
                EXPECT_EQ(std::string(error.what()),
                          // Quoted as input (Arabic digits are isolated from the sentence).
                          "''" + styles::quoteInput(text).toStdString() +
                              "'' is not a valid integer value");
            }
        }
    }
}

TEST(ErrorBoxText, AddsAFullStopUnlessTheTextEndsAtOrBelowOne)
{
    // The last character's code is compared with that of the full stop, 0x2E. An apostrophe
    // (0x27), a bracket (0x29), a dash (0x2D) and a space (0x20) lie below it and add nothing; a
    // slash (0x2F) lies just above, so "abc/" becomes "abc/.". Empty text stays empty.
    for (const auto& [message, shown] :
         {std::pair{"abc", "abc."}, std::pair{"abc.", "abc."}, std::pair{"abc'", "abc'"},
          std::pair{"abc-", "abc-"}, std::pair{"abc)", "abc)"}, std::pair{"abc ", "abc "},
          std::pair{"abc/", "abc/."}, std::pair{"", ""},
          std::pair{"''x'' is not a valid integer value", "''x'' is not a valid integer value."}}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(str(window::errorBoxText(QString::fromLatin1(message))), shown);
    }
}

TEST(StripHotkey, DropsMarkersAndKeepsDoubledAmpersands)
{
    // Pairs are read from the left: in "&&&x" the first two ampersands give one literal "&" and
    // the third is a marker that goes, leaving "&x". A trailing single ampersand goes as well.
    for (const auto& [caption, name] :
         {std::pair{"&Light Green", "Light Green"}, std::pair{"Light &Green", "Light Green"},
          std::pair{"Black &&White", "Black &White"}, std::pair{"&&&x", "&x"}, std::pair{"x&", "x"},
          std::pair{"Sky", "Sky"}}) {
        SCOPED_TRACE(caption);
        EXPECT_EQ(str(window::StripHotkey(QString::fromLatin1(caption))), name);
    }
}

TEST(ClockTimeFormat, LongTimeWithSecondsWithoutTheZoneInEveryLanguage)
{
    const QString zone = QDateTime::currentDateTime().timeZoneAbbreviation();
    // Matches a bracket pair, ASCII or fullwidth, with nothing but blanks inside: what would
    // remain if a zone were removed from "(t)" without its brackets.
    const QRegularExpression emptyBrackets(QStringLiteral("[(\\[{\\x{ff08}\\x{ff3b}]\\s*"
                                                          "[)\\]}\\x{ff09}\\x{ff3d}]"));
    for (const char* name : {"en_US", "en_GB", "de_DE", "es_ES", "fr_FR", "ja_JP", "zh_CN", "ar_EG",
                             "ko_KR", "fi_FI"}) {
        const QLocale locale(QString::fromLatin1(name));
        const QString format = window::clockTimeFormat(locale);
        const QString text = locale.toString(QTime(23, 59, 59), format);
        SCOPED_TRACE(std::string(name) + ": \"" + str(format) + "\" gives \"" + str(text) + "\"");
        // The locale's own long format names a zone: that is what is taken away.
        ASSERT_TRUE(locale.timeFormat(QLocale::LongFormat).contains(u't'));
        EXPECT_FALSE(format.contains(u't'));
        EXPECT_FALSE(text.contains(zone));
        // The two times differ only in their last second, so equal texts would mean that the
        // format shows no seconds. The next check does the same for hours, and 23 against 22
        // differs on a 12-hour clock too.
        EXPECT_NE(text, locale.toString(QTime(23, 59, 58), format)) << "no seconds";
        EXPECT_NE(text, locale.toString(QTime(22, 59, 59), format)) << "no hours";
        EXPECT_FALSE(text.contains(emptyBrackets));
        // A zone at either end must take its separating blank with it.
        EXPECT_EQ(text, text.trimmed());
        EXPECT_FALSE(text.isEmpty());
    }
}

TEST(ClockTimeFormat, ZoneFieldsGoWithTheirBlanksAndBrackets)
{
    // A "t" inside quotes is literal text and stays, even when the quote is never closed. Brackets
    // go only if the zone was all they held, so "(AP)" survives. Between two fields one blank must
    // remain: "h:mm:ss t AP" gives "h:mm:ss AP".
    for (const auto& [format, without] :
         {std::pair{"HH:mm:ss t", "HH:mm:ss"}, std::pair{"H:mm:ss (t)", "H:mm:ss"},
          std::pair{"t HH:mm:ss", "HH:mm:ss"}, std::pair{"(t) HH:mm:ss", "HH:mm:ss"},
          std::pair{"h:mm:ss t AP", "h:mm:ss AP"}, std::pair{"h:mm:ss AP tttt", "h:mm:ss AP"},
          std::pair{"Bh:mm:ss [t]", "Bh:mm:ss"}, std::pair{"tah:mm:ss", "ah:mm:ss"},
          std::pair{"HH:mm:ss ( t )", "HH:mm:ss"},
          std::pair{"HH:mm:ss (t) 'o''clock'", "HH:mm:ss 'o''clock'"},
          std::pair{"HH:mm:ss 'at' t", "HH:mm:ss 'at'"}, std::pair{"'t' HH:mm:ss", "'t' HH:mm:ss"},
          std::pair{"HH:mm:ss", "HH:mm:ss"}, std::pair{"HH:mm:ss (AP)", "HH:mm:ss (AP)"},
          std::pair{"t", ""}, std::pair{"HH:mm:ss 'unclosed t", "HH:mm:ss 'unclosed t"}}) {
        SCOPED_TRACE(format);
        EXPECT_EQ(str(window::withoutTimeZone(QString::fromUtf8(format))), without);
    }
    // Fullwidth brackets, and blanks other than the space.
    EXPECT_EQ(window::withoutTimeZone(QStringLiteral("H:mm:ss\u00a0\uff08t\uff09")),
              QStringLiteral("H:mm:ss"));
    // Only the narrow no-break space next to the zone goes; the one before AP is kept as it is,
    // not turned into a plain space.
    EXPECT_EQ(window::withoutTimeZone(QStringLiteral("h:mm:ss\u202fAP\u202ft")),
              QStringLiteral("h:mm:ss\u202fAP"));
}

} // namespace
