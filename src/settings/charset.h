#pragma once

// The character sets a settings file is read and written in. Text inside the program is UTF-8;
// a file may be UTF-8, Windows-1252, ISO-8859-1 or US-ASCII, as its declaration names.

#include <optional>
#include <string>
#include <string_view>

namespace settings {

// What an invalid UTF-8 sequence or a character a charset lacks becomes.
inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at i and advances i. On failure (an invalid sequence): U+FFFD for one
// byte.
char32_t nextCodePoint(std::string_view s, std::size_t& i);

// Appends cp as UTF-8. Never fails.
void appendUtf8(std::string& out, char32_t cp);

// The single-byte and UTF-8 encodings this layer reads and writes.
enum class Charset
{
    Utf8,
    Windows1252,
    Latin1,
    Ascii,
};

// The charset a declaration's encoding name stands for, letter case ignored. On failure (a name
// this layer does not read and write): nullopt.
std::optional<Charset> charsetByName(std::string_view name);

// The character a byte stands for in a single-byte charset (US-ASCII read leniently as
// Latin-1). Never fails.
char32_t decodeByte(Charset cs, unsigned char b);

// The byte for cp in a single-byte charset. On failure (the charset has none): nullopt.
std::optional<char> encodeByte(Charset cs, char32_t cp);

// Text that cannot be written as a character reference (names, comments) in the charset,
// with what the charset lacks replaced by `replacement`. Never fails.
std::string inCharset(Charset cs, std::string_view utf8, char replacement);

// The value of the declaration's encoding attribute. On failure (no declaration, or one without
// an encoding): nullopt.
std::optional<std::string_view> declaredEncoding(std::string_view bytes);

// True when the bytes start with a UTF-16 or UTF-32 byte-order mark or a "<?" in one of those
// encodings. Never fails.
bool hasUnicodeSignature(std::string_view b);

} // namespace settings
