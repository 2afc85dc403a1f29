// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "settings/xmlconformance.h"

#include "settings/asciitext.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

namespace settings {

namespace {

// Checks a whole XML text in two steps: first every byte sequence must decode to a character XML
// allows, then a scanner walks the grammar from the prolog through the root to the end. The first
// step has to come first, because the scanner jumps over comments, text and quoted values with
// plain searches and never looks at the characters in them. Each scanning step returns nullptr on
// success or a fixed description of the fault, which is passed up unchanged and ends the scan.
// This marker lies above the last code point, so it fails every range test below.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point at i and its length in bytes; kInvalid for a malformed, overlong or surrogate
// sequence.
char32_t codePointAt(std::string_view s, std::size_t i, std::size_t& length)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char b = byte(0);
    // Stays 1 when the sequence is broken or cut off, and becomes the full length once all
    // continuation bytes were read. The caller must pass an i inside the text.
    length = 1;
    if (b < 0x80) {
        return b;
    }
    std::size_t n = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if ((b & 0xE0) == 0xC0) {
        n = 2, cp = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, cp = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, cp = b & 0x07, least = 0x10000;
    } else {
        return kInvalid;
    }
    if (i + n > s.size()) {
        return kInvalid;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            return kInvalid;
        }
        // Each continuation byte adds six bits: C3 A9 starts with cp = 3 and gives (3 << 6) | 0x29
        // = 0xE9.
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    length = n;
    // The least value for each length catches overlong forms: C0 80 decodes to 0, which is below
    // 0x80.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return kInvalid;
    }
    return cp;
}

// The Char production: what a document may hold at all, raw or by reference.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The colon counts as a plain name character because namespaces are not checked. kInvalid is in
// none of the ranges, so a malformed sequence can neither start nor continue a name.
bool isNameStartChar(char32_t c)
{
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

// Digits, "-" and "." may continue a name but not start it: "a-1" is a name, "1a" is not.
bool isNameChar(char32_t c)
{
    return isNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool isPubidChar(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') ||
           std::string_view("-'()+,./:=?;!*#@$_%").find(c) != std::string_view::npos;
}

// The first character outside the Char production, anywhere: in text, comments, attribute
// values, processing instructions, CDATA sections and the document type alike.
const char* characterFault(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The common case, ASCII from the blank upwards, needs no decoding. Control characters
        // take the slow path, where tab, line feed and carriage return pass and the others are
        // refused.
        if (b >= 0x20 && b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 1;
        const char32_t c = codePointAt(s, i, length);
        if (c == kInvalid) {
            return "a byte sequence that is not UTF-8";
        }
        if (!isXmlChar(c)) {
            return "a character XML does not allow";
        }
        i += length;
    }
    return nullptr;
}

// A few names are compared with each other; many by hash, so that no tag costs quadratic time.
bool givenTwice(const std::vector<std::string_view>& names)
{
    constexpr std::size_t kFew = 16;
    if (names.size() <= kFew) {
        for (std::size_t k = 1; k < names.size(); ++k) {
            // Searches only the names before k; an iterator other than the end of that range means
            // an earlier equal name. With 16 names this costs at most 120 comparisons and
            // allocates nothing.
            if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(k),
                          names[k]) != names.begin() + static_cast<std::ptrdiff_t>(k)) {
                return true;
            }
        }
        return false;
    }
    std::unordered_set<std::string_view> seen;
    seen.reserve(names.size());
    for (std::string_view n : names) {
        if (!seen.insert(n).second) {
            return true;
        }
    }
    return false;
}

// A cursor over the text: a step that succeeds leaves m_i just past what it read, while after a
// fault m_i has no defined place and the scan must end. Nothing resets the state, so one object
// serves one call of document(). The text must outlive the object, as names are kept as views into
// it.
class Scanner
{
public:
    Scanner(std::string_view s, int maxDepth, std::vector<std::size_t>* unexpanded)
        : m_s(s), m_maxDepth(maxDepth), m_unexpanded(unexpanded)
    {}

    const char* document();

private:
    // substr() throws when m_i is beyond the end of the text, so every step has to keep m_i at or
    // below m_s.size(). Exactly at the end, the rest is empty and no literal matches.
    bool at(std::string_view literal) const { return m_s.substr(m_i).starts_with(literal); }
    bool atEnd() const { return m_i >= m_s.size(); }
    bool skipSpace();
    bool name(std::string_view& out);
    bool equals();
    bool quoted(std::string_view& out);

    const char* xmlDeclaration();
    const char* processingInstruction(bool first);
    const char* comment();
    const char* documentType();
    const char* reference();
    const char* attributeValue();
    const char* startTag(bool& empty);
    const char* element();
    const char* misc(bool first, bool& matched);

    std::string_view m_s;
    std::size_t m_i = 0;
    int m_maxDepth;
    // Null when the caller does not want the offsets.
    std::vector<std::size_t>* m_unexpanded;
    bool m_standalone = false;
    bool m_externalSubset = false;
    // The attribute names of the current start tag only; a member so that its memory is reused
    // from tag to tag.
    std::vector<std::string_view> m_attributes;
    // Names of the elements still open, innermost last. It takes the place of a call stack, so
    // deep nesting uses this vector, limited by m_maxDepth, and not the thread's stack.
    std::vector<std::string_view> m_open;
};

// The result tells whether anything was skipped; callers use it where the grammar demands at least
// one blank.
bool Scanner::skipSpace()
{
    const std::size_t from = m_i;
    while (!atEnd() && isBlank(m_s[m_i])) {
        ++m_i;
    }
    return m_i != from;
}

// Without a valid first character, the end of the text included, out is empty, the result is false
// and m_i has not moved.
bool Scanner::name(std::string_view& out)
{
    const std::size_t from = m_i;
    while (!atEnd()) {
        std::size_t length = 1;
        const char32_t c = codePointAt(m_s, m_i, length);
        if (!(m_i == from ? isNameStartChar(c) : isNameChar(c))) {
            break;
        }
        m_i += length;
    }
    out = m_s.substr(from, m_i - from);
    return !out.empty();
}

bool Scanner::equals()
{
    skipSpace();
    if (!at("=")) {
        return false;
    }
    ++m_i;
    skipSpace();
    return true;
}

// A literal in single or double quotes, without markup inside.
bool Scanner::quoted(std::string_view& out)
{
    if (atEnd() || (m_s[m_i] != '"' && m_s[m_i] != '\'')) {
        return false;
    }
    // Only the same kind of quote closes the literal, so "it's" in double quotes is read whole.
    const std::size_t end = m_s.find(m_s[m_i], m_i + 1);
    if (end == std::string_view::npos) {
        return false;
    }
    out = m_s.substr(m_i + 1, end - m_i - 1);
    m_i = end + 1;
    return true;
}

// After "<?xml": version, then optionally encoding and standalone, in that order.
const char* Scanner::xmlDeclaration()
{
    constexpr const char* kFault = "a malformed XML declaration";
    std::string_view key;
    std::string_view value;
    // Accepts "1." and at least one digit: "1.0" and "1.1" pass, "1." and "2.0" do not. The size
    // test is what refuses "1." alone, as the digit search finds nothing wrong with it.
    if (!skipSpace() || !name(key) || key != "version" || !equals() || !quoted(value) ||
        value.size() < 3 || !value.starts_with("1.") ||
        value.find_first_not_of("0123456789", 2) != std::string_view::npos) {
        return kFault;
    }
    bool spaced = skipSpace();
    constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // at() compares only a prefix, so the whole name is read and compared again inside. A
    // standalone placed before encoding fails too: after it only "?>" is accepted.
    if (spaced && at("encoding")) {
        if (!name(key) || key != "encoding" || !equals() || !quoted(value) || value.empty() ||
            kLetters.find(value[0]) == std::string_view::npos ||
            value.find_first_not_of(std::string(kLetters) + "0123456789._-") !=
                std::string_view::npos) {
            return kFault;
        }
        spaced = skipSpace();
    }
    if (spaced && at("standalone")) {
        if (!name(key) || key != "standalone" || !equals() || !quoted(value) ||
            (value != "yes" && value != "no")) {
            return kFault;
        }
        // Read later by reference(): "yes" means that no entity may depend on the external subset.
        m_standalone = value == "yes";
        skipSpace();
    }
    if (!at("?>")) {
        return kFault;
    }
    m_i += 2;
    return nullptr;
}

// At "<?". Only the very first thing in the file may be the XML declaration; no other
// instruction may be named "xml" in any case.
const char* Scanner::processingInstruction(bool first)
{
    m_i += 2;
    std::string_view target;
    if (!name(target)) {
        return "a processing instruction without a target";
    }
    // The whole target was read, so "xml-stylesheet" is an ordinary instruction. A first "<?XML"
    // does not match here and falls to the next test, which refuses it.
    if (target == "xml" && first) {
        return xmlDeclaration();
    }
    if (equalsIgnoringCase(target, "xml")) {
        return "an XML declaration out of place";
    }
    if (at("?>")) {
        m_i += 2;
        return nullptr;
    }
    if (!skipSpace()) {
        return "a processing instruction's target runs into its text";
    }
    const std::size_t end = m_s.find("?>", m_i);
    if (end == std::string_view::npos) {
        return "an unterminated processing instruction";
    }
    m_i = end + 2;
    return nullptr;
}

// At "<!--". The first "--" must be the end: no "--" inside, no "--->".
const char* Scanner::comment()
{
    const std::size_t dashes = m_s.find("--", m_i + 4);
    if (dashes == std::string_view::npos) {
        return "an unterminated comment";
    }
    // For "<!--a--->" the first "--" is directly after the "a" and is followed by "-", not ">", so
    // the comment is refused.
    if (dashes + 2 >= m_s.size() || m_s[dashes + 2] != '>') {
        return "\"--\" inside a comment";
    }
    m_i = dashes + 3;
    return nullptr;
}

// At "&": a character reference to a Char, or a named one to a predefined entity or, in a
// document that is not standalone, to one its external subset may declare. No other entity can
// be declared (see documentType).
const char* Scanner::reference()
{
    ++m_i;
    if (at("#")) {
        ++m_i;
        const bool hex = at("x");
        m_i += hex ? 1 : 0;
        char32_t value = 0;
        std::size_t digits = 0;
        for (; !atEnd(); ++m_i, ++digits) {
            const char c = m_s[m_i];
            int d = -1;
            if (c >= '0' && c <= '9') {
                d = c - '0';
            } else if (hex && c >= 'a' && c <= 'f') {
                d = c - 'a' + 10;
            } else if (hex && c >= 'A' && c <= 'F') {
                d = c - 'A' + 10;
            }
            if (d < 0) {
                break;
            }
            // Capped just past the last code point, so that no count of digits overflows.
            value =
                std::min<char32_t>(value * (hex ? 16 : 10) + static_cast<char32_t>(d), 0x110000);
        }
        if (digits == 0 || !at(";")) {
            return "a malformed character reference";
        }
        ++m_i;
        // The syntax being right is not enough: "&#x41;" gives 4 * 16 + 1 = 65 and passes, while
        // "&#0;" and any capped value fail here.
        return isXmlChar(value) ? nullptr : "a reference to a character XML does not allow";
    }
    std::string_view entity;
    if (!name(entity) || !at(";")) {
        return "an \"&\" that starts no reference";
    }
    ++m_i;
    for (std::string_view known : {"lt", "gt", "amp", "apos", "quot"}) {
        if (entity == known) {
            return nullptr;
        }
    }
    if (!m_externalSubset || m_standalone) {
        return "a reference to an undeclared entity";
    }
    if (m_unexpanded) {
        // m_i is already past the ";", so the name and two more bytes are taken off to get back to
        // the "&": for "&foo;" at offset 10, m_i is 15 and 15 - 3 - 2 = 10. Offsets stay in the
        // vector even when a later fault ends the scan.
        m_unexpanded->push_back(m_i - entity.size() - 2);
    }
    return nullptr;
}

// At "<!DOCTYPE".
const char* Scanner::documentType()
{
    constexpr const char* kFault = "a malformed document type";
    m_i += 9;
    std::string_view root;
    std::string_view literal;
    if (!skipSpace() || !name(root)) {
        return kFault;
    }
    const bool spaced = skipSpace();
    if (spaced && (at("SYSTEM") || at("PUBLIC"))) {
        const bool isPublic = at("PUBLIC");
        // Both keywords are six letters long.
        m_i += 6;
        if (isPublic) {
            if (!skipSpace() || !quoted(literal) ||
                !std::all_of(literal.begin(), literal.end(), isPubidChar)) {
                return kFault;
            }
        }
        // The system literal is required in both forms; PUBLIC has its own literal before it.
        if (!skipSpace() || !quoted(literal)) {
            return kFault;
        }
        m_externalSubset = true;
        skipSpace();
    }
    // Refused at the bracket, before any declaration is read. data() serves as a C string here
    // because the view covers a whole string literal, which ends in a null character.
    if (at("[")) {
        return kInternalSubsetFault.data();
    }
    if (!at(">")) {
        return kFault;
    }
    ++m_i;
    return nullptr;
}

// At the opening quote: no "<" and only well-formed references to known entities.
const char* Scanner::attributeValue()
{
    if (atEnd() || (m_s[m_i] != '"' && m_s[m_i] != '\'')) {
        return "an attribute value without quotes";
    }
    const char quote = m_s[m_i++];
    // The null character ends the set for find_first_of() and is not itself searched for.
    const char stops[] = {quote, '<', '&', '\0'};
    for (;;) {
        // A search without a hit gives npos; cut to the text's size, it makes atEnd() true and
        // keeps m_i valid for at().
        m_i = std::min(m_s.find_first_of(stops, m_i), m_s.size());
        if (atEnd()) {
            return "an unterminated attribute value";
        }
        if (m_s[m_i] == quote) {
            ++m_i;
            return nullptr;
        }
        if (m_s[m_i] == '<') {
            return "a \"<\" in an attribute value";
        }
        if (const char* fault = reference()) {
            return fault;
        }
    }
}

// At "<" and a name. Every attribute name once.
const char* Scanner::startTag(bool& empty)
{
    ++m_i;
    std::string_view element;
    if (!name(element)) {
        return "a \"<\" that starts no tag";
    }
    m_attributes.clear();
    for (;;) {
        const bool spaced = skipSpace();
        if (at("/>")) {
            m_i += 2;
            empty = true;
            break;
        }
        if (at(">")) {
            ++m_i;
            empty = false;
            break;
        }
        std::string_view attribute;
        // The blank is optional before ">" and "/>" but required before an attribute, so
        // a="1"b="2" is refused.
        if (!spaced || !name(attribute) || !equals()) {
            return "a malformed start tag";
        }
        if (const char* fault = attributeValue()) {
            return fault;
        }
        m_attributes.push_back(attribute);
    }
    if (givenTwice(m_attributes)) {
        return "an attribute given twice";
    }
    if (!empty) {
        // Only elements that stay open count. With a limit of 2, <a><b><c/></b></a> passes, but
        // <a><b><c> fails at the third tag.
        if (static_cast<int>(m_open.size()) >= m_maxDepth) {
            return "elements nested too deep";
        }
        m_open.push_back(element);
    }
    return nullptr;
}

// At the root's "<": the root and everything inside it, without recursion.
const char* Scanner::element()
{
    bool empty = false;
    if (const char* fault = startTag(empty)) {
        return fault;
    }
    // An empty root such as <a/> was never pushed, so the loop does not run.
    while (!m_open.empty()) {
        if (atEnd()) {
            return "an unclosed element";
        }
        const char* fault = nullptr;
        // The order of these tests matters: comments and CDATA sections must be tried before "<!",
        // and everything that begins with "<" and one more character before "<" alone.
        if (at("</")) {
            m_i += 2;
            std::string_view closed;
            if (!name(closed)) {
                return "a malformed end tag";
            }
            skipSpace();
            if (!at(">")) {
                return "a malformed end tag";
            }
            if (closed != m_open.back()) {
                return "an end tag that does not match its start tag";
            }
            ++m_i;
            m_open.pop_back();
        } else if (at("<!--")) {
            fault = comment();
        } else if (at("<![CDATA[")) {
            const std::size_t end = m_s.find("]]>", m_i + 9);
            if (end == std::string_view::npos) {
                return "an unterminated CDATA section";
            }
            m_i = end + 3;
        } else if (at("<?")) {
            fault = processingInstruction(false);
        } else if (at("<!")) {
            fault = "a declaration inside an element";
        } else if (at("<")) {
            fault = startTag(empty);
        } else if (at("&")) {
            fault = reference();
        } else {
            // The run holds at least one character, since "<" and "&" were handled above, so each
            // round moves forward. A "]]>" cannot be split between two runs, as it contains
            // neither stop character.
            const std::size_t end = std::min(m_s.find_first_of("<&", m_i), m_s.size());
            if (m_s.substr(m_i, end - m_i).find("]]>") != std::string_view::npos) {
                return "\"]]>\" in text";
            }
            m_i = end;
        }
        if (fault) {
            return fault;
        }
    }
    return nullptr;
}

// A comment, processing instruction or blanks outside the root; matched is false at anything
// else.
const char* Scanner::misc(bool first, bool& matched)
{
    matched = true;
    if (at("<!--")) {
        return comment();
    }
    if (at("<?")) {
        return processingInstruction(first);
    }
    // At the end of the text nothing is skipped, so matched becomes false and the loops in
    // document() stop.
    matched = skipSpace();
    return nullptr;
}

const char* Scanner::document()
{
    bool doctype = false;
    // first holds for one round only. Blanks before the XML declaration use up that round, and the
    // declaration is then refused as out of place.
    for (bool first = true;; first = false) {
        bool matched = false;
        if (const char* fault = misc(first, matched)) {
            return fault;
        }
        if (matched) {
            continue;
        }
        if (doctype || !at("<!DOCTYPE")) {
            break;
        }
        doctype = true; // only one, and only before the root
        if (const char* fault = documentType()) {
            return fault;
        }
    }
    if (atEnd()) {
        return "no root element";
    }
    // A second document type also ends here, because the loop above stops at it once doctype is
    // set.
    if (!at("<") || at("<!")) {
        return "something other than markup before the root element";
    }
    if (const char* fault = element()) {
        return fault;
    }
    // Starts as true only to enter the loop; misc() sets it anew in each round.
    for (bool matched = true; matched;) {
        if (const char* fault = misc(false, matched)) {
            return fault;
        }
    }
    if (!atEnd()) {
        return at("<!DOCTYPE") ? "a document type after the root element"
               : at("<")       ? "a second root element"
                               : "text after the root element";
    }
    return nullptr;
}

} // namespace

std::string_view xmlConformanceFault(std::string_view utf8, int maxDepth,
                                     std::vector<std::size_t>* unexpanded)
{
    if (const char* fault = characterFault(utf8)) {
        return fault;
    }
    Scanner scanner(utf8, maxDepth, unexpanded);
    const char* fault = scanner.document();
    // The view points at a string literal and stays valid after the scanner and the text are gone.
    // Null needs its own branch, since a string_view must not be built from a null pointer.
    return fault ? fault : std::string_view();
}

} // namespace settings
