#include "calculator/calcage.h"

#include <gtest/gtest.h>

TEST(CalcAge, PickerRangeHoldsItsEnds)
{
    EXPECT_TRUE(calculator::InPickerRange(calculator::kPickerMin));
    EXPECT_TRUE(calculator::InPickerRange(calculator::kPickerMax));
}
