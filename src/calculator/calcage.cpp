#include "calculator/calcage.h"

namespace calculator {

Date DueDateFor(Date firstDay, std::int32_t, std::int32_t) noexcept
{
    return firstDay + calendar::Days{280};
}

Date FirstDayFor(Date dueDate, std::int32_t, std::int32_t) noexcept
{
    return dueDate - calendar::Days{280};
}

AgeResult CalcAge(const AgeInputs& in)
{
    AgeResult r;
    r.dueDate = DueDateFor(in.firstDay, in.cycleDays, in.lutealDays);
    r.dueDateText = "Due Date:  ";
    return r;
}

} // namespace calculator
