// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// The character sets a settings file is read and written in. Text inside the program is UTF-8;
// a file may be in any encoding its declaration names that the platform can convert (iconv
// elsewhere, the code-page calls on Windows), or in UTF-16 or UTF-32 with a byte-order mark.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// What an invalid UTF-8 sequence becomes where text must go on regardless.
inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at i and advances i. On failure (an invalid sequence): U+FFFD for one
// byte.
char32_t nextCodePoint(std::string_view s, std::size_t& i);

// Appends cp as UTF-8. Never fails.
void appendUtf8(std::string& out, char32_t cp);

// True when the bytes are valid UTF-8 (no overlong forms, no surrogates). Never fails.
bool isValidUtf8(std::string_view s);

// One encoding a file can be read and written in.
class Codec
{
public:
    // The codec for a declaration's encoding name. On failure (a name that is not an XML
    // encoding name, one the platform cannot convert, or an encoding in which the ASCII
    // characters are not their own single bytes, so that the declaration itself could not be
    // read in it): nullopt.
    static std::optional<Codec> byName(std::string_view name);

    // The codec that a byte-order mark, or the first characters "<?" without one, show. On
    // failure (neither UTF-8 nor UTF-16 nor UTF-32 shows): nullopt. *bomSize is the length of
    // the mark (0 when there is none).
    static std::optional<Codec> bySignature(std::string_view bytes, std::size_t* bomSize);

    static Codec utf8();
    static Codec ascii();

    // True when a declaration's encoding name agrees with what this codec's signature showed:
    // "UTF-16" or the byte order's own "UTF-16LE" or "UTF-16BE" for UTF-16, and so on. Never
    // fails; false for a codec found by name.
    bool agreesWith(std::string_view declared) const;

    // The codec a file read in this one is written back in: itself, except UTF-8 for UTF-32,
    // which few XML tools read. Never fails.
    Codec writtenBackAs() const;

    // The bytes as UTF-8. On failure (bytes that are not valid in this encoding): nullopt; no
    // byte is ever skipped or replaced.
    std::optional<std::string> decode(std::string_view bytes) const;

    // UTF-8 text in this encoding, with the byte-order mark when the file had one. Characters
    // the encoding lacks become `replacement`. Never fails.
    std::string encode(std::string_view utf8, char replacement = '?') const;

    // True when the encoding has the character. Never fails.
    bool canEncode(char32_t cp) const;

    // The encoding's name as a declaration gives it. Never fails.
    std::string name() const;

    // True for the encodings whose every character exists in them (UTF-8, -16, -32).
    bool isUnicode() const { return m_kind != Kind::Ascii && m_kind != Kind::Platform; }

    bool operator==(const Codec& o) const
    {
        return m_kind == o.m_kind && m_bom == o.m_bom && m_platformName == o.m_platformName &&
               m_codePage == o.m_codePage;
    }

private:
    enum class Kind
    {
        Utf8,
        Ascii,
        Utf16LE,
        Utf16BE,
        Utf32LE,
        Utf32BE,
        Platform,
    };
    explicit Codec(Kind kind, bool bom = false) : m_kind(kind), m_bom(bom) {}

    std::optional<std::string> platformDecode(std::string_view bytes) const;
    std::optional<std::string> platformEncode(std::string_view utf8) const;

    Kind m_kind;
    bool m_bom = false;
    std::string m_platformName; // iconv's name for it
    unsigned m_codePage = 0;    // Windows
    mutable std::map<char32_t, bool> m_encodable;
};

// The value of the declaration's encoding attribute. On failure (no declaration, or one without
// an encoding): nullopt.
std::optional<std::string_view> declaredEncoding(std::string_view bytes);

} // namespace settings
