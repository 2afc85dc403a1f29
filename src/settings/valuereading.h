// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// How an item's text reads as a value: the Boolean words and whole numbers.

#include <cstdint>
#include <optional>
#include <string_view>

namespace settings {

// Boolean reading: "TRUE", "YES", "Y" / "FALSE", "NO", "N" in any letter case, otherwise a
// number (non-zero is true). On failure (no word, no number): false.
bool readBoolean(std::string_view text);

// Whole-number reading: an optional sign and decimal digits, blanks around allowed, within the
// range of a 32-bit int. On failure (anything else, the empty text included): nullopt.
std::optional<std::int32_t> tryReadWholeNumber(std::string_view text);

// As tryReadWholeNumber, for an item's value. On failure: -1.
int readWholeNumber(std::string_view text);

} // namespace settings
