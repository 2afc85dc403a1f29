#include "calculator/datephrase.h"

namespace calculator {

std::string_view MonthName(std::uint16_t) noexcept { return {}; }
std::string_view DaySuffix(std::uint16_t) noexcept { return "th"; }
std::string_view SeasonName(std::uint16_t) noexcept { return {}; }
std::string DatePhrase(calendar::Date) { return {}; }

} // namespace calculator
