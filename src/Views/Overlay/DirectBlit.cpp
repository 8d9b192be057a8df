#include "Views/Overlay/DirectBlit.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOVREL_BLIT_AVX2 1
#endif

namespace tovrel::DirectBlit {

namespace {

// Each channel of a premultiplied pixel times `a` / 255, rounded as Qt rounds it.
std::uint32_t byteMul(std::uint32_t x, std::uint32_t a) {
    std::uint64_t t = ((std::uint64_t{x} | (std::uint64_t{x} << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return static_cast<std::uint32_t>(t) | static_cast<std::uint32_t>(t >> 24);
}

// A coordinate that is a whole pixel, as a mapped clip of whole pixels comes out.
std::optional<int> whole(double v) {
    const double r = std::round(v);
    if (!(std::abs(v - r) <= 1e-6) || std::abs(r) > 1e8) return std::nullopt;
    return static_cast<int>(r);
}

// Qt's opacity in 256ths, at a full span's coverage: the constant alpha its blends use.
std::uint32_t constantAlpha(double opacity) {
    return 255 * static_cast<std::uint32_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 256)) >> 8;
}

// Source-over of one premultiplied pixel, already at the opacity, as Qt blends it.
void over(std::uint32_t& d, std::uint32_t s) {
    if (s == 0) return;
    d = s >= 0xff000000u ? s : s + byteMul(d, 255 - (s >> 24));
}

// Device pixels [x0, x1] of the device rows `to` (one or two), from the kept row `from` whose
// pixel i covers device pixels at + 2i and at + 2i + 1.
void doubledRows(std::uint32_t* const* to, int rows, const std::uint32_t* from, int at, int x0, int x1,
                 std::uint32_t constant) {
    for (int x = x0; x <= x1; ++x) {
        std::uint32_t s = from[(x - at) >> 1];
        if (constant != 255) s = byteMul(s, constant);
        for (int r = 0; r < rows; ++r) over(to[r][x], s);
    }
}

// The erase of mask pixels `from` out of device pixels `to`, `count` of them.
void eraseRow(std::uint32_t* to, const std::uint32_t* from, int count) {
    for (int i = 0; i < count; ++i) {
        // A clear pixel stays clear, and a clear part of the mask keeps what is there.
        const std::uint32_t d = to[i];
        const std::uint32_t a = from[i] >> 24;
        if (d != 0 && a != 0) to[i] = byteMul(d, 255 - a);
    }
}

#ifdef TOVREL_BLIT_AVX2
// Each byte of `v` times the 16-bit lanes of `a`, over 255, rounded as byteMul.
__attribute__((target("avx2"))) __m256i byteMulAvx2(__m256i v, __m256i a) {
    const __m256i low = _mm256_set1_epi32(0x00ff00ff);
    const __m256i half = _mm256_set1_epi16(0x80);
    __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(v, low), a);
    __m256i ag = _mm256_mullo_epi16(_mm256_srli_epi16(v, 8), a);
    rb = _mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half);
    ag = _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half);
    return _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_andnot_si256(low, ag));
}

// Eight device pixels of each of `Rows` rows at a time from four kept ones, where the pixels
// pair up; the same arithmetic as `over`, lane by lane.
template <int Rows>
__attribute__((target("avx2"))) void doubledRowsAvx2(std::uint32_t* const* to, const std::uint32_t* from, int at,
                                                     int x0, int x1, std::uint32_t constant) {
    int x = x0;
    if ((x - at) & 1) {
        doubledRows(to, Rows, from, at, x, x, constant);
        ++x;
    }
    const __m256i pairs = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    // Each pixel's alpha into both 16-bit lanes of it.
    const __m256i alphas = _mm256_setr_epi8(3, -128, 3, -128, 7, -128, 7, -128, 11, -128, 11, -128, 15, -128, 15, -128,
                                            3, -128, 3, -128, 7, -128, 7, -128, 11, -128, 11, -128, 15, -128, 15, -128);
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i ca = _mm256_set1_epi16(static_cast<short>(constant));
    std::uint32_t* const row0 = to[0];
    std::uint32_t* const row1 = to[Rows - 1];
    for (; x + 7 <= x1; x += 8) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + ((x - at) >> 1)));
        if (_mm_testz_si128(four, four)) continue;
        __m256i s = _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(four), pairs);
        if (constant != 255) s = byteMulAvx2(s, ca);
        const __m256i keep = _mm256_sub_epi16(full, _mm256_shuffle_epi8(s, alphas));
        auto* p = reinterpret_cast<__m256i*>(row0 + x);
        _mm256_storeu_si256(p, _mm256_add_epi8(s, byteMulAvx2(_mm256_loadu_si256(p), keep)));
        if constexpr (Rows == 2) {
            auto* q = reinterpret_cast<__m256i*>(row1 + x);
            _mm256_storeu_si256(q, _mm256_add_epi8(s, byteMulAvx2(_mm256_loadu_si256(q), keep)));
        }
    }
    if (x <= x1) doubledRows(to, Rows, from, at, x, x1, constant);
}

__attribute__((target("avx2"))) void doubledRowsWide(std::uint32_t* const* to, int rows, const std::uint32_t* from,
                                                     int at, int x0, int x1, std::uint32_t constant) {
    if (rows == 2)
        doubledRowsAvx2<2>(to, from, at, x0, x1, constant);
    else
        doubledRowsAvx2<1>(to, from, at, x0, x1, constant);
}

// Eight pixels at a time past the clear stretches of the target.
__attribute__((target("avx2"))) void eraseRowAvx2(std::uint32_t* to, const std::uint32_t* from, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
        if (!_mm256_testz_si256(d, d)) eraseRow(to + i, from + i, 8);
    }
    eraseRow(to + i, from + i, count - i);
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

QImage* imageOf(QPainter& painter) {
    if (!painter.isActive() || !painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster)
        return nullptr;
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    // A shared image would detach on write and leave the painter drawing into the old copy.
    if (image->format() != QImage::Format_ARGB32_Premultiplied || !image->isDetached()) return nullptr;
    return image;
}

std::optional<Target> targetOf(QPainter& painter) {
    QImage* image = imageOf(painter);
    if (!image) return std::nullopt;
    Target target{image, image->rect()};
    if (!painter.hasClipping()) return target;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale) return std::nullopt;
    // Rectangles intersected stay one rectangle; its bounds are then the clip itself.
    if (painter.clipRegion().rectCount() != 1) return std::nullopt;
    const QRectF bounds = t.mapRect(painter.clipBoundingRect());
    const auto left = whole(bounds.left()), top = whole(bounds.top());
    const auto right = whole(bounds.right()), bottom = whole(bounds.bottom());
    if (!left || !top || !right || !bottom) return std::nullopt;
    target.clip &= QRect(QPoint(*left, *top), QPoint(*right - 1, *bottom - 1));
    return target;
}

bool erase(const Target& target, QPoint at, const QImage& mask, double opacity) {
    // Under a lower opacity Qt erases at sixteen bits a channel.
    if (!target.image || mask.format() != QImage::Format_ARGB32_Premultiplied || constantAlpha(opacity) != 255)
        return false;
    const QRect area = target.clip & target.image->rect() & QRect(at, mask.size());
#ifdef TOVREL_BLIT_AVX2
    const auto row = hasAvx2() ? eraseRowAvx2 : eraseRow;
#else
    const auto row = eraseRow;
#endif
    for (int y = area.top(); y <= area.bottom(); ++y) {
        row(reinterpret_cast<std::uint32_t*>(target.image->scanLine(y)) + area.left(),
            reinterpret_cast<const std::uint32_t*>(mask.constScanLine(y - at.y())) + (area.left() - at.x()),
            area.width());
    }
    return true;
}

void blendDoubled(const Target& target, QPoint at, const QImage& image, double opacity) {
    if (!target.image || image.format() != QImage::Format_ARGB32_Premultiplied) return;
    const QRect area = target.clip & target.image->rect() & QRect(at, image.size() * 2);
    const std::uint32_t constant = constantAlpha(opacity);
    if (area.isEmpty() || constant == 0) return;
#ifdef TOVREL_BLIT_AVX2
    const auto rows = hasAvx2() ? doubledRowsWide : doubledRows;
#else
    const auto rows = doubledRows;
#endif
    // Both device rows of a kept row at once.
    for (int y = area.top(); y <= area.bottom();) {
        const int pair = (y - at.y()) >> 1;
        const int count = std::min(at.y() + 2 * pair + 1, area.bottom()) - y + 1;
        std::uint32_t* to[2] = {reinterpret_cast<std::uint32_t*>(target.image->scanLine(y)),
                                count > 1 ? reinterpret_cast<std::uint32_t*>(target.image->scanLine(y + 1)) : nullptr};
        rows(to, count, reinterpret_cast<const std::uint32_t*>(image.constScanLine(pair)), at.x(), area.left(),
             area.right(), constant);
        y += count;
    }
}

} // namespace tovrel::DirectBlit
