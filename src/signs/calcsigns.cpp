#include "signs/calcsigns.h"

namespace signs {

Signs CalcSigns(calendar::Date) noexcept
{
    return {"Capricorn", std::nullopt};
}

} // namespace signs
