#include "Views/Overlay/DirectBlit.h"

#include "Platform/FreshPages.h"
#include "Utilities/ProcessorFeatures.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

// Pixels `from` over pixels `to`, `count` of them.
void blendRow(std::uint32_t* to, const std::uint32_t* from, int count, std::uint32_t constant) {
    for (int i = 0; i < count; ++i) over(to[i], constant == 255 ? from[i] : byteMul(from[i], constant));
}

// The first pixel of `count` that is not clear, or `count`: of ARGB32 pixels or of alphas alone.
template <typename Pixel>
int firstInk(const Pixel* row, int count) {
    int i = 0;
    while (i < count && row[i] == 0) ++i;
    return i;
}

// One past the last pixel of `count` that is not clear, or 0.
template <typename Pixel>
int endOfInk(const Pixel* row, int count) {
    while (count > 0 && row[count - 1] == 0) --count;
    return count;
}

// A mask pixel's alpha: of a premultiplied pixel, or an alpha alone.
inline std::uint32_t alphaOf(std::uint32_t pixel) {
    return pixel >> 24;
}
inline std::uint32_t alphaOf(uchar alpha) {
    return alpha;
}

// The erase of mask pixels `from` out of device pixels `to`, `count` of them.
template <typename Mask>
void eraseRow(std::uint32_t* to, const Mask* from, int count) {
    for (int i = 0; i < count; ++i) {
        // A clear pixel stays clear, and a clear part of the mask keeps what is there.
        const std::uint32_t d = to[i];
        const std::uint32_t a = alphaOf(from[i]);
        if (d != 0 && a != 0) to[i] = byteMul(d, 255 - a);
    }
}

#ifdef TOVREL_BLIT_AVX2
// Each byte of `v` times the 16-bit lanes of `a`, over 255, rounded as byteMul.
inline __attribute__((always_inline, target("avx2"))) __m256i byteMulAvx2(__m256i v, __m256i a) {
    const __m256i low = _mm256_set1_epi32(0x00ff00ff);
    const __m256i half = _mm256_set1_epi16(0x80);
    __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(v, low), a);
    __m256i ag = _mm256_mullo_epi16(_mm256_srli_epi16(v, 8), a);
    rb = _mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half);
    ag = _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half);
    return _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_andnot_si256(low, ag));
}

// Each pixel's alpha into both 16-bit lanes of it.
inline __attribute__((always_inline, target("avx2"))) __m256i alphasOf(__m256i s) {
    const __m256i alphas = _mm256_setr_epi8(3, -128, 3, -128, 7, -128, 7, -128, 11, -128, 11, -128, 15, -128, 15, -128,
                                            3, -128, 3, -128, 7, -128, 7, -128, 11, -128, 11, -128, 15, -128, 15, -128);
    return _mm256_shuffle_epi8(s, alphas);
}

// Source-over of eight pixels `s`, already at the opacity, onto `d`: the arithmetic of `over`,
// lane by lane.
inline __attribute__((always_inline, target("avx2"))) __m256i overAvx2(__m256i s, __m256i d) {
    return _mm256_add_epi8(s, byteMulAvx2(d, _mm256_sub_epi16(_mm256_set1_epi16(255), alphasOf(s))));
}

// The first `n` of eight lanes, for the loads and stores of a row's last pixels.
inline __attribute__((always_inline, target("avx2"))) __m256i firstLanes(int n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Four kept pixels over the eight device pixels from `x` of each of `Rows` rows, or only the
// `lanes` of them.
template <int Rows, bool Masked>
inline __attribute__((always_inline, target("avx2"))) void putDoubled(std::uint32_t* row0, std::uint32_t* row1,
                                                                      int x, __m128i four, std::uint32_t constant,
                                                                      __m256i lanes) {
    __m256i s = _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(four), _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
    if (constant != 255) s = byteMulAvx2(s, _mm256_set1_epi16(static_cast<short>(constant)));
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), alphasOf(s));
    const auto put = [&](std::uint32_t* p) __attribute__((always_inline, target("avx2"))) {
        // Over clear pixels (most of a glow's, drawn first onto a clear frame) the blend is a copy.
        if constexpr (Masked) {
            const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(p), lanes);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(p), lanes,
                                   _mm256_testz_si256(d, d) ? s : _mm256_add_epi8(s, byteMulAvx2(d, keep)));
        } else {
            auto* v = reinterpret_cast<__m256i*>(p);
            const __m256i d = _mm256_loadu_si256(v);
            _mm256_storeu_si256(v, _mm256_testz_si256(d, d) ? s : _mm256_add_epi8(s, byteMulAvx2(d, keep)));
        }
    };
    put(row0 + x);
    if constexpr (Rows == 2) put(row1 + x);
}

// Eight device pixels of each of `Rows` rows at a time from four kept ones, where the pixels
// pair up, and the last ones under a mask.
template <int Rows>
__attribute__((target("avx2"))) void doubledRowsAvx2(std::uint32_t* const* to, const std::uint32_t* from, int at,
                                                     int x0, int x1, std::uint32_t constant) {
    int x = x0;
    if ((x - at) & 1) {
        doubledRows(to, Rows, from, at, x, x, constant);
        ++x;
    }
    std::uint32_t* const row0 = to[0];
    std::uint32_t* const row1 = to[Rows - 1];
    for (; x + 7 <= x1; x += 8) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + ((x - at) >> 1)));
        if (!_mm_testz_si128(four, four)) putDoubled<Rows, false>(row0, row1, x, four, constant, __m256i{});
    }
    if (x <= x1) {
        const int count = x1 - x + 1;
        const __m256i lanes = firstLanes(count);
        const __m128i four = _mm_maskload_epi32(reinterpret_cast<const int*>(from + ((x - at) >> 1)),
                                                _mm256_castsi256_si128(firstLanes((count + 1) / 2)));
        if (!_mm_testz_si128(four, four)) putDoubled<Rows, true>(row0, row1, x, four, constant, lanes);
    }
}

__attribute__((target("avx2"))) void doubledRowsWide(std::uint32_t* const* to, int rows, const std::uint32_t* from,
                                                     int at, int x0, int x1, std::uint32_t constant) {
    if (rows == 2)
        doubledRowsAvx2<2>(to, from, at, x0, x1, constant);
    else
        doubledRowsAvx2<1>(to, from, at, x0, x1, constant);
}

// Eight pixels at a time, as Qt's own blit: clear ones left, opaque ones copied; the last ones
// under a mask.
template <bool Full>
__attribute__((target("avx2"))) void blendRowAvx2(std::uint32_t* to, const std::uint32_t* from, int count,
                                                  std::uint32_t constant) {
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const __m256i ca = _mm256_set1_epi16(static_cast<short>(constant));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        if (_mm256_testz_si256(s, s)) continue;
        auto* p = reinterpret_cast<__m256i*>(to + i);
        if constexpr (Full) {
            if (_mm256_testc_si256(s, opaque)) {
                _mm256_storeu_si256(p, s);
                continue;
            }
        } else {
            s = byteMulAvx2(s, ca);
        }
        _mm256_storeu_si256(p, overAvx2(s, _mm256_loadu_si256(p)));
    }
    if (i == count) return;
    const __m256i lanes = firstLanes(count - i);
    __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(from + i), lanes);
    if (_mm256_testz_si256(s, s)) return;
    if constexpr (!Full) s = byteMulAvx2(s, ca);
    auto* p = reinterpret_cast<int*>(to + i);
    _mm256_maskstore_epi32(p, lanes, overAvx2(s, _mm256_maskload_epi32(p, lanes)));
}

__attribute__((target("avx2"))) void blendRowWide(std::uint32_t* to, const std::uint32_t* from, int count,
                                                  std::uint32_t constant) {
    if (constant == 255)
        blendRowAvx2<true>(to, from, count, constant);
    else
        blendRowAvx2<false>(to, from, count, constant);
}

// Past 32 bytes of clear pixels at a time from either end.
template <typename Pixel> __attribute__((target("avx2"))) int firstInkAvx2(const Pixel* row, int count) {
    constexpr int kLanes = 32 / sizeof(Pixel);
    int i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
        if (!_mm256_testz_si256(v, v)) break;
    }
    return i + firstInk<Pixel>(row + i, count - i);
}

template <typename Pixel> __attribute__((target("avx2"))) int endOfInkAvx2(const Pixel* row, int count) {
    constexpr int kLanes = 32 / sizeof(Pixel);
    for (; count >= kLanes; count -= kLanes) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + count - kLanes));
        if (!_mm256_testz_si256(v, v)) break;
    }
    return endOfInk<Pixel>(row, count);
}

// Eight pixels at a time past the clear stretches of the target.
template <typename Mask>
__attribute__((target("avx2"))) void eraseRowAvx2(std::uint32_t* to, const Mask* from, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
        if (!_mm256_testz_si256(d, d)) eraseRow(to + i, from + i, 8);
    }
    eraseRow(to + i, from + i, count - i);
}
#else
// Without the wide loops, their names stand for the portable ones.
constexpr auto doubledRowsWide = doubledRows;
constexpr auto blendRowWide = blendRow;
template <typename Pixel> int firstInkAvx2(const Pixel* row, int count) {
    return firstInk(row, count);
}
template <typename Pixel> int endOfInkAvx2(const Pixel* row, int count) {
    return endOfInk(row, count);
}
template <typename Mask>
void eraseRowAvx2(std::uint32_t* to, const Mask* from, int count) {
    eraseRow(to, from, count);
}
#endif

// The wide loops serve where they are built and the processor runs them.
bool wide(Kernel kernel) { return kernel == Kernel::Fastest && ProcessorFeatures::hasAvx2(); }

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

namespace {

// The ink of pixels [begin, end) of a row of ARGB32 pixels or of alphas.
template <typename Pixel> Ink::Row inkOfRow(const Pixel* row, int begin, int end, Kernel kernel) {
    if (begin >= end) return {end, end};
    const int count = end - begin;
    const int first = wide(kernel) ? firstInkAvx2(row + begin, count) : firstInk(row + begin, count);
    if (first == count) return {end, end};
    return {begin + first,
            begin + (wide(kernel) ? endOfInkAvx2(row + begin, count) : endOfInk(row + begin, count))};
}

} // namespace

Ink Ink::of(const QImage& image, Kernel kernel) {
    Ink ink;
    ink.rows.resize(static_cast<std::size_t>(std::max(0, image.height())), Row{0, image.width()});
    const auto each = [&](auto pixel) {
        using Pixel = decltype(pixel);
        for (int y = 0; y < image.height(); ++y)
            ink.rows[static_cast<std::size_t>(y)] =
                inkOfRow(reinterpret_cast<const Pixel*>(image.constScanLine(y)), 0, image.width(), kernel);
    };
    if (image.format() == QImage::Format_Alpha8)
        each(uchar{});
    else if (image.format() == QImage::Format_ARGB32_Premultiplied)
        each(std::uint32_t{});
    return ink;
}

Ink::Row Ink::ofRow(const std::uint32_t* row, int begin, int end, Kernel kernel) {
    return inkOfRow(row, begin, end, kernel);
}

Ink::Row Ink::ofRow(const uchar* row, int begin, int end, Kernel kernel) {
    return inkOfRow(row, begin, end, kernel);
}

struct Packed::Data {
    QSize size;
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    Ink ink;
    std::vector<qsizetype> starts;
    QImage whole; // the pixels, when the rows are kept whole
    uchar* packed = nullptr;
    std::size_t bytes = 0;

    Data() = default;
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    ~Data() { std::free(packed); }
};

namespace {

// Packed pixels as large as this are brought in at once, where a fault at each page's first
// write would cost more; a smaller one's call would cost more than it saves.
constexpr std::size_t kBringInBytes = std::size_t{16} << 10;

} // namespace

Packed Packed::of(const QImage& image, Ink ink, bool alphasOnly, Rows rows) {
    const bool fromAlphas = image.format() == QImage::Format_Alpha8;
    if (image.isNull() || (!fromAlphas && image.format() != QImage::Format_ARGB32_Premultiplied)) return {};
    if (ink.rows.size() != static_cast<std::size_t>(image.height())) ink = Ink::of(image);
    auto data = std::make_shared<Data>();
    data->size = image.size();
    data->format = fromAlphas || alphasOnly ? QImage::Format_Alpha8 : QImage::Format_ARGB32_Premultiplied;
    const qsizetype to = data->format == QImage::Format_Alpha8 ? 1 : 4;
    const auto copyRow = [&](uchar* into, int y, int begin, int end) {
        const uchar* from = image.constScanLine(y);
        if (fromAlphas || !alphasOnly) {
            std::memcpy(into, from + begin * to, static_cast<std::size_t>((end - begin) * to));
            return;
        }
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(from);
        for (int x = begin; x < end; ++x) *into++ = static_cast<uchar>(pixels[x] >> 24);
    };
    data->starts.resize(ink.rows.size());
    if (rows == Rows::whole) {
        // Beyond its ink an image is clear: kept whole, it is its own copy.
        data->whole = fromAlphas || !alphasOnly ? image.copy() : image.convertToFormat(QImage::Format_Alpha8);
        if (data->whole.isNull()) return {};
        for (int y = 0; y < image.height(); ++y)
            data->starts[static_cast<std::size_t>(y)] = y * data->whole.bytesPerLine();
        data->bytes = static_cast<std::size_t>(data->whole.sizeInBytes());
    } else {
        qsizetype total = 0;
        for (std::size_t y = 0; y < ink.rows.size(); ++y) {
            const Ink::Row r = ink.rows[y];
            data->starts[y] = total - r.begin * to;
            total += std::max(0, r.end - r.begin) * to;
        }
        data->bytes = static_cast<std::size_t>(total);
        data->packed = static_cast<uchar*>(std::malloc(std::max<std::size_t>(data->bytes, 1)));
        if (!data->packed) return {};
        if (data->bytes >= kBringInBytes) FreshPages::bringIn(data->packed, data->bytes);
        for (int y = 0; y < image.height(); ++y) {
            const Ink::Row r = ink.rows[static_cast<std::size_t>(y)];
            if (r.begin < r.end)
                copyRow(data->packed + data->starts[static_cast<std::size_t>(y)] + r.begin * to, y, r.begin, r.end);
        }
    }
    data->ink = std::move(ink);
    Packed packed;
    packed.data_ = std::move(data);
    return packed;
}

QSize Packed::size() const {
    return data_ ? data_->size : QSize();
}

QImage::Format Packed::format() const {
    return data_ ? data_->format : QImage::Format_Invalid;
}

const Ink& Packed::ink() const {
    static const Ink none;
    return data_ ? data_->ink : none;
}

std::size_t Packed::sizeInBytes() const {
    if (!data_) return 0;
    return data_->bytes + data_->ink.rows.size() * sizeof(Ink::Row) + data_->starts.size() * sizeof(qsizetype);
}

const uchar* Packed::bits() const {
    if (!data_) return nullptr;
    return data_->whole.isNull() ? data_->packed : data_->whole.constBits();
}

const qsizetype* Packed::starts() const {
    return data_ ? data_->starts.data() : nullptr;
}

QImage Packed::unpacked() const {
    if (!data_) return {};
    if (!data_->whole.isNull()) return data_->whole;
    QImage image(data_->size, data_->format);
    if (image.isNull()) return image;
    image.fill(0);
    const qsizetype to = data_->format == QImage::Format_Alpha8 ? 1 : 4;
    for (int y = 0; y < image.height(); ++y) {
        const Ink::Row r = data_->ink.rows[static_cast<std::size_t>(y)];
        if (r.begin >= r.end) continue;
        const uchar* from = data_->packed + data_->starts[static_cast<std::size_t>(y)] + r.begin * to;
        std::memcpy(image.scanLine(y) + r.begin * to, from, static_cast<std::size_t>((r.end - r.begin) * to));
    }
    return image;
}

namespace {

// The rows of a target and of an image drawn into it, found once for a draw.
class Rows {
public:
    Rows(QImage& target, const QImage& image)
        : Rows(target.bits(), target.bytesPerLine(), image.constBits(), image.bytesPerLine(), nullptr) {}
    Rows(QImage& target, const Packed& image)
        : Rows(target.bits(), target.bytesPerLine(), image.bits(), 0, image.starts()) {}
    Rows(uchar* to, qsizetype toStride, const uchar* from, qsizetype fromStride, const qsizetype* starts)
        : to_(to), from_(from), toStride_(toStride), fromStride_(fromStride), starts_(starts) {}
    std::uint32_t* to(int y) const { return reinterpret_cast<std::uint32_t*>(to_ + y * toStride_); }
    // Pixel `x` of the image's row `y`, an ARGB32 pixel or (an Alpha8 mask's) an alpha alone; of a
    // packed image, only within the row's ink.
    template <typename Pixel = std::uint32_t>
    const Pixel* from(int y, int x) const {
        const qsizetype row = starts_ ? starts_[y] : y * fromStride_;
        return reinterpret_cast<const Pixel*>(from_ + (row + qsizetype{x} * qsizetype{sizeof(Pixel)}));
    }

private:
    uchar* to_;
    const uchar* from_;
    qsizetype toStride_;
    qsizetype fromStride_;
    const qsizetype* starts_;
};

// The pixels [x0, x1] of row `y` of an image placed at `at`, cut to where that row holds ink,
// each pixel of the image standing for `k` by `k` target pixels; false when none is left.
inline bool within(const Ink* ink, int y, QPoint at, int k, int& x0, int& x1) {
    if (!ink) return x0 <= x1;
    const auto row = static_cast<std::size_t>(y);
    if (row >= ink->rows.size()) return x0 <= x1;
    const Ink::Row r = ink->rows[row];
    x0 = std::max(x0, at.x() + k * r.begin);
    x1 = std::min(x1, at.x() + k * r.end - 1);
    return x0 <= x1;
}

// `draw(to, from, count)` for each row of `area` (target pixels) where the image, its top left at
// `at`, holds ink; the image's pixels are `Pixel`s.
template <typename Pixel = std::uint32_t, typename Draw>
void eachInkedRow(const Rows& rows, QPoint at, const QRect& area, const Ink* ink, Draw draw) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int x0 = area.left(), x1 = area.right();
        if (!within(ink, y - at.y(), at, 1, x0, x1)) continue;
        draw(rows.to(y) + x0, rows.from<Pixel>(y - at.y(), x0 - at.x()), x1 - x0 + 1);
    }
}

} // namespace

namespace {

// The target pixels a blend of `image` at `at` writes, each of its pixels over `k` by `k` of them.
QRect areaOf(const Target& target, QPoint at, QSize size, int k) {
    return target.clip & target.image->rect() & QRect(at, size * k);
}

// The blend of `image` at `at` over the target pixels `area`.
void blendArea(const Rows& rows, QPoint at, std::uint32_t constant, const Ink* ink, Kernel kernel,
               const QRect& area) {
    const auto row = wide(kernel) ? blendRowWide : blendRow;
    eachInkedRow(rows, at, area, ink, [&](std::uint32_t* to, const std::uint32_t* from, int count) {
        row(to, from, count, constant);
    });
}

// The doubled blend of `image` at `at` over the target pixels `area`.
void doubledArea(const Rows& lines, QPoint at, std::uint32_t constant, const Ink* ink, Kernel kernel,
                 const QRect& area) {
    const auto rows = wide(kernel) ? doubledRowsWide : doubledRows;
    // Both device rows of a kept row at once.
    for (int y = area.top(); y <= area.bottom();) {
        const int pair = (y - at.y()) >> 1;
        const int count = std::min(at.y() + 2 * pair + 1, area.bottom()) - y + 1;
        int x0 = area.left(), x1 = area.right();
        if (!within(ink, pair, at, 2, x0, x1)) {
            y += count;
            continue;
        }
        std::uint32_t* to[2] = {lines.to(y), count > 1 ? lines.to(y + 1) : nullptr};
        // From the kept row's first pixel the blend reads, which a packed row holds.
        const int skip = (x0 - at.x()) >> 1;
        rows(to, count, lines.from(pair, skip), at.x() + 2 * skip, x0, x1, constant);
        y += count;
    }
}

// The rows a batch applies together: few enough that every blend over them finds them still in
// the nearest cache, as many as keep a doubled blend's pairs of rows together.
constexpr int kBandRows = 16;

thread_local Batch* openBatch = nullptr;

} // namespace

namespace {

// A blend of an image, or of a packed one, each of its pixels over `k` by `k` target pixels.
template <typename Image>
void blendWith(const Target& target, QPoint at, const Image& image, double opacity, const Ink* ink, Kernel kernel,
               int k) {
    if (!target.image || image.format() != QImage::Format_ARGB32_Premultiplied) return;
    const QRect area = areaOf(target, at, image.size(), k);
    const std::uint32_t constant = constantAlpha(opacity);
    if (area.isEmpty() || constant == 0) return;
    const Rows rows(*target.image, image);
    if (k == 2)
        doubledArea(rows, at, constant, ink, kernel, area);
    else
        blendArea(rows, at, constant, ink, kernel, area);
}

} // namespace

void blend(const Target& target, QPoint at, const QImage& image, double opacity, const Ink* ink, Kernel kernel) {
    blendWith(target, at, image, opacity, ink, kernel, 1);
}

void blend(const Target& target, QPoint at, const Packed& image, double opacity, Kernel kernel) {
    blendWith(target, at, image, opacity, &image.ink(), kernel, 1);
}

namespace {

bool eraseWith(const Target& target, QPoint at, QSize size, QImage::Format format, const Rows& rows, double opacity,
               const Ink* ink, Kernel kernel) {
    const bool alphas = format == QImage::Format_Alpha8;
    // Under a lower opacity Qt erases at sixteen bits a channel.
    if (!target.image || (format != QImage::Format_ARGB32_Premultiplied && !alphas) || constantAlpha(opacity) != 255)
        return false;
    const QRect area = areaOf(target, at, size, 1);
    if (alphas)
        eachInkedRow<uchar>(rows, at, area, ink, wide(kernel) ? eraseRowAvx2<uchar> : eraseRow<uchar>);
    else
        eachInkedRow(rows, at, area, ink, wide(kernel) ? eraseRowAvx2<std::uint32_t> : eraseRow<std::uint32_t>);
    return true;
}

} // namespace

bool erase(const Target& target, QPoint at, const QImage& mask, double opacity, const Ink* ink, Kernel kernel) {
    if (!target.image) return false;
    return eraseWith(target, at, mask.size(), mask.format(), Rows(*target.image, mask), opacity, ink, kernel);
}

bool erase(const Target& target, QPoint at, const Packed& mask, double opacity, Kernel kernel) {
    if (!target.image || mask.isNull()) return false;
    return eraseWith(target, at, mask.size(), mask.format(), Rows(*target.image, mask), opacity, &mask.ink(), kernel);
}

void blendDoubled(const Target& target, QPoint at, const QImage& image, double opacity, const Ink* ink,
                  Kernel kernel) {
    blendWith(target, at, image, opacity, ink, kernel, 2);
}

void blendDoubled(const Target& target, QPoint at, const Packed& image, double opacity, Kernel kernel) {
    blendWith(target, at, image, opacity, &image.ink(), kernel, 2);
}

Batch::Batch(QPainter& painter, Kernel kernel) : painter_(painter), kernel_(kernel), outer_(openBatch) {
    if (outer_) outer_->flush();
    openBatch = this;
}

Batch::~Batch() {
    flush();
    openBatch = outer_;
}

Batch* Batch::of(QPainter& painter) {
    return openBatch && &openBatch->painter_ == &painter ? openBatch : nullptr;
}

const std::optional<Target>& Batch::target() {
    if (!target_) target_ = targetOf(painter_);
    return *target_;
}

void Batch::blend(const Target& target, QPoint at, const Packed& image, double opacity) {
    hold(target, at, image, opacity, false);
}

void Batch::blendDoubled(const Target& target, QPoint at, const Packed& image, double opacity) {
    hold(target, at, image, opacity, true);
}

void Batch::hold(const Target& target, QPoint at, const Packed& image, double opacity, bool doubled) {
    if (!target.image || image.format() != QImage::Format_ARGB32_Premultiplied) return;
    const QRect area = areaOf(target, at, image.size(), doubled ? 2 : 1);
    const std::uint32_t constant = constantAlpha(opacity);
    if (area.isEmpty() || constant == 0) return;
    // Blends are held for one image at a time.
    if (image_ != target.image) apply();
    image_ = target.image;
    held_.push_back({image, at, area, constant, doubled});
}

void Batch::flush() {
    target_.reset();
    apply();
}

void Batch::apply() {
    if (held_.empty()) return;
    int top = held_.front().area.top(), bottom = held_.front().area.bottom();
    // Bands start on the rows the tallest doubled blend's pairs start on, which keeps its pairs
    // whole (a pair cut by a band's edge is blended as two single rows).
    int pairs = 0, tallest = 0;
    for (const Held& h : held_) {
        top = std::min(top, h.area.top());
        bottom = std::max(bottom, h.area.bottom());
        if (h.doubled && h.area.height() > tallest) {
            tallest = h.area.height();
            pairs = h.at.y() & 1;
        }
    }
    uchar* const to = image_->bits();
    const qsizetype stride = image_->bytesPerLine();
    for (int y = top - ((top - pairs) & 1); y <= bottom; y += kBandRows) {
        const int last = y + kBandRows - 1;
        for (const Held& h : held_) {
            if (h.area.bottom() < y || h.area.top() > last) continue;
            const QRect band(QPoint(h.area.left(), std::max(y, h.area.top())),
                             QPoint(h.area.right(), std::min(last, h.area.bottom())));
            const Rows rows(to, stride, h.image.bits(), 0, h.image.starts());
            if (h.doubled)
                doubledArea(rows, h.at, h.constant, &h.image.ink(), kernel_, band);
            else
                blendArea(rows, h.at, h.constant, &h.image.ink(), kernel_, band);
        }
    }
    held_.clear();
    image_ = nullptr;
}

void flush(QPainter& painter) {
    if (Batch* batch = Batch::of(painter)) batch->flush();
}

} // namespace tovrel::DirectBlit
