// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// xmllint (Debian's libxml2-utils), the conforming XML parser the tests put files to, so that
// what they expect cannot drift from what an independent parser says.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace settings {

inline std::string shellQuoted(const std::filesystem::path& p)
{
    std::string quoted = "'";
    for (char c : p.string()) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

inline bool haveXmllint()
{
#ifdef _WIN32
    return false;
#else
    return std::system("xmllint --version >/dev/null 2>&1") == 0;
#endif
}

// True when a conforming parser takes the file.
inline bool xmllintAccepts(const std::filesystem::path& file)
{
    const std::string command = "xmllint --noout " + shellQuoted(file) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// What the file means to xmllint: its canonical form (comments kept), with the document type
// it names loaded for default attributes. On failure (xmllint does not read it, or cannot put
// it in canonical form): nullopt.
inline std::optional<std::string> xmllintCanonical(const std::filesystem::path& file)
{
#ifdef _WIN32
    (void)file;
    return std::nullopt;
#else
    const std::string command = "xmllint --c14n " + shellQuoted(file) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return std::nullopt;
    }
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    if (pclose(pipe) != 0) {
        return std::nullopt;
    }
    return out;
#endif
}

} // namespace settings
