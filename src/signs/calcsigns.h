#pragma once

// Western zodiac sign and Chinese year sign of a date, from fixed tables.

#include "calendar/civil.h"

#include <optional>
#include <string_view>

namespace signs {

struct Signs
{
    std::string_view zodiac;                     // ZodiacText: never empty
    std::optional<std::string_view> chineseYear; // ChineseYearText: only for 1881..2043
};

Signs CalcSigns(calendar::Date date) noexcept;

} // namespace signs
