// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace widgets {

// Blanks (spaces, tabs) around an optional sign and at least one decimal digit, within the
// signed 32-bit range. Anything else, an empty text included, gives no value.
std::optional<std::int32_t> TryStrToInt(const QString& text) noexcept;

} // namespace widgets
