#include "signs/calcsigns.h"

#include <gtest/gtest.h>

TEST(CalcSigns, ZodiacIsNeverEmpty)
{
    EXPECT_FALSE(signs::CalcSigns(calendar::EncodeDate(2013, 3, 1)).zodiac.empty());
}
