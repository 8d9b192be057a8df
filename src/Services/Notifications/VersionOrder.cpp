/*
 * Orders dotted versions by turning each into a list of 64-bit integers and comparing the lists
 * from the left. parts() splits at the dots, pieceValue() reads the number at the start of a
 * piece, and isNewer() lets the first difference decide.
 */
#include "Services/Notifications/VersionOrder.h"

#include <charconv>
#include <cstdint>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <vector>

namespace tovrel::VersionOrder {

namespace {

bool isNumberCharacter(UChar32 c) {
    int8_t type = u_charType(c);
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// A piece counts its leading run of number characters as a base-10 integer; a run that is not
// plain ASCII digits, or does not fit 64 bits, counts 0.
std::int64_t pieceValue(std::string_view piece) {
    int32_t i = 0;
    int32_t length = static_cast<int32_t>(piece.size());
    int32_t end = 0;
    while (i < length) {
        UChar32 c;
        int32_t at = i;
        U8_NEXT(piece.data(), i, length, c);
        // U8_NEXT yields a negative code point for malformed UTF-8, which ends the run like a
        // letter does.
        if (c < 0 || !isNumberCharacter(c)) {
            i = at;
            break;
        }
        end = i;
    }
    if (end == 0) return 0;
    std::int64_t value = 0;
    auto [rest, error] = std::from_chars(piece.data(), piece.data() + end, value, 10);
    // The run may hold characters that from_chars doesn't read: "1²" stops after the 1, short of
    // `end`, so the whole piece counts 0 rather than 1.
    if (error != std::errc() || rest != piece.data() + end) return 0;
    return value;
}

std::vector<std::int64_t> parts(std::string_view version) {
    std::vector<std::int64_t> out;
    std::size_t start = 0;
    // With `<=`, a trailing dot leads to one more pass over an empty piece. Empty pieces are
    // dropped, not counted 0, so "1..2" gives the same list as "1.2".
    while (start <= version.size()) {
        std::size_t dot = version.find('.', start);
        std::string_view piece = version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!piece.empty()) out.push_back(pieceValue(piece));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return out;
}

} // namespace

bool isNewer(std::string_view a, std::string_view b) {
    std::vector<std::int64_t> left = parts(a);
    std::vector<std::int64_t> right = parts(b);
    std::size_t n = std::max(left.size(), right.size());
    for (std::size_t i = 0; i < n; ++i) {
        std::int64_t l = i < left.size() ? left[i] : 0;
        std::int64_t r = i < right.size() ? right[i] : 0;
        if (l != r) return l > r;
    }
    return false;
}

} // namespace tovrel::VersionOrder
