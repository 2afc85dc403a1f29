// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The property the fuzzer hunts for and the corpus replay checks: whatever bytes a settings
// file holds, reading them never crashes, a failed read leaves nothing behind, and what we
// write reads back to the same document, which writes the very same bytes again.

#include "settings/settingsfile.h"

#include <string>
#include <string_view>

namespace settings {

// Empty when the bytes behave; otherwise what went wrong.
inline std::string checkRoundTrip(std::string_view bytes)
{
    SettingsDocument first;
    if (!first.parse(bytes)) {
        return first.empty() ? std::string() : "a failed read left content behind";
    }
    const std::string once = first.serialize();
    SettingsDocument second;
    if (!second.parse(once)) {
        return "what we wrote does not read back";
    }
    if (!first.readsBackFrom(once)) {
        return "what we wrote reads back as another document";
    }
    if (second.serialize() != once) {
        return "writing what we read back changes the file";
    }

    // A program write on top of whatever the file held must survive a round trip too.
    const std::string value = "v \"&'<>\t\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    second.setValue("Form1\\Theme", value);
    second.setValue("Form1\\NormPos(800x600)", "1,2,3,4");
    const std::string twice = second.serialize();
    SettingsDocument third;
    if (!third.parse(twice)) {
        return "a document with our items does not read back";
    }
    if (third.value("Form1\\Theme") != value) {
        return "an item's value changed on the way through the file";
    }
    if (!second.readsBackFrom(twice)) {
        return "a document with our items reads back as another document";
    }
    if (third.serialize() != twice) {
        return "writing a document with our items is not stable";
    }
    return {};
}

} // namespace settings
