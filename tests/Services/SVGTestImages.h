#pragma once

// Bytes of embedded pictures for the SVG sanitiser's tests: headers alone where only the
// sanitiser reads them, whole encoded images where the renderer draws them.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovrel::test {

inline std::string base64(std::string_view bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64().toStdString();
}

inline std::string dataURI(std::string_view type, std::string_view bytes) {
    return "data:image/" + std::string(type) + ";base64," + base64(bytes);
}

inline std::string bigEndian32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The signature and header chunk of a PNG of the given size; nothing a decoder could draw.
inline std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian32(13) + "IHDR" + bigEndian32(width) +
           bigEndian32(height) + std::string("\x08\x06\x00\x00\x00", 5) + bigEndian32(0);
}

// A whole image of one colour in a format Qt writes ("PNG", "JPG", "BMP", "WEBP"; WebP is
// lossless at quality 100).
inline std::string encodedImage(const char* format, int width, int height, QColor color, int quality = 100) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes.toStdString();
}

// A gzip member holding `bytes` in one stored deflate block (at most 65535 bytes).
inline std::string gzipped(std::string_view bytes) {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char b : bytes) crc = table[(crc ^ static_cast<unsigned char>(b)) & 0xFF] ^ (crc >> 8);
    crc ^= 0xFFFFFFFFu;
    const auto little = [](std::uint32_t value, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += static_cast<char>(value >> (8 * i));
        return out;
    };
    const auto length = static_cast<std::uint32_t>(bytes.size());
    return std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10) + '\x01' + little(length, 2) +
           little(~length & 0xFFFF, 2) + std::string(bytes) + little(crc, 4) + little(length, 4);
}

} // namespace tovrel::test
