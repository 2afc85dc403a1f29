// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "settings/charset.h"

#include "settings/asciitext.h"

#include <cctype>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace settings {

// Text passes between UTF-8 and a file's encoding here, with nextCodePoint and appendUtf8 as the
// steps the Unicode conversions share. A Codec comes from a byte signature or from a charset name;
// either way decode and encode then branch on its kind. UTF-16 and UTF-32 are converted by hand,
// while other charsets go to the Windows code page calls or to iconv. Decoding is strict and gives
// nullopt on bad input, whereas encoding replaces what the target lacks. A named platform charset
// is accepted only after a round trip of ASCII text.
char32_t nextCodePoint(std::string_view s, std::size_t& i)
{
    // The index i must be below s.size() on entry. Going through unsigned char keeps bytes from
    // 0x80 up from turning negative where char is signed.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // The lead byte gives the length and the first payload bits; min is the smallest code point
    // that needs that length. For C3 A9, cp starts as 3 and ends as (3 << 6) | 0x29 = 0xE9.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1Fu, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0Fu, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07u, min = 0x10000;
    } else {
        // A stray continuation byte or an impossible lead byte. Every failure here advances by
        // exactly one byte, so callers' loops always end and decoding resumes at the next byte.
        ++i;
        return kReplacement;
    }
    // The sequence is cut off by the end of the text; checking this first keeps the loop below
    // within bounds.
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
    // Well-formed bits can still be invalid: C0 80 yields 0, below its min of 0x80, so this
    // overlong form is refused, as are surrogates and values beyond U+10FFFF.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += len;
    return cp;
}

// Shortest form for the value, six payload bits per continuation byte: U+20AC becomes E2 82 AC.
// The range is not checked, so the caller must pass a real code point; a surrogate would give
// ill-formed UTF-8.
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

bool isValidUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        // A genuine U+FFFD in the text returns the same value as an error, so the consumed bytes
        // decide: the real character takes the three bytes EF BF BD, an error just one.
        if (nextCodePoint(s, i) == kReplacement && s.substr(start, i - start) != "\xEF\xBF\xBD") {
            return false;
        }
    }
    return true;
}

namespace {

// The characters a declaration and the markup are made of, which must be their own bytes.
std::string asciiProbe()
{
    // Tab, LF and CR plus space to "~", 98 characters in all. The loop stops before 0x7F, so DEL
    // is not required to survive the round trip in byName.
    std::string s = "\t\n\r";
    for (char c = ' '; c < '\x7F'; ++c) {
        s += c;
    }
    return s;
}

// XML's EncName: a letter, then letters, digits, ".", "_" and "-". Anything else (iconv's
// "//IGNORE" in particular) never reaches the platform.
bool isEncodingName(std::string_view name)
{
    // The cast matters: isalpha and isalnum are undefined for negative values other than EOF,
    // which a plain char above 0x7F can be.
    if (name.empty() || name.size() > 40 || !std::isalpha(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}

// Code units of width bytes each, in either byte order; a lone surrogate, a code point beyond
// U+10FFFF or a cut unit is invalid.
std::optional<std::string> decodeWide(std::string_view b, int width, bool bigEndian)
{
    // The length must be whole units, so three bytes of UTF-16 fail here. Empty input passes and
    // gives an empty string.
    if (b.size() % static_cast<std::size_t>(width) != 0) {
        return std::nullopt;
    }
    // Builds the number from its most significant byte down; little-endian reads the same bytes
    // from the far end of the unit. The caller ensures that width bytes are available at this
    // position.
    const auto unit = [&](std::size_t at) {
        char32_t u = 0;
        for (int k = 0; k < width; ++k) {
            const auto byte = static_cast<unsigned char>(
                b[at + static_cast<std::size_t>(bigEndian ? k : width - 1 - k)]);
            u = (u << 8) | byte;
        }
        return u;
    };
    std::string out;
    out.reserve(b.size());
    const auto step = static_cast<std::size_t>(width);
    for (std::size_t i = 0; i < b.size(); i += step) {
        char32_t cp = unit(i);
        // A high surrogate needs a low one right after it. D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600, and the extra step skips the second unit.
        if (width == 2 && cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 2 * step > b.size()) {
                return std::nullopt;
            }
            const char32_t low = unit(i + step);
            if (low < 0xDC00 || low > 0xDFFF) {
                return std::nullopt;
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            // This also catches a low surrogate with no high one before it, and any surrogate at
            // all in UTF-32, where pairs do not exist.
            i += step;
        } else if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            return std::nullopt;
        }
        appendUtf8(out, cp);
    }
    return out;
}

// Writes the lowest width bytes of u: 0xFEFF with width 2 comes out as FE FF in big-endian and FF
// FE in little-endian.
void appendUnit(std::string& out, char32_t u, int width, bool bigEndian)
{
    for (int k = 0; k < width; ++k) {
        const int shift = 8 * (bigEndian ? width - 1 - k : k);
        out += static_cast<char>((u >> shift) & 0xFF);
    }
}

// The reverse of decodeWide, but it cannot fail: each invalid byte of the input is read by
// nextCodePoint as the replacement character and written as such.
std::string encodeWide(std::string_view utf8, int width, bool bigEndian)
{
    std::string out;
    out.reserve(utf8.size() * static_cast<std::size_t>(width));
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = nextCodePoint(utf8, i);
        // Beyond U+FFFF UTF-16 needs a pair: for U+1F600 the offset 0xF600 splits into 0x3D and
        // 0x200, giving D83D DE00. UTF-32 holds any code point in one unit.
        if (width == 2 && cp >= 0x10000) {
            appendUnit(out, 0xD800 + ((cp - 0x10000) >> 10), 2, bigEndian);
            appendUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF), 2, bigEndian);
        } else {
            appendUnit(out, cp, width, bigEndian);
        }
    }
    return out;
}

#ifdef _WIN32
bool startsWithIgnoringCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && equalsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

// The code page a charset name stands for, as Windows names its code pages. On failure: 0.
unsigned codePageByName(std::string_view name)
{
    struct Alias
    {
        std::string_view name;
        unsigned codePage;
    };
    static constexpr Alias aliases[] = {
        {"latin1", 28591},    {"l1", 28591},           {"koi8-r", 20866},      {"koi8-u", 21866},
        {"shift_jis", 932},   {"shift-jis", 932},      {"x-sjis", 932},        {"ms_kanji", 932},
        {"csshiftjis", 932},  {"windows-31j", 932},    {"euc-jp", 20932},      {"gb2312", 936},
        {"gbk", 936},         {"x-gbk", 936},          {"gb18030", 54936},     {"big5", 950},
        {"euc-kr", 51949},    {"ks_c_5601-1987", 949}, {"iso-2022-jp", 50220}, {"tis-620", 874},
        {"macintosh", 10000}, {"x-mac-roman", 10000},  {"us-ascii", 20127},    {"ascii", 20127},
    };
    // The aliases go first because some would fail the prefix rules below: "windows-31j" starts
    // with "windows-", but "31j" is not a number.
    for (const Alias& a : aliases) {
        if (equalsIgnoringCase(name, a.name)) {
            return a.codePage;
        }
    }
    // Digits only, at most five, so the value stays below 100000 and cannot overflow. Zero doubles
    // as the failure result.
    const auto number = [](std::string_view digits) -> unsigned {
        unsigned n = 0;
        if (digits.empty() || digits.size() > 5) {
            return 0;
        }
        for (char c : digits) {
            if (c < '0' || c > '9') {
                return 0;
            }
            n = n * 10 + static_cast<unsigned>(c - '0');
        }
        return n;
    };
    for (std::string_view prefix : {"iso-8859-", "iso8859-", "iso_8859-"}) {
        if (startsWithIgnoringCase(name, prefix)) {
            const unsigned part = number(name.substr(prefix.size()));
            // The Windows pages for these parts are numbered 28590 plus the part, so "iso-8859-15"
            // gives 28605. Parts outside the listed ones give 0 and the name is refused.
            return (part >= 1 && part <= 9) || part == 13 || part == 15 ? 28590 + part : 0;
        }
    }
    // The rest of the name is taken as the page number, so "windows-1252" gives 1252. Whether such
    // a page exists is left to byName.
    for (std::string_view prefix : {"windows-", "x-cp", "cp", "ibm"}) {
        if (startsWithIgnoringCase(name, prefix)) {
            return number(name.substr(prefix.size()));
        }
    }
    return 0;
}

// Goes through little-endian byte pairs and reassembles each wchar_t from its low and high byte,
// so invalid UTF-8 arrives as U+FFFD rather than failing.
std::wstring toWide(std::string_view utf8)
{
    const std::string units = encodeWide(utf8, 2, false);
    std::wstring w(units.size() / 2, L'\0');
    for (std::size_t k = 0; k < w.size(); ++k) {
        w[k] = static_cast<wchar_t>(static_cast<unsigned char>(units[2 * k]) |
                                    (static_cast<unsigned char>(units[2 * k + 1]) << 8));
    }
    return w;
}

// Reuses decodeWide so that surrogate pairs are joined and a lone surrogate gives nullopt.
std::optional<std::string> fromWide(const std::wstring& w)
{
    std::string units;
    units.reserve(w.size() * 2);
    for (wchar_t c : w) {
        appendUnit(units, static_cast<char32_t>(c), 2, false);
    }
    return decodeWide(units, 2, false);
}
#endif

} // namespace

// With a byte order mark the name leaves the byte order out, since the mark itself tells it;
// without one the name has to say LE or BE.
std::string Codec::name() const
{
    switch (m_kind) {
    case Kind::Utf8:
        return "UTF-8";
    case Kind::Ascii:
        return "US-ASCII";
    case Kind::Utf16LE:
        return m_bom ? "UTF-16" : "UTF-16LE";
    case Kind::Utf16BE:
        return m_bom ? "UTF-16" : "UTF-16BE";
    case Kind::Utf32LE:
        return m_bom ? "UTF-32" : "UTF-32LE";
    case Kind::Utf32BE:
        return m_bom ? "UTF-32" : "UTF-32BE";
    case Kind::Platform:
        break;
    }
    // Windows keeps only the page number, so "latin1" comes back as "windows-28591", which
    // codePageByName can read again. With iconv the name is the one handed to it, "CP932" for the
    // Shift_JIS spellings.
    return m_platformName.empty() ? "windows-" + std::to_string(m_codePage) : m_platformName;
}

Codec Codec::utf8()
{
    return Codec(Kind::Utf8);
}

Codec Codec::ascii()
{
    return Codec(Kind::Ascii);
}

// Nullopt means the name is malformed, unknown to the platform or not ASCII compatible. UTF-16 and
// UTF-32 are not offered by name; those kinds come from bySignature.
std::optional<Codec> Codec::byName(std::string_view name)
{
    if (!isEncodingName(name) || equalsIgnoringCase(name, "UTF-7")) {
        return std::nullopt;
    }
    if (equalsIgnoringCase(name, "UTF-8") || equalsIgnoringCase(name, "UTF8")) {
        return utf8();
    }
    if (equalsIgnoringCase(name, "US-ASCII") || equalsIgnoringCase(name, "ASCII")) {
        return ascii();
    }
    Codec c(Kind::Platform);
#ifdef _WIN32
    c.m_codePage = codePageByName(name);
    // Zero is the failure result of codePageByName. The other numbers are refused here because the
    // prefix rule lets a name spell them, as "cp65000" does, past the name checks above.
    if (c.m_codePage == 0 || c.m_codePage == 65000 || c.m_codePage == 65001 ||
        c.m_codePage == 1200 || c.m_codePage == 1201 || !IsValidCodePage(c.m_codePage)) {
        return std::nullopt;
    }
#else
    // Windows writes "shift_jis" for its code page 932, in which 0x5C and 0x7E are the ASCII
    // characters; iconv's strict Shift_JIS makes them yen and overline.
    for (std::string_view sjis : {"shift_jis", "shift-jis", "x-sjis", "ms_kanji", "csshiftjis"}) {
        if (equalsIgnoringCase(name, sjis)) {
            name = "CP932";
        }
    }
    c.m_platformName = std::string(name);
#endif
    // Both directions must leave the ASCII text byte for byte the same. This rejects charsets that
    // use wider units or give an ASCII byte another meaning, and names the platform cannot open,
    // as those yield nullopt. canEncode relies on it when it accepts everything below 0x80
    // unasked.
    const std::string probe = asciiProbe();
    const std::optional<std::string> decoded = c.platformDecode(probe);
    const std::optional<std::string> encoded = c.platformEncode(probe);
    if (decoded != probe || encoded != probe) {
        return std::nullopt;
    }
    return c;
}

bool Codec::agreesWith(std::string_view declared) const
{
    // The family name alone fits either byte order, while a suffix must match: a little-endian
    // codec agrees with "UTF-16" and "UTF-16LE" but not with "UTF-16BE".
    const auto named = [declared](std::string_view family, std::string_view order) {
        return equalsIgnoringCase(declared, family) ||
               equalsIgnoringCase(declared, std::string(family) + std::string(order));
    };
    switch (m_kind) {
    case Kind::Utf8:
        return equalsIgnoringCase(declared, "UTF-8") || equalsIgnoringCase(declared, "UTF8");
    case Kind::Utf16LE:
        return named("UTF-16", "LE");
    case Kind::Utf16BE:
        return named("UTF-16", "BE");
    case Kind::Utf32LE:
        return named("UTF-32", "LE");
    case Kind::Utf32BE:
        return named("UTF-32", "BE");
    case Kind::Ascii:
    case Kind::Platform:
        break;
    }
    // ASCII and platform codecs never agree, whatever is declared, even their own name;
    // bySignature does not produce these kinds.
    return false;
}

// UTF-32 turns into UTF-8 without a mark; every other kind returns a copy of itself, with its mark
// setting kept.
Codec Codec::writtenBackAs() const
{
    return m_kind == Kind::Utf32LE || m_kind == Kind::Utf32BE ? utf8() : *this;
}

// Looks only at the first bytes: byte order marks, then "<" or "<?" in wide units for files
// without one. The first match wins. bomSize must not be null; it is set on every path to the
// number of bytes the caller has to skip, 0 when there is no mark.
std::optional<Codec> Codec::bySignature(std::string_view b, std::size_t* bomSize)
{
    // substr clamps to the text's length, so input shorter than a signature simply does not match.
    // The sv literals below are needed because a plain C string would end at the first zero byte.
    const auto starts = [&](std::string_view p) { return b.substr(0, p.size()) == p; };
    using namespace std::string_view_literals;
    struct Signature
    {
        std::string_view bytes;
        Kind kind;
        bool bom;
    };
    // UTF-32 before UTF-16: FF FE 00 00 also starts like a UTF-16 mark.
    static constexpr Signature signatures[] = {
        {"\xEF\xBB\xBF"sv, Kind::Utf8, true},    {"\0\0\xFE\xFF"sv, Kind::Utf32BE, true},
        {"\xFF\xFE\0\0"sv, Kind::Utf32LE, true}, {"\xFE\xFF"sv, Kind::Utf16BE, true},
        {"\xFF\xFE"sv, Kind::Utf16LE, true},     {"\0\0\0<"sv, Kind::Utf32BE, false},
        {"<\0\0\0"sv, Kind::Utf32LE, false},     {"\0<\0?"sv, Kind::Utf16BE, false},
        {"<\0?\0"sv, Kind::Utf16LE, false},
    };
    for (const Signature& s : signatures) {
        if (starts(s.bytes)) {
            *bomSize = s.bom ? s.bytes.size() : 0;
            // A UTF-8 file is written without one, as every file we write.
            return Codec(s.kind, s.bom && s.kind != Kind::Utf8);
        }
    }
    *bomSize = 0;
    return std::nullopt;
}

// All or nothing: one invalid sequence makes the whole result nullopt. A byte order mark is not
// removed but decoded as U+FEFF, so the bytes should be passed from bomSize on.
std::optional<std::string> Codec::decode(std::string_view bytes) const
{
    switch (m_kind) {
    case Kind::Utf8:
        return isValidUtf8(bytes) ? std::optional<std::string>(bytes) : std::nullopt;
    case Kind::Ascii:
        for (char c : bytes) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                return std::nullopt;
            }
        }
        return std::string(bytes);
    case Kind::Utf16LE:
    case Kind::Utf16BE:
        return decodeWide(bytes, 2, m_kind == Kind::Utf16BE);
    case Kind::Utf32LE:
    case Kind::Utf32BE:
        return decodeWide(bytes, 4, m_kind == Kind::Utf32BE);
    case Kind::Platform:
        break;
    }
    return platformDecode(bytes);
}

// The replacement is used only for ASCII and platform charsets, as the Unicode kinds can hold
// every character. UTF-8 is copied unchanged, without validation.
std::string Codec::encode(std::string_view utf8, char replacement) const
{
    std::string out;
    switch (m_kind) {
    case Kind::Utf8:
        out = m_bom ? "\xEF\xBB\xBF" : "";
        out += utf8;
        return out;
    case Kind::Utf16LE:
    case Kind::Utf16BE:
        // The literal is U+FEFF in UTF-8, so encoding it like any text gives the mark in the right
        // width and byte order.
        out = m_bom ? encodeWide("\xEF\xBB\xBF", 2, m_kind == Kind::Utf16BE) : "";
        return out + encodeWide(utf8, 2, m_kind == Kind::Utf16BE);
    case Kind::Utf32LE:
    case Kind::Utf32BE:
        out = m_bom ? encodeWide("\xEF\xBB\xBF", 4, m_kind == Kind::Utf32BE) : "";
        return out + encodeWide(utf8, 4, m_kind == Kind::Utf32BE);
    case Kind::Ascii:
    case Kind::Platform:
        break;
    }
    if (m_kind == Kind::Platform) {
        // The usual case: everything fits and one conversion does. It also keeps shift states
        // intact in charsets that have them, as the text is converted in one piece.
        if (auto whole = platformEncode(utf8)) {
            return std::move(*whole);
        }
    }
    // Something is missing: character by character, so that only that character is lost.
    std::string kept;
    // What is kept is still UTF-8 and is converted as a whole at the end. One replacement stands
    // for one character, not for each byte: with "?" an "é" in ASCII gives a single "?". An
    // invalid byte counts as a character of its own.
    kept.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const char32_t cp = nextCodePoint(utf8, i);
        if (canEncode(cp)) {
            kept.append(utf8.substr(start, i - start));
        } else {
            kept += replacement;
        }
    }
    // ASCII needs no conversion, since only bytes below 0x80 and the replacement are left. If the
    // platform still refuses the text, the result is empty.
    return m_kind == Kind::Ascii ? kept : platformEncode(kept).value_or(std::string());
}

bool Codec::canEncode(char32_t cp) const
{
    if (isUnicode() || cp < 0x80) {
        return true;
    }
    // The replacement character is always refused here, so encode writes its own replacement for
    // invalid input instead of passing U+FFFD on.
    if (m_kind == Kind::Ascii || cp == kReplacement || cp > 0x10FFFF) {
        return false;
    }
    // Each answer costs a platform conversion, so it is remembered per code point. The cache is
    // filled even though the method is const.
    const auto known = m_encodable.find(cp);
    if (known != m_encodable.end()) {
        return known->second;
    }
    std::string one;
    appendUtf8(one, cp);
    const bool ok = platformEncode(one).has_value();
    m_encodable.emplace(cp, ok);
    return ok;
}

#ifdef _WIN32

std::optional<std::string> Codec::platformDecode(std::string_view bytes) const
{
    // MultiByteToWideChar reports an error for a length of 0, so empty text is answered before the
    // call.
    if (bytes.empty()) {
        return std::string();
    }
    // The first call only measures; the second must fill exactly that many units. The flag makes
    // invalid bytes an error instead of letting them be dropped or replaced.
    const int n = MultiByteToWideChar(m_codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                      static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) {
        return std::nullopt;
    }
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    if (MultiByteToWideChar(m_codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                            static_cast<int>(bytes.size()), w.data(), n) != n) {
        return std::nullopt;
    }
    return fromWide(w);
}

std::optional<std::string> Codec::platformEncode(std::string_view utf8) const
{
    if (utf8.empty()) {
        return std::string();
    }
    const std::wstring w = toWide(utf8);
    const int wn = static_cast<int>(w.size());
    // No best fit: a character the code page lacks must not quietly become a look-alike. The
    // result is read back, as some code pages refuse the flag or the default-char report.
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    int n = WideCharToMultiByte(m_codePage, flags, w.data(), wn, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        // Some code pages reject the flag outright. The retry without it may substitute
        // characters, which the comparison at the end then detects.
        flags = 0;
        n = WideCharToMultiByte(m_codePage, flags, w.data(), wn, nullptr, 0, nullptr, nullptr);
    }
    if (n <= 0) {
        return std::nullopt;
    }
    std::string out(static_cast<std::size_t>(n), '\0');
    if (WideCharToMultiByte(m_codePage, flags, w.data(), wn, out.data(), n, nullptr, nullptr) !=
        n) {
        return std::nullopt;
    }
    // Only text that reads back identically counts as encoded. This catches default characters and
    // look-alikes, and also invalid UTF-8 input, which toWide has already changed to U+FFFD.
    if (platformDecode(out) != std::optional<std::string>(utf8)) {
        return std::nullopt;
    }
    return out;
}

#else

namespace {

// iconv over the whole text. On failure (an invalid or unconvertible sequence, or a
// conversion iconv calls irreversible): nullopt.
std::optional<std::string> convert(const char* to, const char* from, std::string_view in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string out(in.size() * 2 + 16, '\0');
    // iconv takes a non-const pointer to its input but only reads the text through it. It advances
    // src and srcLeft itself, so a repeated call goes on where the last one stopped.
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::size_t done = 0;
    bool ok = true;
    for (bool flushing = false;;) {
        // Recomputed on each pass because resize can move the buffer. done is updated before the
        // error check, so output written before E2BIG is kept.
        char* dst = out.data() + done;
        std::size_t dstLeft = out.size() - done;
        // After the input a call without source writes what a stateful charset needs to end in its
        // initial state, such as the closing escape sequence of ISO-2022-JP. If that does not fit
        // either, the buffer grows and the flush is repeated.
        const std::size_t r = flushing ? iconv(cd, nullptr, nullptr, &dst, &dstLeft)
                                       : iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        done = out.size() - dstLeft;
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            ok = false;
            break;
        }
        // A positive count is the number of irreversible conversions, where iconv put in something
        // similar; these are treated as failures, as the read-back does on Windows.
        if (r != 0) {
            ok = false;
            break;
        }
        if (flushing) {
            break;
        }
        flushing = true;
    }
    iconv_close(cd);
    if (!ok) {
        return std::nullopt;
    }
    out.resize(done);
    return out;
}

} // namespace

std::optional<std::string> Codec::platformDecode(std::string_view bytes) const
{
    auto utf8 = convert("UTF-8", m_platformName.c_str(), bytes);
    if (utf8 && !isValidUtf8(*utf8)) {
        return std::nullopt;
    }
    return utf8;
}

std::optional<std::string> Codec::platformEncode(std::string_view utf8) const
{
    return convert(m_platformName.c_str(), "UTF-8", utf8);
}

#endif

// Reads the name from an XML declaration at the very start, in bytes that are ASCII compatible.
// The result is a view into bytes and lives no longer than they do; it is not checked as a charset
// name and can be empty.
std::optional<std::string_view> declaredEncoding(std::string_view bytes)
{
    // A blank must follow "<?xml", which keeps out other instructions such as "<?xml-stylesheet".
    // The size is tested before bytes[5] is read.
    if (bytes.substr(0, 5) != "<?xml" || bytes.size() < 6 || !isBlank(bytes[5])) {
        return std::nullopt;
    }
    const std::size_t end = bytes.find("?>");
    // The search stays inside the declaration, so the word "encoding" later in the document is not
    // found. Without "?>" the end is npos and all the bytes are searched.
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
    // The closing quote must be the same kind as the opening one: encoding='UTF-8' gives UTF-8,
    // while a value left open gives nullopt.
    const char quote = decl[pos++];
    const std::size_t close = decl.find(quote, pos);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return decl.substr(pos, close - pos);
}

} // namespace settings
