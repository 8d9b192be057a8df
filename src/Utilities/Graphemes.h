#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovrel {

// User-perceived characters (extended grapheme clusters) of UTF-8 text, as a reader counts them:
// an accented letter with its combining marks, an emoji sequence joined by zero-width joiners,
// and a flag are one character each. Backed by ICU's character break iterator.
namespace Graphemes {

std::size_t count(std::string_view text);

// The first `n` characters of the text; a shorter text whole.
std::string prefix(std::string_view text, std::size_t n);

} // namespace Graphemes

} // namespace tovrel
