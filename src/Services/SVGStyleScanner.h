#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel {

// Finds references to outside resources in CSS text (style attributes, style elements) and in
// presentation attributes. Every scan is a single left-to-right pass, linear in the text: outside
// text is never handed to a backtracking regular-expression engine.
namespace SVGStyleScanner {

// A half-open byte range [begin, end) of the scanned UTF-8 text.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const Span&) const = default;
};

// Byte length of the Unicode White_Space character at `at` (what ICU's `\s` and the usual
// "white space and line breaks" trimming both mean: U+0009–U+000D, U+0020, U+0085, U+00A0,
// U+1680, U+2000–U+200A, U+2028, U+2029, U+202F, U+205F, U+3000), or 0.
std::size_t whiteSpaceLength(std::string_view text, std::size_t at);

// The text without that white space at either end.
std::string_view trimmed(std::string_view text);

// Every match, leftmost first and without overlaps, of the external style pattern
//   @import[^;]*;|url\(\s*['"]?\s*(?!#)[a-zA-Z][a-zA-Z0-9+.\-]*:[^)]*\)
// matched case-insensitively with the semantics of ICU regular expressions: \s is White_Space
// (above), and the case-insensitive letter classes also hold U+017F and U+212A.
std::vector<Span> patternMatches(std::string_view text);

// The wider rule: every `url(` whose target is not a local "#fragment" (up to its closing
// parenthesis, or to the end of an unclosed one) and, with `includeImports`, every `@import`
// (up to its semicolon, or to the end). Keywords are also found when spelled with CSS escapes.
std::vector<Span> externalReferences(std::string_view text, bool includeImports);

// The text with the given spans (sorted, not overlapping) deleted.
std::string without(std::string_view text, const std::vector<Span>& spans);

} // namespace SVGStyleScanner

} // namespace tovrel
