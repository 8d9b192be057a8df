#include "Views/Overlay/TurnedRaster.h"

#include "Utilities/ProcessorFeatures.h"

#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOVREL_TURNED_AVX2 1
#endif

namespace tovrel::TurnedRaster {

namespace {

// Qt's arithmetic, found by drawing and comparing:
// - The covered pixels: the source's corners mapped, cut to 1/64 of a pixel (towards minus
//   infinity at one scale along both axes, where Qt draws the image as a wide line; towards zero
//   under a stretch, where it fills the image's outline); each edge crosses a row's centre at a
//   point worked out in 16.16 fixed point from its upper end, with its slope cut to 16.16; a pixel
//   is covered when its centre lies right of the left crossing and not right of the right one.
// - The sample positions: in 16.16, the row's first covered pixel's centre mapped back in
//   floating point and cut, less half a texel and one unit; then a step of the back-mapped x axis
//   cut to 16.16 for each pixel.
// - The pixels whose four texels lie inside the source are taken eight at a time from the first
//   such pixel, as long as the pixel after each eight is inside too: each weighed with weights in
//   sixteenths, rounded, all four products summed before the one cut by 256.
// - The others, before and after the eights: weights in 256ths, the columns blended first and
//   then the rows, each cut by 256; texels beyond the source are its edge's (which are clear
//   here, so whatever Qt does there gives clear too).

// Turns closer to a quarter than this (the back-mapped x step under it, in source pixels) Qt
// samples every pixel as the head and tail pixels; within the margin of it, left to Qt.
constexpr double kQuarterStep = 0.125;
constexpr double kSwitchMargin = 0.002;
// Scales (made pixels for each source pixel) beyond which Qt's sampling was not compared.
constexpr double kLeastScale = 0.37;
constexpr double kMostScale = 2.2;
constexpr int kBlock = 8;

// An edge of the quad from its upper end down, in 16.16.
struct Edge {
    std::int64_t x = 0; // at the upper end
    std::int64_t top = 0;
    std::int64_t bottom = 0;
    std::int64_t slope = 0; // along x for each row, cut to 16.16
};

struct Plan {
    int fdx = 0;     // 16.16 steps of the source position for each made pixel along a row
    int fdy = 0;
    Edge edges[4];
    int edgeCount = 0; // those that are not level
    const uchar* bits = nullptr;
    qsizetype rowBytes = 0;
    int width = 0;  // the source's
    int height = 0;
};

// The quad's corners, cut to 1/64 of a pixel towards minus infinity or, with `towardsZero`,
// towards zero, as its edges.
void edgesOf(Plan& plan, const QPolygonF& quad, bool towardsZero) {
    std::int64_t vx[4], vy[4];
    const auto cut = [towardsZero](double v) {
        return static_cast<std::int64_t>(towardsZero ? std::trunc(v * 64) : std::floor(v * 64)) * 1024;
    };
    for (int k = 0; k < 4; ++k) {
        vx[k] = cut(quad[k].x());
        vy[k] = cut(quad[k].y());
    }
    plan.edgeCount = 0;
    for (int k = 0; k < 4; ++k) {
        std::int64_t ax = vx[k], ay = vy[k], bx = vx[(k + 1) % 4], by = vy[(k + 1) % 4];
        if (ay == by) continue;
        if (ay > by) {
            std::swap(ax, bx);
            std::swap(ay, by);
        }
        plan.edges[plan.edgeCount++] = {ax, ay, by, (bx - ax) * 65536 / (by - ay)};
    }
}

// The covered run [first, end) of row `y`; false when the row misses the quad.
bool spanOf(const Plan& plan, int y, int& first, int& end) {
    const std::int64_t cy = (std::int64_t{y} << 16) + 0x8000;
    std::int64_t left = INT64_MAX, right = INT64_MIN;
    for (int k = 0; k < plan.edgeCount; ++k) {
        const Edge& e = plan.edges[k];
        if (cy < e.top || cy >= e.bottom) continue;
        const std::int64_t x = e.x + ((e.slope * (cy - e.top)) >> 16);
        left = std::min(left, x);
        right = std::max(right, x);
    }
    if (left > right) return false;
    first = static_cast<int>((left + 0x8000) >> 16);
    end = static_cast<int>((right + 0x8000) >> 16);
    return first < end;
}

// Each channel of `a` weighed by `wa` and of `b` by `wb` (together 256), cut by 256.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t wa, std::uint32_t b, std::uint32_t wb) {
    const std::uint32_t rb = (((a & 0xff00ff) * wa + (b & 0xff00ff) * wb) >> 8) & 0xff00ff;
    const std::uint32_t ag = (((a >> 8) & 0xff00ff) * wa + ((b >> 8) & 0xff00ff) * wb) & 0xff00ff00;
    return ag | rb;
}

inline const std::uint32_t* rowOf(const Plan& plan, int y) {
    return reinterpret_cast<const std::uint32_t*>(plan.bits + plan.rowBytes * y);
}

// A pixel before or after the eights, at 16.16 position (fx, fy).
std::uint32_t edgeSample(const Plan& plan, int fx, int fy) {
    const int x1 = fx >> 16, y1 = fy >> 16;
    const int xa = std::clamp(x1, 0, plan.width - 1), xb = std::clamp(x1 + 1, 0, plan.width - 1);
    const int ya = std::clamp(y1, 0, plan.height - 1), yb = std::clamp(y1 + 1, 0, plan.height - 1);
    const std::uint32_t* top = rowOf(plan, ya);
    const std::uint32_t* bottom = rowOf(plan, yb);
    const std::uint32_t dx = static_cast<std::uint32_t>(fx & 0xffff) >> 8;
    const std::uint32_t dy = static_cast<std::uint32_t>(fy & 0xffff) >> 8;
    const std::uint32_t l = mix(top[xa], 256 - dy, bottom[xa], dy);
    const std::uint32_t r = mix(top[xb], 256 - dy, bottom[xb], dy);
    return mix(l, 256 - dx, r, dx);
}

// `count` pixels whose texels all lie inside the source, from 16.16 position (fx, fy).
void innerRun(const Plan& plan, int fx, int fy, std::uint32_t* out, int count) {
    for (int i = 0; i < count; ++i, fx += plan.fdx, fy += plan.fdy) {
        const std::uint32_t* top = rowOf(plan, fy >> 16) + (fx >> 16);
        const std::uint32_t* bottom = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const uchar*>(top) + plan.rowBytes);
        const std::uint32_t dx = (static_cast<std::uint32_t>(fx & 0xffff) + 0x800) >> 12;
        const std::uint32_t dy = (static_cast<std::uint32_t>(fy & 0xffff) + 0x800) >> 12;
        const std::uint32_t w11 = dx * dy, w10 = dx * 16 - w11, w01 = dy * 16 - w11, w00 = 256 - w10 - w01 - w11;
        // Each product is below 2^16 and so is their sum: the channels never reach each other.
        const std::uint32_t rb = ((top[0] & 0xff00ff) * w00 + (top[1] & 0xff00ff) * w10 + (bottom[0] & 0xff00ff) * w01 +
                                  (bottom[1] & 0xff00ff) * w11) >> 8;
        const std::uint32_t ag = ((top[0] >> 8) & 0xff00ff) * w00 + ((top[1] >> 8) & 0xff00ff) * w10 +
                                 ((bottom[0] >> 8) & 0xff00ff) * w01 + ((bottom[1] >> 8) & 0xff00ff) * w11;
        out[i] = (ag & 0xff00ff00) | (rb & 0xff00ff);
    }
}

// `count` pixels as `edgeSample` weighs them, from 16.16 position (fx, fy).
void in256ths(const Plan& plan, int fx, int fy, std::uint32_t* out, int count) {
    for (int i = 0; i < count; ++i, fx += plan.fdx, fy += plan.fdy) out[i] = edgeSample(plan, fx, fy);
}

// Each channel is weighed apart from the others: a pixel's alpha is the weighed alphas alone.
// `edgeSample`'s alpha.
uchar edgeAlpha(const Plan& plan, int fx, int fy) {
    return static_cast<uchar>(edgeSample(plan, fx, fy) >> 24);
}

// `innerRun`'s alphas.
void innerAlphas(const Plan& plan, int fx, int fy, uchar* out, int count) {
    for (int i = 0; i < count; ++i, fx += plan.fdx, fy += plan.fdy) {
        std::uint32_t pixel = 0;
        innerRun(plan, fx, fy, &pixel, 1);
        out[i] = static_cast<uchar>(pixel >> 24);
    }
}

#ifdef TOVREL_TURNED_AVX2
// Four pixels' upper or lower texel pairs (tl, tr as one 64-bit load each, at the texels
// `at`), their channels weighed across: (16 - dx) · left + dx · right, in 16-bit lanes (at most
// 255 · 16).
inline __attribute__((always_inline, target("avx2"))) __m256i across(const uchar* base, const int* at,
                                                                     __m256i weights) {
    const auto pair = [&](int k) {
        std::int64_t v;
        std::memcpy(&v, base + std::ptrdiff_t{at[k]} * 4, sizeof v);
        return v;
    };
    const __m256i pairs = _mm256_setr_epi64x(pair(0), pair(1), pair(2), pair(3));
    // Each channel of the left texel beside the same channel of the right one.
    const __m256i order = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3, 7,
                                           8, 12, 9, 13, 10, 14, 11, 15);
    return _mm256_maddubs_epi16(_mm256_shuffle_epi8(pairs, order), weights);
}

// A 32-bit value per pixel for four pixels, its low 16 bits repeated in all four words of the
// pixel's 64 bits.
inline __attribute__((always_inline, target("avx2"))) __m256i spread(__m128i values) {
    const __m256i repeat = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9, 0, 1, 0, 1, 0, 1, 0, 1, 8, 9,
                                            8, 9, 8, 9, 8, 9);
    return _mm256_shuffle_epi8(_mm256_cvtepu32_epi64(values), repeat);
}

// Four pixels: across the upper and the lower pairs, then down between them. The weights in
// sixteenths multiply out to the four products of `innerRun`, summed before the one cut by 256:
// every sum stays below 2^16.
inline __attribute__((always_inline, target("avx2"))) __m256i fourPixels(const Plan& plan, const int* at, __m128i dx,
                                                                         __m128i dy) {
    const __m128i sixteen = _mm_set1_epi32(16);
    const __m256i weightsAcross = spread(_mm_or_si128(_mm_sub_epi32(sixteen, dx), _mm_slli_epi32(dx, 8)));
    const __m256i top = across(plan.bits, at, weightsAcross);
    const __m256i bottom = across(plan.bits + plan.rowBytes, at, weightsAcross);
    const __m256i down = spread(dy);
    const __m256i up = _mm256_sub_epi16(_mm256_set1_epi16(16), down);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(top, up), _mm256_mullo_epi16(bottom, down)), 8);
}

// The eights in sixteenths.
struct InSixteenths {
    const Plan& plan;
    __attribute__((always_inline, target("avx2"))) __m256i operator()(const int* texels, __m256i vx, __m256i vy) const {
        const __m256i low = _mm256_set1_epi32(0xffff), round = _mm256_set1_epi32(0x800);
        const __m256i dx = _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(vx, low), round), 12);
        const __m256i dy = _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(vy, low), round), 12);
        const __m256i first = fourPixels(plan, texels, _mm256_castsi256_si128(dx), _mm256_castsi256_si128(dy));
        const __m256i second =
            fourPixels(plan, texels + 4, _mm256_extracti128_si256(dx, 1), _mm256_extracti128_si256(dy, 1));
        // packus leaves pixels 0, 1, 4, 5 in the lower half and 2, 3, 6, 7 in the upper.
        return _mm256_permutevar8x32_epi32(_mm256_packus_epi16(first, second), _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
    }
};

// `count` pixels, a multiple of eight, from 16.16 position (fx, fy), eight at a time by `eight`
// from their eight first texels and positions.
template <typename Eight>
__attribute__((always_inline, target("avx2"))) inline void eachEight(const Plan& plan, int fx, int fy, std::uint32_t* out,
                                                                     int count, const Eight& eight) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i stepX = _mm256_set1_epi32(plan.fdx * kBlock), stepY = _mm256_set1_epi32(plan.fdy * kBlock);
    __m256i vx = _mm256_add_epi32(_mm256_set1_epi32(fx), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(plan.fdx)));
    __m256i vy = _mm256_add_epi32(_mm256_set1_epi32(fy), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(plan.fdy)));
    const __m256i texelsPerRow = _mm256_set1_epi32(static_cast<int>(plan.rowBytes / 4));
    for (int i = 0; i + kBlock <= count; i += kBlock) {
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vy, 16), texelsPerRow),
                                            _mm256_srai_epi32(vx, 16));
        alignas(32) int texels[kBlock];
        _mm256_store_si256(reinterpret_cast<__m256i*>(texels), at);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), eight(texels, vx, vy));
        vx = _mm256_add_epi32(vx, stepX);
        vy = _mm256_add_epi32(vy, stepY);
    }
}

__attribute__((target("avx2"))) void innerRunAvx2(const Plan& plan, int fx, int fy, std::uint32_t* out, int count) {
    eachEight(plan, fx, fy, out, count, InSixteenths{plan});
}

// Four pixels' texel pairs (left and right, one 64-bit load each) in the rows at `base`: their
// alphas, left and right in the two 16-bit halves of each pixel's 32 bits, for pixels 0 and 1 in
// the lower half's first 64 bits and 2 and 3 in the upper half's.
inline __attribute__((always_inline, target("avx2"))) __m256i pairAlphas(const uchar* base, const int* at) {
    const auto pair = [&](int k) {
        std::int64_t v;
        std::memcpy(&v, base + std::ptrdiff_t{at[k]} * 4, sizeof v);
        return v;
    };
    const __m256i pairs = _mm256_setr_epi64x(pair(0), pair(1), pair(2), pair(3));
    const __m256i alphas = _mm256_setr_epi8(3, -128, 7, -128, 11, -128, 15, -128, -128, -128, -128, -128,
                                            -128, -128, -128, -128, 3, -128, 7, -128, 11, -128, 15, -128,
                                            -128, -128, -128, -128, -128, -128, -128, -128);
    return _mm256_shuffle_epi8(pairs, alphas);
}

// The eights' alphas alone: the four products of `innerAlphas`, summed as pairs (madd), the pixels
// in the order 0, 1, 4, 5 | 2, 3, 6, 7 of the two halves until packed.
__attribute__((target("avx2"))) void innerAlphasAvx2(const Plan& plan, int fx, int fy, uchar* out,
                                                     int count) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i stepX = _mm256_set1_epi32(plan.fdx * kBlock), stepY = _mm256_set1_epi32(plan.fdy * kBlock);
    __m256i vx =
        _mm256_add_epi32(_mm256_set1_epi32(fx), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(plan.fdx)));
    __m256i vy =
        _mm256_add_epi32(_mm256_set1_epi32(fy), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(plan.fdy)));
    const __m256i texelsPerRow = _mm256_set1_epi32(static_cast<int>(plan.rowBytes / 4));
    const __m256i low = _mm256_set1_epi32(0xffff), round = _mm256_set1_epi32(0x800);
    const __m256i sixteen = _mm256_set1_epi32(16);
    // The lanes' pixels in the order the pairs land in, and back: the order is its own inverse.
    const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    for (int i = 0; i + kBlock <= count; i += kBlock) {
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vy, 16), texelsPerRow),
                                            _mm256_srai_epi32(vx, 16));
        alignas(32) int texels[kBlock];
        _mm256_store_si256(reinterpret_cast<__m256i*>(texels), at);
        const __m256i dx = _mm256_permutevar8x32_epi32(
            _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(vx, low), round), 12), order);
        const __m256i dy = _mm256_permutevar8x32_epi32(
            _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(vy, low), round), 12), order);
        const __m256i w11 = _mm256_mullo_epi16(dx, dy);
        const __m256i w10 = _mm256_sub_epi32(_mm256_slli_epi32(dx, 4), w11);
        const __m256i w01 = _mm256_sub_epi32(_mm256_slli_epi32(dy, 4), w11);
        const __m256i w00 = _mm256_sub_epi32(_mm256_slli_epi32(sixteen, 4),
                                             _mm256_add_epi32(_mm256_add_epi32(w10, w01), w11));
        // Each pixel's weights for its left and right texel, in the halves of its 32 bits.
        const __m256i upper = _mm256_or_si256(w00, _mm256_slli_epi32(w10, 16));
        const __m256i lower = _mm256_or_si256(w01, _mm256_slli_epi32(w11, 16));
        const uchar* bottom = plan.bits + plan.rowBytes;
        const __m256i top =
            _mm256_unpacklo_epi64(pairAlphas(plan.bits, texels), pairAlphas(plan.bits, texels + 4));
        const __m256i down =
            _mm256_unpacklo_epi64(pairAlphas(bottom, texels), pairAlphas(bottom, texels + 4));
        const __m256i sums = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_madd_epi16(top, upper), _mm256_madd_epi16(down, lower)), 8);
        // Back to the pixels' order, then a byte each.
        const __m256i ordered = _mm256_permutevar8x32_epi32(sums, order);
        const __m128i words =
            _mm_packus_epi32(_mm256_castsi256_si128(ordered), _mm256_extracti128_si256(ordered, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
        vx = _mm256_add_epi32(vx, stepX);
        vy = _mm256_add_epi32(vy, stepY);
    }
}

// Two pixels' upper and lower pairs in 16-bit lanes, one pixel in each 128 bits: blended down
// (cut by 256), then the left column's part and the right one's, side by side, summed (cut by 256).
inline __attribute__((always_inline, target("avx2"))) __m256i downThenAcross(__m256i upper, __m256i lower, __m256i down,
                                                                             __m256i across) {
    const __m256i up = _mm256_sub_epi16(_mm256_set1_epi16(256), down);
    const __m256i columns =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(upper, up), _mm256_mullo_epi16(lower, down)), 8);
    const __m256i weighed = _mm256_mullo_epi16(columns, across);
    return _mm256_srli_epi16(_mm256_add_epi16(weighed, _mm256_shuffle_epi32(weighed, 0x4e)), 8);
}

// Four pixels in 256ths, as `edgeSample` weighs them: their upper and lower pairs (tl, tr and
// bl, br) in 16-bit lanes, blended down, then across. Every product and sum stays below 2^16.
inline __attribute__((always_inline, target("avx2"))) __m256i fourIn256ths(const Plan& plan, const int* at, __m128i dx,
                                                                           __m128i dy) {
    const uchar* lower = plan.bits + plan.rowBytes;
    const auto pair = [&](const uchar* base, int k) {
        std::int64_t v;
        std::memcpy(&v, base + std::ptrdiff_t{at[k]} * 4, sizeof v);
        return v;
    };
    const __m256i top = _mm256_setr_epi64x(pair(plan.bits, 0), pair(plan.bits, 1), pair(plan.bits, 2), pair(plan.bits, 3));
    const __m256i bottom = _mm256_setr_epi64x(pair(lower, 0), pair(lower, 1), pair(lower, 2), pair(lower, 3));
    const __m256i zero = _mm256_setzero_si256();
    // Pixels 0 and 2 sit in the lanes' first halves, 1 and 3 in their second.
    const __m256i down = _mm256_cvtepu32_epi64(dy);
    const __m256i across =
        _mm256_cvtepu32_epi64(_mm_or_si128(_mm_sub_epi32(_mm_set1_epi32(256), dx), _mm_slli_epi32(dx, 16)));
    const __m256i firstDown = _mm256_shuffle_epi8(
        down, _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1));
    const __m256i secondDown = _mm256_shuffle_epi8(
        down, _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9));
    const __m256i firstAcross = _mm256_shuffle_epi8(
        across, _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3));
    const __m256i secondAcross = _mm256_shuffle_epi8(
        across, _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11, 8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10,
                                 11, 10, 11, 10, 11));
    const __m256i first =
        downThenAcross(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bottom, zero), firstDown, firstAcross);
    const __m256i second =
        downThenAcross(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bottom, zero), secondDown, secondAcross);
    // Pixel 0, a copy, pixel 1, a copy | pixel 2, a copy, pixel 3, a copy: the four in the lower half.
    return _mm256_permutevar8x32_epi32(_mm256_packus_epi16(first, second), _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
}

// The eights in 256ths.
struct In256ths {
    const Plan& plan;
    __attribute__((always_inline, target("avx2"))) __m256i operator()(const int* texels, __m256i vx, __m256i vy) const {
        const __m256i low = _mm256_set1_epi32(0xffff);
        const __m256i dx = _mm256_srli_epi32(_mm256_and_si256(vx, low), 8);
        const __m256i dy = _mm256_srli_epi32(_mm256_and_si256(vy, low), 8);
        const __m256i first = fourIn256ths(plan, texels, _mm256_castsi256_si128(dx), _mm256_castsi256_si128(dy));
        const __m256i second =
            fourIn256ths(plan, texels + 4, _mm256_extracti128_si256(dx, 1), _mm256_extracti128_si256(dy, 1));
        return _mm256_permute2x128_si256(first, second, 0x20);
    }
};

__attribute__((target("avx2"))) void in256thsAvx2(const Plan& plan, int fx, int fy, std::uint32_t* out, int count) {
    eachEight(plan, fx, fy, out, count, In256ths{plan});
}
#else
constexpr auto innerRunAvx2 = innerRun;
constexpr auto in256thsAvx2 = in256ths;
constexpr auto innerAlphasAvx2 = innerAlphas;
#endif

// How far apart the squared lengths of the mapped axes are, against the shorter.
double stretchOf(const QTransform& t) {
    const double x = t.m11() * t.m11() + t.m12() * t.m12();
    const double y = t.m21() * t.m21() + t.m22() * t.m22();
    return std::abs(x - y) / std::min(x, y);
}

// Whether Qt takes the transform for one scale along both axes, as its raster engine judges it:
// to about one part in 10^12.
bool oneScale(const QTransform& t) {
    return stretchOf(t) <= 1e-12;
}

// The unit vector of each of a hull's directions.
struct Directions {
    std::array<double, InkHull::kSides> x{}, y{};
    Directions() {
        for (int i = 0; i < InkHull::kSides; ++i) {
            const double angle = 2 * std::numbers::pi * i / InkHull::kSides;
            x[static_cast<std::size_t>(i)] = std::cos(angle);
            y[static_cast<std::size_t>(i)] = std::sin(angle);
        }
    }
};

const Directions& directions() {
    static const Directions d;
    return d;
}

// The made pixels of each row whose samples can reach the hull: for each direction, a sample's
// distance along it is linear in the pixel centre's x, so each bounds the row's pixels from one
// side.
class HullRows {
public:
    HullRows(const InkHull& hull, const QTransform& back) {
        const Directions& d = directions();
        for (std::size_t i = 0; i < InkHull::kSides; ++i) {
            const double ux = d.x[i], uy = d.y[i];
            const double along = ux * back.m11() + uy * back.m12();
            across_[i] = std::abs(along) > kLevel ? 1 / along : 0;
            down_[i] = ux * back.m21() + uy * back.m22();
            // A sample weighs the pixels within one of it along each axis; the fixed point of the
            // sample positions strays by far less than the margin.
            limit_[i] =
                hull.reach[i] + std::abs(ux) + std::abs(uy) + kMargin - (ux * back.dx() + uy * back.dy());
        }
    }
    // The pixels [first, end) of row `y` that can be other than clear; first >= end when none.
    void span(int y, int& first, int& end) const {
        const double cy = y + 0.5;
        double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < InkHull::kSides; ++i) {
            const double room = limit_[i] - down_[i] * cy;
            if (across_[i] > 0)
                hi = std::min(hi, room * across_[i]);
            else if (across_[i] < 0)
                lo = std::max(lo, room * across_[i]);
            else if (room <= 0)
                hi = lo;
        }
        if (!(lo < hi)) {
            first = end = 0;
            return;
        }
        // Pixel centres strictly between the bounds, and one more either side.
        first = static_cast<int>(std::clamp(std::floor(lo - 0.5), -1e9, 1e9));
        end = static_cast<int>(std::clamp(std::ceil(hi + 0.5), -1e9, 1e9)) + 1;
    }

private:
    static constexpr double kMargin = 0.05;
    static constexpr double kLevel = 1e-12;
    // across_: 1 / the step along, or 0 where the direction lies across the row (no bound on x).
    std::array<double, InkHull::kSides> across_{}, down_{}, limit_{};
};

} // namespace

InkHull InkHull::of(const QImage& source) {
    InkHull hull;
    // Of pixels it cannot read, the ink could lie anywhere.
    if (source.format() != QImage::Format_ARGB32_Premultiplied) {
        hull.reach.fill(std::numeric_limits<double>::infinity());
        return hull;
    }
    hull.reach.fill(-std::numeric_limits<double>::infinity());
    const Directions& d = directions();
    for (int y = 0; y < source.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
        const DirectBlit::Ink::Row ink = DirectBlit::Ink::ofRow(row, 0, source.width());
        if (ink.begin == ink.end) continue;
        // Along each direction the row's furthest pixel is one of its two ends.
        const double cy = y + 0.5, left = ink.begin + 0.5, right = ink.end - 0.5;
        for (std::size_t i = 0; i < kSides; ++i)
            hull.reach[i] = std::max(hull.reach[i], std::max(d.x[i] * left, d.x[i] * right) + d.y[i] * cy);
    }
    return hull;
}

bool matchesQt(const QImage& source, const QTransform& transform) {
    if (source.isNull() || source.format() != QImage::Format_ARGB32_Premultiplied || source.width() < 2 ||
        source.height() < 2)
        return false;
    // A whole number of quarter turns, a shear, a mirror or a projection takes other paths of Qt's.
    if (transform.type() != QTransform::TxRotate || transform.determinant() <= 0) return false;
    // Axes that stay at right angles, each scaled within the range tried.
    const double alongX = std::hypot(transform.m11(), transform.m12());
    const double alongY = std::hypot(transform.m21(), transform.m22());
    const double skew = transform.m11() * transform.m21() + transform.m12() * transform.m22();
    if (std::abs(skew) > 1e-9 * alongX * alongY) return false;
    if (!(alongX >= kLeastScale && alongX <= kMostScale && alongY >= kLeastScale && alongY <= kMostScale))
        return false;
    // Qt draws one scale and a stretch differently: a stretch too slight to be sure which it sees
    // is left to it.
    if (const double stretch = stretchOf(transform); stretch > 1e-14 && stretch < 1e-10) return false;
    bool invertible = false;
    const QTransform back = transform.inverted(&invertible);
    if (!invertible) return false;
    // A whole quarter turn may take a path of its own.
    return back.m11() != 0 && std::abs(std::abs(back.m11()) - kQuarterStep) > kSwitchMargin;
}

namespace {

// The plan of a draw of `source` through `transform`, and the back-mapping.
Plan planOf(const QImage& source, const QTransform& transform, QTransform& back) {
    Plan plan;
    // Made pixels to source pixels.
    back = transform.inverted();
    plan.fdx = static_cast<int>(back.m11() * 65536);
    plan.fdy = static_cast<int>(back.m12() * 65536);
    plan.bits = source.constBits();
    plan.rowBytes = source.bytesPerLine();
    plan.width = source.width();
    plan.height = source.height();
    edgesOf(plan, transform.map(QPolygonF(QRectF(0, 0, source.width(), source.height()))), !oneScale(transform));
    return plan;
}

// The made pixels of `Pixel` (a whole pixel, or its alpha alone) within `window` of an image of
// `bounds`, row by row, each row of the window `rowBytes` after the last from `into`: `edge(fx,
// fy)` for a pixel before or after the eights, `eights(fx, fy, out, count)` for a run of them in
// sixteenths (a multiple of eight), `one(fx, fy)` for one of them alone, `quarters` for pixels
// weighed in 256ths near a quarter turn. A pixel comes out the same whatever the window.
template <typename Pixel, typename Edge, typename Eights, typename One, typename Quarters>
void walk(const Plan& plan, const QTransform& b, const InkHull* hull, Pixel* into, QRect window, QSize bounds,
          qsizetype rowBytes, DirectBlit::Kernel kernel, DirectBlit::Ink* ink, const Edge& edge,
          const Eights& eights, const One& one, const Quarters& quarters) {
    window &= QRect(QPoint(0, 0), bounds);
    const int wx0 = window.left(), wx1 = window.left() + window.width();
    if (ink)
        ink->rows.assign(static_cast<std::size_t>(std::max(0, window.height())),
                         DirectBlit::Ink::Row{window.width(), window.width()});
    const bool quarter = std::abs(b.m11()) < kQuarterStep;
    const std::optional<HullRows> reach =
        hull ? std::optional<HullRows>(std::in_place, *hull, b) : std::nullopt;
    for (int y = window.top(); y < window.top() + window.height(); ++y) {
        // Pixel x of the image's row y.
        Pixel* const row =
            reinterpret_cast<Pixel*>(reinterpret_cast<uchar*>(into) + rowBytes * (y - window.top()));
        const auto clear = [&](int x0, int x1) {
            if (x1 > x0) std::memset(row + (x0 - wx0), 0, sizeof(Pixel) * static_cast<std::size_t>(x1 - x0));
        };
        int first = 0, end = 0;
        if (spanOf(plan, y, first, end)) {
            first = std::max(first, 0);
            end = std::min(end, bounds.width());
        }
        // Of the covered pixels, those within the window whose samples can reach the ink.
        int from = std::max(first, wx0), to = std::min(end, wx1);
        if (reach && from < to) {
            int inkFirst = 0, inkEnd = 0;
            reach->span(y, inkFirst, inkEnd);
            from = std::max(from, inkFirst);
            to = std::min(to, inkEnd);
        }
        if (from >= to) {
            clear(wx0, wx1);
            continue;
        }
        const double cx = first + 0.5, cy = y + 0.5;
        const int fx = static_cast<int>((b.m21() * cy + b.m11() * cx + b.dx()) * 65536) - 32768 - 1;
        const int fy = static_cast<int>((b.m22() * cy + b.m12() * cx + b.dy()) * 65536) - 32768 - 1;
        // Whether the pixel `k` after the first has all four texels inside the source.
        const auto inside = [&](int k) {
            const int sx = (fx + k * plan.fdx) >> 16, sy = (fy + k * plan.fdy) >> 16;
            return sx >= 0 && sx + 1 < plan.width && sy >= 0 && sy + 1 < plan.height;
        };
        // Qt weighs each pixel by where it falls from the row's first covered one: the pixels
        // before the eights and after them in 256ths, the eights in sixteenths.
        int runStart = first;
        while (runStart < end && !inside(runStart - first))
            ++runStart;
        // The eights run on while the pixel after each is inside too (near a quarter turn, where
        // every pixel is weighed in 256ths, while its own last one is). A bound on a texel is a
        // bound on the pixels, so those inside are one stretch of the row: the run's end is found
        // by halving.
        const int next = quarter ? kBlock - 1 : kBlock;
        int blocks = 0, over = runStart < end ? (end - runStart) / kBlock + 1 : 0;
        while (over - blocks > 1) {
            const int mid = (blocks + over) / 2;
            if (inside(runStart + (mid - 1) * kBlock + next - first))
                blocks = mid;
            else
                over = mid;
        }
        const int after = runStart + blocks * kBlock;
        const auto at = [&](int x) { return row + (x - wx0); };
        const auto edges = [&](int x0, int x1) {
            for (int x = x0; x < x1; ++x)
                *at(x) = edge(fx + (x - first) * plan.fdx, fy + (x - first) * plan.fdy);
        };
        // Each pixel comes out the same however the runs are cut: the eights asked for are cut to
        // whole eights of the run where they stay within the window, the rest taken one by one.
        int begin = from, last = to;
        const int runFrom = std::max(from, runStart), runTo = std::min(to, after);
        if (runFrom < runTo) {
            const int k0 = std::max(wx0, runStart + (runFrom - runStart) / kBlock * kBlock);
            const int k1 = std::min(wx1, runStart + (runTo - runStart + kBlock - 1) / kBlock * kBlock);
            begin = std::min(begin, k0);
            last = std::max(last, k1);
            const int whole = (k1 - k0) / kBlock * kBlock;
            const int k = k0 - first;
            if (quarter)
                quarters(fx + k * plan.fdx, fy + k * plan.fdy, at(k0), whole);
            else
                eights(fx + k * plan.fdx, fy + k * plan.fdy, at(k0), whole);
            for (int x = k0 + whole; x < k1; ++x) {
                const int px = fx + (x - first) * plan.fdx, py = fy + (x - first) * plan.fdy;
                *at(x) = quarter ? edge(px, py) : one(px, py);
            }
        }
        clear(wx0, begin);
        clear(last, wx1);
        edges(from, std::min(to, runStart));
        edges(std::max(from, after), to);
        if (ink) {
            const DirectBlit::Ink::Row r = DirectBlit::Ink::ofRow(row, begin - wx0, last - wx0, kernel);
            if (r.begin < r.end) ink->rows[static_cast<std::size_t>(y - window.top())] = r;
        }
    }
}

} // namespace

void resample(const QImage& source, const QTransform& transform, std::uint32_t* into, int width, int height,
              qsizetype rowBytes, DirectBlit::Kernel kernel, DirectBlit::Ink* ink, const InkHull* hull) {
    QTransform b;
    const Plan plan = planOf(source, transform, b);
    const bool wide = kernel == DirectBlit::Kernel::Fastest && ProcessorFeatures::hasAvx2();
    const auto eights = wide ? innerRunAvx2 : innerRun;
    const auto quarters = wide ? in256thsAvx2 : in256ths;
    walk(
        plan, b, hull, into, QRect(0, 0, width, height), QSize(width, height), rowBytes, kernel, ink,
        [&](int fx, int fy) { return edgeSample(plan, fx, fy); },
        [&](int fx, int fy, std::uint32_t* out, int count) { eights(plan, fx, fy, out, count); },
        [&](int fx, int fy) {
            std::uint32_t pixel = 0;
            innerRun(plan, fx, fy, &pixel, 1);
            return pixel;
        },
        [&](int fx, int fy, std::uint32_t* out, int count) { quarters(plan, fx, fy, out, count); });
}

void resampleAlphas(const QImage& source, const QTransform& transform, uchar* into, int width, int height,
                    qsizetype rowBytes, DirectBlit::Kernel kernel, DirectBlit::Ink* ink,
                    const InkHull* hull) {
    resampleAlphas(source, transform, into, QRect(0, 0, width, height), QSize(width, height), rowBytes,
                   kernel, ink, hull);
}

void resampleAlphas(const QImage& source, const QTransform& transform, uchar* into, QRect window,
                    QSize bounds, qsizetype rowBytes, DirectBlit::Kernel kernel, DirectBlit::Ink* ink,
                    const InkHull* hull) {
    QTransform b;
    const Plan plan = planOf(source, transform, b);
    const bool wide = kernel == DirectBlit::Kernel::Fastest && ProcessorFeatures::hasAvx2();
    const auto eights = wide ? innerAlphasAvx2 : innerAlphas;
    walk(
        plan, b, hull, into, window, bounds, rowBytes, kernel, ink,
        [&](int fx, int fy) { return edgeAlpha(plan, fx, fy); },
        [&](int fx, int fy, uchar* out, int count) { eights(plan, fx, fy, out, count); },
        [&](int fx, int fy) {
            uchar alpha = 0;
            innerAlphas(plan, fx, fy, &alpha, 1);
            return alpha;
        },
        [&](int fx, int fy, uchar* out, int count) {
            for (int i = 0; i < count; ++i, fx += plan.fdx, fy += plan.fdy)
                out[i] = edgeAlpha(plan, fx, fy);
        });
}

} // namespace tovrel::TurnedRaster
