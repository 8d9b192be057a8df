#include "Services/SVGStyleScanner.h"

#include <algorithm>
#include <optional>

namespace tovrel::SVGStyleScanner {

namespace {

constexpr auto npos = std::string_view::npos;

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

unsigned char byteAt(std::string_view text, std::size_t at) {
    return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
}

// `word` is lower case ASCII.
bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
    if (at > text.size() || text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (asciiLower(text[at + i]) != word[i]) return false;
    }
    return true;
}

std::size_t skipPatternSpaces(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        const std::size_t length = whiteSpaceLength(text, at);
        if (length == 0) break;
        at += length;
    }
    return at;
}

// Byte length of a letter of the case-insensitive class [a-zA-Z] at `at`, or 0. Case folding
// puts U+017F (long s) and U+212A (Kelvin sign) into the class beside the ASCII letters.
std::size_t schemeLetterLength(std::string_view text, std::size_t at) {
    const unsigned char c = byteAt(text, at);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return 1;
    if (c == 0xC5 && byteAt(text, at + 1) == 0xBF) return 2;
    if (c == 0xE2 && byteAt(text, at + 1) == 0x84 && byteAt(text, at + 2) == 0xAA) return 3;
    return 0;
}

std::size_t schemeCharacterLength(std::string_view text, std::size_t at) {
    const unsigned char c = byteAt(text, at);
    if ((c >= '0' && c <= '9') || c == '+' || c == '.' || c == '-') return 1;
    return schemeLetterLength(text, at);
}

bool isQuote(unsigned char c) { return c == '\'' || c == '"'; }

// The first position at or after a given one that holds `byte`. Queries come in increasing
// order, so each stretch of text is searched once and the whole scan stays linear.
class ForwardFind {
public:
    ForwardFind(std::string_view text, char byte) : text_(text), byte_(byte) {}

    std::size_t operator()(std::size_t at) {
        if (searched_ && at >= lastStart_ && (found_ == npos || found_ >= at)) return found_;
        searched_ = true;
        lastStart_ = at;
        found_ = at < text_.size() ? text_.find(byte_, at) : npos;
        return found_;
    }

private:
    std::string_view text_;
    char byte_;
    bool searched_ = false;
    std::size_t lastStart_ = 0;
    std::size_t found_ = npos;
};

// Continues the url alternative after "url(": the end of the match, or none.
std::optional<std::size_t> urlPatternEnd(std::string_view text, std::size_t at, ForwardFind& close) {
    at = skipPatternSpaces(text, at);
    if (isQuote(byteAt(text, at))) ++at;
    at = skipPatternSpaces(text, at);
    std::size_t length = schemeLetterLength(text, at);
    if (length == 0) return std::nullopt; // also covers the local "#…" target
    at += length;
    while ((length = schemeCharacterLength(text, at)) != 0) at += length;
    if (byteAt(text, at) != ':') return std::nullopt;
    const std::size_t parenthesis = close(at + 1);
    if (parenthesis == npos) return std::nullopt;
    return parenthesis + 1;
}

bool isHexDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned hexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return static_cast<unsigned>(asciiLower(static_cast<char>(c)) - 'a' + 10);
}

// Reads one character of a CSS identifier at `at`, decoding an escape; gives its lower-case
// ASCII form (or 0 for anything else) and moves `at` past it.
std::optional<char> identifierCharacter(std::string_view text, std::size_t& at) {
    if (at >= text.size()) return std::nullopt;
    if (text[at] != '\\') return asciiLower(text[at++]);
    const unsigned char next = byteAt(text, at + 1);
    if (at + 1 >= text.size() || next == '\n' || next == '\r' || next == '\f') return std::nullopt;
    if (!isHexDigit(next)) {
        at += 2;
        return asciiLower(static_cast<char>(next));
    }
    unsigned long value = 0;
    std::size_t i = at + 1;
    for (int digits = 0; digits < 6 && isHexDigit(byteAt(text, i)); ++digits, ++i) {
        value = value * 16 + hexValue(byteAt(text, i));
    }
    // One white space character ends the escape and belongs to it.
    if (byteAt(text, i) == '\r' && byteAt(text, i + 1) == '\n') {
        i += 2;
    } else if (const unsigned char c = byteAt(text, i); c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
        ++i;
    }
    at = i;
    return value < 0x80 ? asciiLower(static_cast<char>(value)) : '\0';
}

// The end of `word` (lower-case letters) written at `at`, letters plain or escaped, or none.
std::optional<std::size_t> keywordEnd(std::string_view text, std::size_t at, std::string_view word) {
    for (const char letter : word) {
        const std::optional<char> c = identifierCharacter(text, at);
        if (!c || *c != letter) return std::nullopt;
    }
    return at;
}

} // namespace

std::size_t whiteSpaceLength(std::string_view text, std::size_t at) {
    const unsigned char b1 = byteAt(text, at + 1);
    const unsigned char b2 = byteAt(text, at + 2);
    switch (byteAt(text, at)) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
        return 1;
    case 0xC2: // U+0085, U+00A0
        return b1 == 0x85 || b1 == 0xA0 ? 2 : 0;
    case 0xE1: // U+1680
        return b1 == 0x9A && b2 == 0x80 ? 3 : 0;
    case 0xE2: // U+2000–U+200A, U+2028, U+2029, U+202F, U+205F
        if (b1 == 0x80 && ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) return 3;
        return b1 == 0x81 && b2 == 0x9F ? 3 : 0;
    case 0xE3: // U+3000
        return b1 == 0x80 && b2 == 0x80 ? 3 : 0;
    default:
        return 0;
    }
}

std::string_view trimmed(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t length = whiteSpaceLength(text, begin);
        if (length == 0) break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // White space characters are 1 to 3 bytes long; try each length ending at `end`.
        std::size_t length = 0;
        for (std::size_t l = 1; l <= 3 && l <= end - begin; ++l) {
            if (whiteSpaceLength(text, end - l) == l) {
                length = l;
                break;
            }
        }
        if (length == 0) break;
        end -= length;
    }
    return text.substr(begin, end - begin);
}

namespace {

// Tries `matchAt` at every position from the left; a match (its end) is kept and the scan goes
// on after it, as a global regular-expression search does.
template <class MatchAt> std::vector<Span> scan(std::string_view text, MatchAt matchAt) {
    std::vector<Span> matches;
    std::size_t at = 0;
    while (at < text.size()) {
        if (const std::optional<std::size_t> end = matchAt(at)) {
            matches.push_back({at, *end});
            at = *end;
        } else {
            ++at;
        }
    }
    return matches;
}

} // namespace

std::vector<Span> patternMatches(std::string_view text) {
    ForwardFind semicolon(text, ';');
    ForwardFind close(text, ')');
    return scan(text, [&](std::size_t at) -> std::optional<std::size_t> {
        const char c = asciiLower(text[at]);
        if (c == '@' && startsWithNoCase(text, at, "@import")) {
            const std::size_t end = semicolon(at + 7);
            if (end != npos) return end + 1;
        } else if (c == 'u' && startsWithNoCase(text, at, "url(")) {
            return urlPatternEnd(text, at + 4, close);
        }
        return std::nullopt;
    });
}

std::vector<Span> externalReferences(std::string_view text, bool includeImports) {
    ForwardFind semicolon(text, ';');
    ForwardFind close(text, ')');
    // Unterminated, a reference runs to the end of the text, as it does for a CSS parser.
    auto endAfter = [&](ForwardFind& find, std::size_t at) {
        const std::size_t end = find(at);
        return end == npos ? text.size() : end + 1;
    };
    return scan(text, [&](std::size_t at) -> std::optional<std::size_t> {
        const char c = asciiLower(text[at]);
        if (includeImports && c == '@') {
            if (const auto keyword = keywordEnd(text, at + 1, "import")) return endAfter(semicolon, *keyword);
        } else if (c == 'u' || c == '\\') {
            const auto keyword = keywordEnd(text, at, "url");
            if (!keyword || byteAt(text, *keyword) != '(') return std::nullopt;
            std::size_t target = skipPatternSpaces(text, *keyword + 1);
            if (isQuote(byteAt(text, target))) ++target;
            target = skipPatternSpaces(text, target);
            if (byteAt(text, target) == '#') return std::nullopt;
            return endAfter(close, *keyword + 1);
        }
        return std::nullopt;
    });
}

std::string without(std::string_view text, const std::vector<Span>& spans) {
    std::string result;
    result.reserve(text.size());
    std::size_t kept = 0;
    for (const Span& span : spans) {
        result.append(text.substr(kept, span.begin - kept));
        kept = span.end;
    }
    result.append(text.substr(std::min(kept, text.size())));
    return result;
}

} // namespace tovrel::SVGStyleScanner
