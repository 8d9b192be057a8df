/*
 * Measures an embedded raster image from its header alone, without decoding any picture data. The
 * value is split into a declared type and a payload, the payload becomes raw bytes, and the
 * declared type picks the one size reader that looks at them. That reader checks a signature
 * before it trusts any offset, and a failure at any stage ends as an empty result. Nothing is kept
 * between calls.
 */
#include "Services/SVGEmbeddedImage.h"

#include "Services/SVGStyleScanner.h"

#include <array>
#include <string>

namespace tovrel::SVGEmbeddedImage {

namespace {

enum class Type { png, jpeg, gif, webp, bmp };

struct DeclaredType {
    std::string_view name;
    Type type;
};

// Names must be lower case, because equalNoCase folds only the declared text. Two spellings lead
// to the JPEG reader.
constexpr std::array<DeclaredType, 6> kDeclaredTypes{{{"png", Type::png},
                                                      {"jpeg", Type::jpeg},
                                                      {"jpg", Type::jpeg},
                                                      {"gif", Type::gif},
                                                      {"webp", Type::webp},
                                                      {"bmp", Type::bmp}}};

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(std::string_view a, std::string_view lowerB) {
    if (a.size() != lowerB.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != lowerB[i]) return false;
    }
    return true;
}

bool isPayloadSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Base64 with white space anywhere and '=' only as trailing padding; none for anything else.
// Only these characters are accepted, so every decoder, lenient or strict, reads the same bytes.
std::optional<std::string> decodedPayload(std::string_view payload) {
    std::string bytes;
    bytes.reserve(payload.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0;
    bool padding = false;
    for (const char c : payload) {
        if (isPayloadSpace(c)) continue;
        if (c == '=') {
            // Any later alphabet character now fails, so "QQ==" decodes but "QQ==QQ" does not. The
            // number of signs is not checked.
            padding = true;
            continue;
        }
        const int value = sextet(c);
        if (value < 0 || padding) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        // For "TWFu", T (19) and W (22) give 12 bits, 1238. The top eight are 77, "M", and the low
        // four wait for F. Bits left over at the end, fewer than eight, are dropped.
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xFF);
            bits &= (1u << count) - 1;
        }
    }
    return bytes;
}

// A view that owns nothing, so the decoded string must outlive it. The number readers do no bounds
// check: call has() for the whole range first.
class Bytes {
public:
    explicit Bytes(std::string_view data) : data_(data) {}
    std::size_t size() const { return data_.size(); }
    // Subtracting after the first test avoids the wrap-around that at + length could suffer.
    bool has(std::size_t at, std::size_t length) const { return at <= data_.size() && data_.size() - at >= length; }
    // Through unsigned char, since a signed char would turn 0x89 into 0xFFFFFF89.
    std::uint32_t at(std::size_t i) const { return static_cast<unsigned char>(data_[i]); }
    bool startsWith(std::size_t at, std::string_view text) const {
        return has(at, text.size()) && data_.substr(at, text.size()) == text;
    }
    std::uint32_t big16(std::size_t i) const { return at(i) << 8 | at(i + 1); }
    std::uint32_t big32(std::size_t i) const { return big16(i) << 16 | big16(i + 2); }
    std::uint32_t little16(std::size_t i) const { return at(i) | at(i + 1) << 8; }
    std::uint32_t little24(std::size_t i) const { return little16(i) | at(i + 2) << 16; }
    std::uint32_t little32(std::size_t i) const { return little16(i) | little16(i + 2) << 16; }

private:
    std::string_view data_;
};

// 64 bits wide, so the product of two 32-bit sizes cannot overflow.
struct Dimensions {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

// Signature, then the header chunk, which must come first.
std::optional<Dimensions> pngSize(const Bytes& b) {
    // The chunk's length field fills bytes 8 to 11 and its name 12 to 15, so width starts at 16
    // and height at 20.
    if (!b.startsWith(0, "\x89PNG\r\n\x1a\n") || !b.has(8, 16) || !b.startsWith(12, "IHDR")) return std::nullopt;
    return Dimensions{b.big32(16), b.big32(20)};
}

// The size of the first frame, found by walking the segments from the start of the image.
std::optional<Dimensions> jpegSize(const Bytes& b) {
    if (!b.has(0, 3) || b.at(0) != 0xFF || b.at(1) != 0xD8 || b.at(2) != 0xFF) return std::nullopt;
    std::size_t at = 2;
    while (b.has(at, 2)) {
        if (b.at(at) != 0xFF) return std::nullopt;
        const std::uint32_t marker = b.at(at + 1);
        if (marker == 0xFF) { // fill byte
            // Moves one byte only, as the second 0xFF may itself begin the marker: FF FF C0 is
            // read as FF C0.
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue; // no length
        if (marker == 0xD9 || marker == 0xDA || !b.has(at, 2)) return std::nullopt; // no frame before the data
        const std::uint32_t length = b.big16(at);
        if (length < 2) return std::nullopt;
        // C4, C8 and CC lie inside the range of frame markers but do not start a frame.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || !b.has(at, 7)) return std::nullopt;
            // After the two length bytes and one precision byte comes the height, then the width.
            return Dimensions{b.big16(at + 5), b.big16(at + 3)};
        }
        // The length counts its own two bytes, so this lands on the next marker. Lengths below 2
        // were refused above; one past the end stops the loop.
        at += length;
    }
    return std::nullopt;
}

// The screen size, which the reader draws every frame into.
std::optional<Dimensions> gifSize(const Bytes& b) {
    if ((!b.startsWith(0, "GIF87a") && !b.startsWith(0, "GIF89a")) || !b.has(6, 4)) return std::nullopt;
    return Dimensions{b.little16(6), b.little16(8)};
}

// The first chunk gives the canvas: lossy, lossless or the extended header.
std::optional<Dimensions> webpSize(const Bytes& b) {
    if (!b.startsWith(0, "RIFF") || !b.startsWith(8, "WEBP") || !b.has(12, 8)) return std::nullopt;
    if (b.startsWith(12, "VP8 ")) {
        // A three-byte frame tag precedes the start code. The top two bits of each size field are
        // scaling, hence the 14-bit masks.
        if (!b.has(20, 10) || b.at(23) != 0x9D || b.at(24) != 0x01 || b.at(25) != 0x2A) return std::nullopt;
        return Dimensions{b.little16(26) & 0x3FFF, b.little16(28) & 0x3FFF};
    }
    if (b.startsWith(12, "VP8L")) {
        if (!b.has(20, 5) || b.at(20) != 0x2F) return std::nullopt;
        const std::uint32_t bits = b.little32(21);
        // Sizes are stored less one, 14 bits each: 100 by 50 is 99 | 49 << 14, or 802915.
        return Dimensions{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
    }
    if (b.startsWith(12, "VP8X")) {
        if (!b.has(20, 10)) return std::nullopt;
        return Dimensions{std::uint64_t{b.little24(24)} + 1, std::uint64_t{b.little24(27)} + 1};
    }
    return std::nullopt;
}

// The old core header has 16-bit sizes; every later header 32-bit ones, the height signed
// (negative for rows stored top down).
std::optional<Dimensions> bmpSize(const Bytes& b) {
    if (!b.startsWith(0, "BM") || !b.has(14, 4)) return std::nullopt;
    const std::uint32_t headerSize = b.little32(14);
    if (headerSize == 12) {
        if (!b.has(18, 4)) return std::nullopt;
        return Dimensions{b.little16(18), b.little16(20)};
    }
    if (headerSize < 40 || !b.has(18, 8)) return std::nullopt;
    const auto width = static_cast<std::int32_t>(b.little32(18));
    const auto height = static_cast<std::int32_t>(b.little32(22));
    // INT32_MIN is refused because its negation does not fit in 32 bits. A height of -200 gives
    // 200 rows.
    if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
    return Dimensions{static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height < 0 ? -height : height)};
}

// A new type needs a case here and a row in kDeclaredTypes.
std::optional<Dimensions> sizeOf(Type type, const Bytes& bytes) {
    switch (type) {
    case Type::png: return pngSize(bytes);
    case Type::jpeg: return jpegSize(bytes);
    case Type::gif: return gifSize(bytes);
    case Type::webp: return webpSize(bytes);
    case Type::bmp: return bmpSize(bytes);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint64_t> pixelCount(std::string_view value) {
    // The renderer trims the value, takes it as inline data only when it begins with a lower-case
    // "data" and decodes what follows the last "base64,".
    const std::string_view text = SVGStyleScanner::trimmed(value);
    constexpr std::string_view kScheme = "data:image/";
    constexpr std::string_view kEncoding = ";base64,";
    if (!text.starts_with(kScheme)) return std::nullopt;
    const std::size_t typeEnd = text.find(';', kScheme.size());
    // The encoding must follow the type directly, so a parameter such as ";charset=x" before it is
    // refused.
    if (typeEnd == std::string_view::npos || text.substr(typeEnd, kEncoding.size()) != kEncoding) return std::nullopt;
    const std::string_view declared = text.substr(kScheme.size(), typeEnd - kScheme.size());
    const DeclaredType* type = nullptr;
    for (const DeclaredType& candidate : kDeclaredTypes) {
        if (equalNoCase(declared, candidate.name)) type = &candidate;
    }
    if (!type) return std::nullopt;

    // A second "base64," in the payload fails on its comma, so the first marker is also the last
    // one, where the renderer starts decoding.
    const std::optional<std::string> bytes = decodedPayload(text.substr(typeEnd + kEncoding.size()));
    if (!bytes) return std::nullopt;
    const std::optional<Dimensions> size = sizeOf(type->type, Bytes(*bytes));
    // A zero side would count as no pixels against the sanitizer's running total.
    if (!size || size->width == 0 || size->height == 0) return std::nullopt;
    return size->width * size->height;
}

} // namespace tovrel::SVGEmbeddedImage
