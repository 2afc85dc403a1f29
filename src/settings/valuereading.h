#pragma once

// How an item's text reads as a value: the Boolean words and whole numbers.

#include <string_view>

namespace settings {

// Boolean reading: "TRUE", "YES", "Y" / "FALSE", "NO", "N" in any letter case, otherwise a
// number (non-zero is true). On failure (no word, no number): false.
bool readBoolean(std::string_view text);

// Whole-number reading: an optional sign and decimal digits, blanks around allowed, within the
// range of a 32-bit int. On failure (anything else, the empty text included): -1.
int readWholeNumber(std::string_view text);

} // namespace settings
