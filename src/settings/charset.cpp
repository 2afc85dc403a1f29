#include "settings/charset.h"

#include "settings/asciitext.h"

#include <array>

namespace settings {

namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes map to the C1 controls.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char32_t nextCodePoint(std::string_view s, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1Fu, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0Fu, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07u, min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + len > s.size()) {
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += len;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::optional<Charset> charsetByName(std::string_view name)
{
    for (std::string_view n : {"UTF-8", "UTF8"}) {
        if (equalsIgnoringCase(name, n)) {
            return Charset::Utf8;
        }
    }
    for (std::string_view n : {"Windows-1252", "cp1252", "x-cp1252"}) {
        if (equalsIgnoringCase(name, n)) {
            return Charset::Windows1252;
        }
    }
    for (std::string_view n : {"ISO-8859-1", "ISO8859-1", "ISO_8859-1", "latin1", "l1"}) {
        if (equalsIgnoringCase(name, n)) {
            return Charset::Latin1;
        }
    }
    for (std::string_view n : {"US-ASCII", "ASCII"}) {
        if (equalsIgnoringCase(name, n)) {
            return Charset::Ascii;
        }
    }
    return std::nullopt;
}

char32_t decodeByte(Charset cs, unsigned char b)
{
    if (cs == Charset::Windows1252 && b >= 0x80 && b <= 0x9F) {
        return kCp1252High[b - 0x80u];
    }
    return b; // Latin-1, and US-ASCII read leniently as Latin-1
}

std::optional<char> encodeByte(Charset cs, char32_t cp)
{
    if (cp < 0x80) {
        return static_cast<char>(cp);
    }
    if (cs == Charset::Ascii) {
        return std::nullopt;
    }
    if (cs == Charset::Windows1252) {
        for (std::size_t k = 0; k < kCp1252High.size(); ++k) {
            if (kCp1252High[k] == cp) {
                return static_cast<char>(0x80 + k);
            }
        }
        if (cp >= 0x80 && cp <= 0x9F) {
            return std::nullopt;
        }
    }
    if (cp <= 0xFF) {
        return static_cast<char>(cp);
    }
    return std::nullopt;
}

std::string inCharset(Charset cs, std::string_view utf8, char replacement)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const char32_t cp = nextCodePoint(utf8, i);
        if (cs == Charset::Utf8) {
            if (cp == kReplacement && utf8.substr(start, i - start) != "\xEF\xBF\xBD") {
                appendUtf8(out, cp);
            } else {
                out.append(utf8.substr(start, i - start));
            }
        } else if (auto b = encodeByte(cs, cp)) {
            out += *b;
        } else {
            out += replacement;
        }
    }
    return out;
}

std::optional<std::string_view> declaredEncoding(std::string_view bytes)
{
    if (bytes.substr(0, 5) != "<?xml" || bytes.size() < 6 || !isBlank(bytes[5])) {
        return std::nullopt;
    }
    const std::size_t end = bytes.find("?>");
    const std::string_view decl = bytes.substr(0, end);
    std::size_t pos = decl.find("encoding");
    if (pos == std::string_view::npos) {
        return std::nullopt;
    }
    pos += 8;
    while (pos < decl.size() && isBlank(decl[pos])) {
        ++pos;
    }
    if (pos >= decl.size() || decl[pos] != '=') {
        return std::nullopt;
    }
    ++pos;
    while (pos < decl.size() && isBlank(decl[pos])) {
        ++pos;
    }
    if (pos >= decl.size() || (decl[pos] != '"' && decl[pos] != '\'')) {
        return std::nullopt;
    }
    const char quote = decl[pos++];
    const std::size_t close = decl.find(quote, pos);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return decl.substr(pos, close - pos);
}

bool hasUnicodeSignature(std::string_view b)
{
    const auto starts = [&](std::string_view p) { return b.substr(0, p.size()) == p; };
    using namespace std::string_view_literals;
    return starts("\xFE\xFF"sv) || starts("\xFF\xFE"sv) || starts("\0\0\xFE\xFF"sv) ||
           starts("<\0?\0"sv) || starts("\0<\0?"sv) || starts("\0\0\0<"sv) || starts("<\0\0\0"sv);
}

} // namespace settings
