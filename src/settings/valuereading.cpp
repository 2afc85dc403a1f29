// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "settings/valuereading.h"

#include "settings/asciitext.h"

namespace settings {

// Turns the text of a setting into a flag or a 32-bit number without throwing on bad input. The
// flag reader tries whole words first, then looks for one non-zero digit instead of computing a
// value, so "-007" is true, "-0" and "12x" are false, and no length of digits can overflow.
bool readBoolean(std::string_view text)
{
    for (std::string_view word : {"TRUE", "YES", "Y"}) {
        if (equalsIgnoringCase(text, word)) {
            return true;
        }
    }
    for (std::string_view word : {"FALSE", "NO", "N"}) {
        if (equalsIgnoringCase(text, word)) {
            return false;
        }
    }
    std::string_view t = trimmed(text);
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        t.remove_prefix(1);
    }
    if (t.empty()) {
        return false;
    }
    bool nonZero = false;
    for (char c : t) {
        if (c < '0' || c > '9') {
            return false;
        }
        nonZero = nonZero || c != '0';
    }
    return nonZero;
}

std::optional<std::int32_t> tryReadWholeNumber(std::string_view text)
{
    std::string_view t = trimmed(text);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) {
        return std::nullopt;
    }
    long long v = 0; // [0, 2^31] while the digits last
    for (char c : t) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        v = v * 10 + (c - '0');
        // Checked after each digit, so v is at most 2^31 before the next multiplication. The limit
        // is one above the largest int because "-2147483648" has to get through.
        if (v > 2147483648LL) {
            return std::nullopt;
        }
    }
    if (negative) {
        v = -v;
    }
    // Reached only by 2147483648 without a minus sign.
    if (v > 2147483647LL) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(v);
}

int readWholeNumber(std::string_view text)
{
    // The text "-1" and unreadable text give the same result here; tryReadWholeNumber tells them
    // apart.
    return tryReadWholeNumber(text).value_or(-1);
}

} // namespace settings
