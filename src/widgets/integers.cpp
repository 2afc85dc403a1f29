// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/integers.h"

#include "settings/valuereading.h"

namespace widgets {

std::optional<std::int32_t> TryStrToInt(const QString& text) noexcept
{
    // The settings reader also takes line ends for blanks; in an edit only spaces and tabs are.
    if (text.contains(u'\r') || text.contains(u'\n'))
        return std::nullopt;
    // Any character outside ASCII becomes bytes that are no digit and no blank, and fails there.
    return settings::tryReadWholeNumber(text.toStdString());
}

} // namespace widgets
