#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tovrel {

// An SVG text that may be drawn: the cleaned root element and what was taken out of it.
struct SanitizedSVG {
    std::string xml;                  // the svg element and everything inside it, serialised
    std::vector<std::string> removed; // one entry per removal, in the order of removal
    bool operator==(const SanitizedSVG&) const = default;
};

// Why a text was refused.
enum class SVGRejection {
    unsafeOrInvalid,
    notSVG,
    empty,
    tooLarge,
    nothingDrawn,
};

using SVGSanitizeResult = std::variant<SanitizedSVG, SVGRejection>;

// The boundary for SVG from outside: decides whether a text may be drawn and returns a copy
// without anything that could run code, load outside resources or expand entities. Pure and
// callable from any thread; time and memory are linear in the text.
namespace SVGSanitizer {

inline constexpr std::size_t kMaximumBytes = 2'097'152; // UTF-8 bytes

// Limits on what a drawable document may hold. Beyond them the text counts as unsafe: they keep
// the parser linear, the renderer's recursion shallow and `use` from multiplying the drawing.
inline constexpr std::size_t kMaximumDepth = 256;                    // element levels, also through `use`
inline constexpr std::size_t kMaximumAttributes = 256;               // per element
inline constexpr std::size_t kMaximumNamespaceDeclarations = 128;    // per document
inline constexpr std::uint64_t kMaximumRenderedElements = 262'144;   // in the text, and drawn with every `use` instance
inline constexpr std::uint64_t kMaximumImagePixels = 16'777'216;     // decoded, all embedded images together

inline constexpr std::string_view kSVGNamespace = "http://www.w3.org/2000/svg";
inline constexpr std::string_view kXLinkNamespace = "http://www.w3.org/1999/xlink";

SVGSanitizeResult sanitize(std::string_view text);

// A reference that stays inside the document: exactly "#" and an XML name. The renderer takes
// the target as everything after the first character, without trimming; on an image it takes
// anything but inline data for a file name, so an image keeps only checked inline data.
bool isLocalReference(std::string_view value);

} // namespace SVGSanitizer

} // namespace tovrel
