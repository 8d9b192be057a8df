#include "Views/Overlay/CordRaster.h"

#include "Utilities/ProcessorFeatures.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <memory_resource>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define TOVREL_CORD_AVX2 1
#endif

namespace tovrel::CordRaster {

namespace {

// More pieces than this is a pattern far finer than a pixel; Qt's own stroker handles it.
constexpr std::size_t maximumPieces = 200000;

// The image a painter draws on, and how user coordinates land on its pixels.
struct Target {
    QImage* image = nullptr;
    double scale = 1; // device pixels per point
    double dx = 0;    // device pixels
    double dy = 0;
    double opacity = 1;
    std::optional<QRegion> clip; // the painter's, in its own coordinates
    QTransform toLogical;        // device pixels to those coordinates
};

std::optional<Target> targetOf(QPainter& painter) {
    if (!painter.isActive() || !painter.paintEngine() ||
        painter.paintEngine()->type() != QPaintEngine::Raster)
        return std::nullopt;
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return std::nullopt;
    auto* image = static_cast<QImage*>(device);
    // A shared image would detach on write and leave the painter drawing into the old copy.
    if (image->format() != QImage::Format_ARGB32_Premultiplied || !image->isDetached()) return std::nullopt;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        !painter.testRenderHint(QPainter::Antialiasing))
        return std::nullopt;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || !(t.m11() > 0) || !(std::abs(t.m11() - t.m22()) <= 1e-9 * t.m11()))
        return std::nullopt;
    Target target{image, t.m11(), t.dx(), t.dy(), std::clamp(painter.opacity(), 0.0, 1.0), std::nullopt, QTransform()};
    if (painter.hasClipping()) {
        // Checked below to hold all the cord draws, in the painter's own coordinates.
        if (painter.worldTransform().type() > QTransform::TxScale) return std::nullopt;
        target.clip = painter.clipRegion();
        target.toLogical = painter.deviceTransform().inverted();
    }
    return target;
}

// Whether the painter's clip keeps every pixel of `box` (device pixels): the sweep writes the
// image directly, past any clip, so it runs under one only when the clip cuts nothing it draws.
bool clipHolds(const Target& target, const QRectF& box) {
    if (!target.clip) return true;
    const QRectF drawn = box & QRectF(0, 0, target.image->width(), target.image->height());
    if (drawn.isEmpty()) return true;
    return (QRegion(target.toLogical.mapRect(drawn).toAlignedRect()) - *target.clip).isEmpty();
}

struct DevicePoint {
    double x;
    double y;
};

template <typename T>
using List = std::pmr::vector<T>;
using Polylines = List<List<DevicePoint>>;

// The lists of one cord's sweep, made in room the thread keeps from one cord to the next. They are
// many, some large, and all gone at the cord's end: freed to the heap, their space went to the
// turned images made in between, and the next cord's lists landed in fresh pages, some hundred
// faults a frame in a first swing.
class Room {
public:
    Room() {
        if (busy()) {
            arena_.emplace(&beyond_); // a cord within a cord: the room is taken
            return;
        }
        busy() = true;
        owner_ = true;
        arena_.emplace(kept().data(), kept().size(), &beyond_);
    }
    ~Room() {
        arena_.reset();
        if (!owner_) return;
        // What did not fit was asked of the heap this time: room kept for the next cord.
        if (beyond_.asked > 0) kept().resize(kept().size() + beyond_.asked);
        busy() = false;
    }
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;
    std::pmr::memory_resource* resource() { return &*arena_; }

private:
    // The heap, counting what is asked of it.
    struct Beyond final : std::pmr::memory_resource {
        std::size_t asked = 0;
        void* do_allocate(std::size_t bytes, std::size_t align) override {
            asked += bytes;
            return std::pmr::new_delete_resource()->allocate(bytes, align);
        }
        void do_deallocate(void* p, std::size_t bytes, std::size_t align) override {
            std::pmr::new_delete_resource()->deallocate(p, bytes, align);
        }
        bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
    };
    static std::vector<std::byte>& kept() {
        thread_local std::vector<std::byte> room;
        return room;
    }
    static bool& busy() {
        thread_local bool taken = false;
        return taken;
    }
    Beyond beyond_;
    bool owner_ = false;
    std::optional<std::pmr::monotonic_buffer_resource> arena_;
};

// The subpaths of a path of straight segments in device pixels; nothing for a path with curves.
std::optional<Polylines> polylines(const QPainterPath& path, const Target& target, std::pmr::memory_resource* room) {
    Polylines out(room);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            out.emplace_back();
        } else if (e.type != QPainterPath::LineToElement || out.empty()) {
            return std::nullopt;
        }
        const DevicePoint p{e.x * target.scale + target.dx, e.y * target.scale + target.dy};
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
        out.back().push_back(p);
    }
    return out;
}

struct Span {
    int x0;
    int x1;
};

// Pixel centres x of a row, as an open interval, narrowed to where a quantity linear in x,
// `at0 + slope·x`, lies strictly between `below` and `above`.
struct Interval {
    static constexpr double kSlack = 1e-6; // device pixels
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();

    void narrow(double at0, double slope, double below, double above) {
        // A little generous: a pixel on a bound, as where one piece ends on a pixel centre and
        // the next begins, must stay with one of them.
        below -= kSlack;
        above += kSlack;
        if (slope == 0) {
            if (!(at0 > below && at0 < above)) hi = -std::numeric_limits<double>::infinity();
            return;
        }
        double u = (below - at0) / slope, v = (above - at0) / slope;
        if (slope < 0) std::swap(u, v);
        lo = std::max(lo, u);
        hi = std::min(hi, v);
    }
    // The row's pixels, within `width`, whose centres may lie inside: half a pixel more each
    // way than the interval, so rounding in working it out can leave none out.
    std::optional<Span> pixels(int width) const {
        if (!(lo <= hi)) return std::nullopt;
        // Clamped first, the truncations below are floors.
        const double l = std::clamp(lo, -2.0, width + 2.0), h = std::clamp(hi, -2.0, width + 2.0);
        const int x0 = std::max(static_cast<int>(l + 1.5) - 2, 0), x1 = std::min(static_cast<int>(h + 2.5) - 2, width - 1);
        if (x0 > x1) return std::nullopt;
        return Span{x0, x1};
    }
};

// The same narrowing for every row of a piece: where a quantity `c0 + c1·cy + slope·x` lies
// strictly between two bounds, x lies between two bounds linear in the row's centre `cy`, worked
// out once. A slope of 0 has no such bounds; pieces with one are narrowed row by row.
struct Narrowing {
    double low0 = 0, high0 = 0, rate = 0; // low0 + rate·cy < x < high0 + rate·cy

    static Narrowing of(double c0, double c1, double slope, double below, double above) {
        below -= Interval::kSlack;
        above += Interval::kSlack;
        Narrowing n{(below - c0) / slope, (above - c0) / slope, -c1 / slope};
        if (slope < 0) std::swap(n.low0, n.high0);
        return n;
    }
    [[gnu::always_inline]] void apply(Interval& interval, double cy) const {
        interval.lo = std::max(interval.lo, low0 + rate * cy);
        interval.hi = std::min(interval.hi, high0 + rate * cy);
    }
};

// One straight piece of a stroke. A capsule has round ends; a dash piece is a box whose ends
// are butt where the dash ends and run on by half the width where it joins the next piece.
struct Piece {
    DevicePoint a{};
    DevicePoint b{};
    bool capsule = true;
    bool buttA = false;
    bool buttB = false;
    // A capsule of a line: whether it starts where the line's previous piece ends.
    bool joined = false;
    // Derived.
    double ux = 0, uy = 0; // unit direction
    double length = 0;
    double inverseRise = 0; // 1 / (b.y − a.y), or 0 for a level piece
    int row0 = 0, row1 = 0;
    // A line's capsule: whether the next piece starts where this one ends, and the piece this
    // one starts from, if any (kept whole, as the rows sort the pieces apart).
    bool followed = false;
    struct Before {
        DevicePoint a;
        double ux, uy, length;
    };
    std::optional<Before> before;
    // A line's capsule: its pixels on a row (see `ownedSpan`) narrowed across it, along it from
    // its start, along it from the wedge before it, and beyond the end of the piece before.
    bool linear = false; // none of them level
    Narrowing across, band, wedge, beyond;
};

// Coverage of a pixel whose centre lies `d` device pixels from the stroke's centre line. Lines
// thinner than a pixel are spread over one pixel at their own weight.
struct Profile {
    double reach; // half width, at least half a pixel
    double weight;
    double operator()(double d) const { return std::clamp(reach + 0.5 - d, 0.0, 1.0) * weight; }
};

// A premultiplied ARGB32 colour with its channels apart, one to each 16 bits of a word (blue,
// red, green, alpha from the lowest), so that one multiplication scales all four.
using Spread = std::uint64_t;

[[gnu::always_inline]] inline Spread spread(std::uint32_t colour) {
    return (colour & 0x00ff00ffu) | static_cast<Spread>((colour >> 8) & 0x00ff00ffu) << 32;
}

[[gnu::always_inline]] inline std::uint32_t packed(Spread channels) {
    return static_cast<std::uint32_t>(channels) | static_cast<std::uint32_t>(channels >> 32) << 8;
}

// Each channel scaled by `factor` (0–255), rounded as Qt rounds it.
[[gnu::always_inline]] inline Spread scaled(Spread channels, std::uint32_t factor) {
    constexpr Spread low = 0x00ff00ff00ff00ffu;
    const Spread t = channels * factor + 0x0080008000800080u;
    return ((t + ((t >> 8) & low)) >> 8) & low;
}

std::uint32_t premultiplied(const QColor& c, double opacity) {
    const double a = std::clamp(c.alphaF() * opacity, 0.0, 1.0);
    const auto byte = [](double v) {
        return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5);
    };
    return byte(a) << 24 | byte(a * c.redF()) << 16 | byte(a * c.greenF()) << 8 | byte(a * c.blueF());
}

// The fill's colour at a pixel centre: one colour, or a padded two-stop gradient interpolated
// between premultiplied ends as Qt does.
class Source {
public:
    Source(const Fill& fill, const Target& target, double opacity) {
        if (!fill.gradient) {
            solid_ = spread(premultiplied(fill.colour, opacity));
            opaque_ = premultiplied(QColor::fromRgbF(fill.colour.redF(), fill.colour.greenF(), fill.colour.blueF()), 1);
            alpha_ = std::clamp(fill.colour.alphaF() * opacity, 0.0, 1.0);
            return;
        }
        const Gradient& g = *fill.gradient;
        const Spread s = spread(premultiplied(g.start, opacity)), e = spread(premultiplied(g.end, opacity));
        for (std::uint32_t i = 0; i < table_.size(); ++i)
            table_[i] = packed(scaled(s, 255 - i)) + packed(scaled(e, i));
        ox_ = g.from.x() * target.scale + target.dx;
        oy_ = g.from.y() * target.scale + target.dy;
        const double vx = (g.to.x() - g.from.x()) * target.scale, vy = (g.to.y() - g.from.y()) * target.scale;
        const double squared = vx * vx + vy * vy;
        if (squared > 1e-12 && std::isfinite(squared)) {
            gx_ = vx / squared;
            gy_ = vy / squared;
        }
        gradient_ = true;
    }

    [[gnu::always_inline]] Spread at(double x, double y) const {
        if (!gradient_) return solid_;
        const double t = std::clamp((x - ox_) * gx_ + (y - oy_) * gy_, 0.0, 1.0);
        return spread(table_[static_cast<std::size_t>(t * 255 + 0.5)]);
    }

#if defined(__SSE2__)
    // The colours at the centres of pixels x … x + 3 of row `cy`, packed, as `at` gives them.
    [[gnu::always_inline]] __m128i atFour(int x, double cy) const {
        if (!gradient_) return _mm_set1_epi32(static_cast<int>(packed(solid_)));
        const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1), level = _mm_set1_pd(255), half = _mm_set1_pd(0.5);
        const __m128d across = _mm_set1_pd((cy - oy_) * gy_), ox = _mm_set1_pd(ox_), gx = _mm_set1_pd(gx_);
        const double left = x + 0.5;
        const auto index = [&](__m128d centres) {
            const __m128d t = _mm_min_pd(_mm_max_pd(_mm_add_pd(_mm_mul_pd(_mm_sub_pd(centres, ox), gx), across), zero), one);
            return _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(t, level), half));
        };
        const __m128i i01 = index(_mm_set_pd(left + 1, left)), i23 = index(_mm_set_pd(left + 3, left + 2));
        const auto colour = [&](__m128i i, int lane) {
            const int k = _mm_cvtsi128_si32(lane ? _mm_srli_si128(i, 4) : i);
            return static_cast<int>(table_[static_cast<std::size_t>(k)]);
        };
        return _mm_set_epi32(colour(i23, 1), colour(i23, 0), colour(i01, 1), colour(i01, 0));
    }
#endif
#ifdef TOVREL_CORD_AVX2
    // Pixels x … x + 7's, as `atFour` gives them, in the halves of a register holding pixels
    // 0–1 and 4–5, then 2–3 and 6–7, as `eight::blend` takes them.
    [[gnu::always_inline, gnu::target("avx2")]] void atEight(int x, double cy, __m256i& colours0145,
                                                             __m256i& colours2367) const {
        const __m256i none = _mm256_setzero_si256();
        __m256i colours;
        if (!gradient_) {
            colours = _mm256_set1_epi32(static_cast<int>(packed(solid_)));
        } else {
            const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1), level = _mm256_set1_pd(255);
            const __m256d half = _mm256_set1_pd(0.5), across = _mm256_set1_pd((cy - oy_) * gy_);
            const __m256d ox = _mm256_set1_pd(ox_), gx = _mm256_set1_pd(gx_);
            const double left = x + 0.5;
            const auto index = [&](__m256d centres) __attribute__((always_inline, target("avx2"))) {
                const __m256d t = _mm256_min_pd(
                    _mm256_max_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(centres, ox), gx), across), zero), one);
                return _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(t, level), half));
            };
            const __m128i i0123 = index(_mm256_setr_pd(left, left + 1, left + 2, left + 3));
            const __m128i i4567 = index(_mm256_setr_pd(left + 4, left + 5, left + 6, left + 7));
            colours = _mm256_i32gather_epi32(reinterpret_cast<const int*>(table_.data()),
                                             _mm256_set_m128i(i4567, i0123), 4);
        }
        colours0145 = _mm256_unpacklo_epi8(colours, none);
        colours2367 = _mm256_unpackhi_epi8(colours, none);
    }
#endif

    // One colour (no gradient) as its opaque premultiplied pixel and its alpha, 0–1.
    bool solid() const { return !gradient_; }
    std::uint32_t opaque() const { return opaque_; }
    double alpha() const { return alpha_; }

private:
    bool gradient_ = false;
    Spread solid_ = 0;
    std::uint32_t opaque_ = 0;
    double alpha_ = 0;
    std::array<std::uint32_t, 256> table_{}; // packed
    double ox_ = 0, oy_ = 0, gx_ = 0, gy_ = 0;
};

// Source-over of a colour already scaled by its coverage.
[[gnu::always_inline]] inline void over(std::uint32_t& pixel, Spread source) {
    // A clear pixel (all of them under the first stroke drawn) scales to clear.
    pixel = pixel == 0 ? packed(source)
                       : packed(source + scaled(spread(pixel), 255 - static_cast<std::uint32_t>(source >> 48)));
}

// The same, with the source's own pixel at hand for a clear pixel.
[[gnu::always_inline]] inline void over(std::uint32_t& pixel, Spread source, std::uint32_t sourcePixel) {
    pixel = pixel == 0 ? sourcePixel
                       : packed(source + scaled(spread(pixel), 255 - static_cast<std::uint32_t>(source >> 48)));
}

// Source-over of a colour at a coverage of 0–1.
[[gnu::always_inline]] inline void blend(std::uint32_t& pixel, Spread colour, double coverage) {
    over(pixel, scaled(colour, static_cast<std::uint32_t>(coverage * 255 + 0.5)));
}

#if defined(__SSE2__)
// Four pixels at a time: two pixels to a register, each channel in 16 bits (blue, green, red,
// alpha from the lowest), with the same integer steps as the one-pixel code above.
namespace four {

// Each channel times `factor` (0–255 in each channel) over 255, rounded as Qt rounds it:
// t = x·f + 128, then (t + t/256)/256, which is (t·257)/65536.
[[gnu::always_inline]] inline __m128i scaled(__m128i channels, __m128i factor) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(channels, factor), _mm_set1_epi16(0x80));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// Source-over of two pixels' colours already scaled by their coverage.
[[gnu::always_inline]] inline __m128i over(__m128i pixels, __m128i source) {
    __m128i alpha = _mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3));
    alpha = _mm_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_add_epi16(source, scaled(pixels, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
}

// Source-over of colours (16-bit channels, pixels 0–1 and 2–3) at coverage levels `level`.
[[gnu::always_inline]] inline void blend(std::uint32_t* pixels, __m128i colour01, __m128i colour23, __m128i level) {
    const __m128i words = _mm_packs_epi32(level, level);       // c0 c1 c2 c3, twice
    const __m128i pairs = _mm_unpacklo_epi16(words, words);    // c0 c0 c1 c1 c2 c2 c3 c3
    const __m128i zero = _mm_setzero_si128();
    const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i lo = over(_mm_unpacklo_epi8(was, zero), scaled(colour01, _mm_unpacklo_epi32(pairs, pairs)));
    const __m128i hi = over(_mm_unpackhi_epi8(was, zero), scaled(colour23, _mm_unpackhi_epi32(pairs, pairs)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm_packus_epi16(lo, hi));
}

// The same where the first stroke drawn meets mostly clear pixels: over four clear ones the
// scaled colours are the result.
[[gnu::always_inline]] inline void blendFirst(std::uint32_t* pixels, __m128i colour01, __m128i colour23,
                                              __m128i level) {
    const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(was, _mm_setzero_si128())) != 0xffff) return blend(pixels, colour01, colour23, level);
    const __m128i words = _mm_packs_epi32(level, level);
    const __m128i pairs = _mm_unpacklo_epi16(words, words);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels),
                     _mm_packus_epi16(scaled(colour01, _mm_unpacklo_epi32(pairs, pairs)),
                                      scaled(colour23, _mm_unpackhi_epi32(pairs, pairs))));
}

// A packed colour in both pixels of a register.
inline __m128i channels(std::uint32_t colour) {
    return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), _mm_setzero_si128());
}

// Calls `group(distance, pixels, x)` with the distances of pixels x … x + 3 of `x0` … `x1`, in
// a row of `width`; `distance` holds pixel `origin`'s first, with room for three more after
// `x1`. A last group of fewer takes `far`, too far for any stroke, beyond `x1`, so the pixels
// there are written back as they were; at the row's end it is worked on a copy.
template <typename Group>
[[gnu::always_inline]] inline void inFours(const float* distance, int origin, std::uint32_t* row, int x0, int x1,
                                           int width, float far, const Group& group) {
    int x = x0;
    for (; x + 3 <= x1; x += 4) group(_mm_loadu_ps(distance + (x - origin)), row + x, x);
    if (x > x1) return;
    const int count = x1 - x + 1;
    const __m128 within = _mm_cmplt_ps(_mm_set_ps(3, 2, 1, 0), _mm_set1_ps(static_cast<float>(count)));
    const __m128 d =
        _mm_or_ps(_mm_and_ps(within, _mm_loadu_ps(distance + (x - origin))), _mm_andnot_ps(within, _mm_set1_ps(far)));
    if (x + 3 < width) {
        group(d, row + x, x);
        return;
    }
    std::uint32_t p[4] = {};
    for (int k = 0; k < count; ++k) p[k] = row[x + k];
    group(d, p, x);
    for (int k = 0; k < count; ++k) row[x + k] = p[k];
}

} // namespace four
#endif

#ifdef TOVREL_CORD_AVX2
// Eight pixels at a time where the processor has AVX2: the steps of `four`, lane by lane, in
// registers twice as wide (each half holding the pixels a register of `four` holds), so each
// pixel comes out to the bit as four at a time gives it. AVX2 alone brings no fused multiply-add,
// so no product and sum is contracted into one rounding.
namespace eight {

[[gnu::always_inline, gnu::target("avx2")]] inline __m256i scaled(__m256i channels, __m256i factor) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(channels, factor), _mm256_set1_epi16(0x80));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

[[gnu::always_inline, gnu::target("avx2")]] inline __m256i over(__m256i pixels, __m256i source) {
    __m256i alpha = _mm256_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3));
    alpha = _mm256_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm256_add_epi16(source, scaled(pixels, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha)));
}

// Source-over of colours (16-bit channels, pixels 0–1 and 4–5, then 2–3 and 6–7) at coverage
// levels `level`; over eight clear pixels, when `first`, the scaled colours are the result.
[[gnu::always_inline, gnu::target("avx2")]] inline void blend(std::uint32_t* pixels, __m256i colours0145,
                                                              __m256i colours2367, __m256 coverage, bool first) {
    const __m256i level = _mm256_cvttps_epi32(
        _mm256_add_ps(_mm256_mul_ps(coverage, _mm256_set1_ps(255)), _mm256_set1_ps(0.5f)));
    const __m256i words = _mm256_packs_epi32(level, level);
    const __m256i pairs = _mm256_unpacklo_epi16(words, words);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i was = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
    const __m256i lo = scaled(colours0145, _mm256_unpacklo_epi32(pairs, pairs));
    const __m256i hi = scaled(colours2367, _mm256_unpackhi_epi32(pairs, pairs));
    auto* to = reinterpret_cast<__m256i*>(pixels);
    if (first && _mm256_testz_si256(was, was)) return _mm256_storeu_si256(to, _mm256_packus_epi16(lo, hi));
    _mm256_storeu_si256(to, _mm256_packus_epi16(over(_mm256_unpacklo_epi8(was, zero), lo),
                                                 over(_mm256_unpackhi_epi8(was, zero), hi)));
}

// `four::inFours`, eight at a time; `distance` has room for seven more after `x1`.
template <typename Group>
[[gnu::always_inline, gnu::target("avx2")]] inline void inEights(const float* distance, int origin,
                                                                 std::uint32_t* row, int x0, int x1, int width,
                                                                 float far, const Group& group) {
    int x = x0;
    for (; x + 7 <= x1; x += 8) group(_mm256_loadu_ps(distance + (x - origin)), row + x, x);
    if (x > x1) return;
    const int count = x1 - x + 1;
    const __m256 within = _mm256_cmp_ps(_mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7),
                                        _mm256_set1_ps(static_cast<float>(count)), _CMP_LT_OQ);
    const __m256 d = _mm256_blendv_ps(_mm256_set1_ps(far), _mm256_loadu_ps(distance + (x - origin)), within);
    if (x + 7 < width) {
        group(d, row + x, x);
        return;
    }
    std::uint32_t p[8] = {};
    for (int k = 0; k < count; ++k) p[k] = row[x + k];
    group(d, p, x);
    for (int k = 0; k < count; ++k) row[x + k] = p[k];
}

} // namespace eight
#endif

// Prepares a piece for the rows within `extent` of it; false when it lies off the image.
bool prepare(Piece& piece, double reach, double extent, int height) {
    const double vx = piece.b.x - piece.a.x, vy = piece.b.y - piece.a.y;
    piece.length = std::sqrt(vx * vx + vy * vy);
    if (piece.length > 0) {
        piece.ux = vx / piece.length;
        piece.uy = vy / piece.length;
    } else if (!piece.capsule) {
        return false;
    } else {
        piece.ux = 1; // a dot: any frame measures the distance from its one point
    }
    if (!piece.capsule) {
        // The box's run-on at joins reaches beyond the segment's own ends.
        const double ra = piece.buttA ? 0 : reach, rb = piece.buttB ? 0 : reach;
        piece.a = {piece.a.x - piece.ux * ra, piece.a.y - piece.uy * ra};
        piece.b = {piece.b.x + piece.ux * rb, piece.b.y + piece.uy * rb};
        piece.length += ra + rb;
    }
    const double rise = piece.b.y - piece.a.y;
    piece.inverseRise = std::abs(rise) > 1e-12 ? 1 / rise : 0;
    const double top = std::min(piece.a.y, piece.b.y) - extent, bottom = std::max(piece.a.y, piece.b.y) + extent;
    piece.row0 = static_cast<int>(std::max(0.0, std::floor(top)));
    piece.row1 = static_cast<int>(std::min(static_cast<double>(height - 1), std::floor(bottom)));
    return piece.row0 <= piece.row1;
}

// Where a piece's distances along it and across it, at pixel centre x of row `cy`, are
// `along0 + ux·x` and `across0 + uy·x`.
struct Frame {
    double along0;
    double across0;
};

Frame frameOf(const Piece& p, double cy) {
    const double px = -p.a.x, py = cy - p.a.y;
    return {px * p.ux + py * p.uy, px * p.uy - py * p.ux};
}

// The pixels of row `cy` where a line's capsule can be the one nearest a pixel centre within
// `extent` of the line. Beyond the end of a piece the next one starts from, that one is at least
// as near; before the start of a piece, the one it starts from is, except in the wedge where
// the pixel lies beyond that one's end as well. So each piece owns the band along its length,
// that wedge, and the round caps where the line ends.
std::optional<Span> ownedSpan(const Piece& p, double cy, double extent, int width) {
    const Frame f = frameOf(p, cy);
    Interval across;
    across.narrow(f.across0, p.uy, -extent, extent);
    const double end = p.followed ? p.length : p.length + extent;
    Interval along = across;
    if (p.before) {
        // The band from the start on, and the wedge before it; both within the band across.
        Interval band = across, wedge = across;
        band.narrow(f.along0, p.ux, 0, end);
        wedge.narrow(f.along0, p.ux, -extent, end);
        const Piece::Before& q = *p.before;
        const double qx = -q.a.x, qy = cy - q.a.y;
        wedge.narrow(qx * q.ux + qy * q.uy, q.ux, q.length, std::numeric_limits<double>::infinity());
        const auto b = band.pixels(width), w = wedge.pixels(width);
        if (!b) return w;
        if (!w) return b;
        return Span{std::min(b->x0, w->x0), std::max(b->x1, w->x1)};
    }
    along.narrow(f.along0, p.ux, -extent, end);
    return along.pixels(width);
}

// `ownedSpan` from the narrowings worked out for the piece.
[[gnu::always_inline]] inline std::optional<Span> ownedSpanLinear(const Piece& p, double cy, int width) {
    Interval across;
    p.across.apply(across, cy);
    if (p.before) {
        Interval band = across, wedge = across;
        p.band.apply(band, cy);
        p.wedge.apply(wedge, cy);
        p.beyond.apply(wedge, cy);
        const auto b = band.pixels(width), w = wedge.pixels(width);
        if (!b) return w;
        if (!w) return b;
        return Span{std::min(b->x0, w->x0), std::max(b->x1, w->x1)};
    }
    p.wedge.apply(across, cy);
    return across.pixels(width);
}

// Works out a line piece's narrowings for `ownedSpanLinear`, when none of them is level.
void prepareOwned(Piece& p, double extent) {
    const double end = p.followed ? p.length : p.length + extent;
    p.linear = p.ux != 0 && p.uy != 0 && (!p.before || p.before->ux != 0);
    if (!p.linear) return;
    // Across and along the piece at pixel centre x of row cy, as in `frameOf`.
    const double across0 = -p.a.x * p.uy + p.a.y * p.ux, along0 = -p.a.x * p.ux - p.a.y * p.uy;
    p.across = Narrowing::of(across0, -p.ux, p.uy, -extent, extent);
    p.band = Narrowing::of(along0, p.uy, p.ux, 0, end);
    p.wedge = Narrowing::of(along0, p.uy, p.ux, -extent, end);
    if (p.before) {
        const Piece::Before& q = *p.before;
        p.beyond = Narrowing::of(-q.a.x * q.ux - q.a.y * q.uy, q.uy, q.ux, q.length,
                                 std::numeric_limits<double>::infinity());
    }
}

// The pixels of a row whose centres lie within `extent` of a dash piece. Worked out for every
// dash on every row it reaches, at a few pixels each: inline, it costs no call.
[[gnu::always_inline]] inline std::optional<Span> dashSpan(const Piece& p, double cy, double extent, int width) {
    double t0 = 0, t1 = 1;
    if (p.inverseRise != 0) {
        const double ta = (cy - extent - p.a.y) * p.inverseRise, tb = (cy + extent - p.a.y) * p.inverseRise;
        t0 = std::max(0.0, std::min(ta, tb));
        t1 = std::min(1.0, std::max(ta, tb));
        if (t0 > t1) return std::nullopt;
    } else if (std::abs(p.a.y - cy) > extent) {
        return std::nullopt;
    }
    const double xa = p.a.x + t0 * (p.b.x - p.a.x), xb = p.a.x + t1 * (p.b.x - p.a.x);
    // The first pixel centre at or right of the left edge and the last left of the right edge,
    // on the image; within it truncation and one step give the ceiling and the floor.
    const double from = std::min(xa, xb) - extent - 0.5, to = std::max(xa, xb) + extent - 0.5;
    if (!(to >= 0) || !(from <= width - 1)) return std::nullopt;
    int left = 0;
    if (from > 0) {
        left = static_cast<int>(from);
        left += left < from;
    }
    const int right = std::min(width - 1, static_cast<int>(to < width ? to : width));
    if (left > right) return std::nullopt;
    return Span{left, right};
}

// Calls `visit(x, along, across)` for each pixel of a row's span: the pixel centre's distance
// along the piece from its start and across it. Both are linear in x, so each pixel costs a step.
template <typename Visit>
void alongSpan(const Piece& p, const Span& span, double cy, const Visit& visit) {
    const double px = span.x0 + 0.5 - p.a.x, py = cy - p.a.y;
    double along = px * p.ux + py * p.uy;
    double across = px * p.uy - py * p.ux;
    for (int x = span.x0; x <= span.x1; ++x, along += p.ux, across += p.uy) visit(x, along, across);
}

// Pieces sorted by their first row, with those that reach the current row at hand.
class Pieces {
public:
    explicit Pieces(std::pmr::memory_resource* room) : pieces_(room), active_(room) {}
    Piece& add(const Piece& piece) { return pieces_.emplace_back(piece); }
    void dropLast() { pieces_.pop_back(); }
    void reserve(std::size_t count) { pieces_.reserve(count); }
    void adopt(List<Piece>&& pieces) { pieces_ = std::move(pieces); }
    bool empty() const { return pieces_.empty(); }
    void start() {
        // Pieces mostly come in order already, a few a step out of it, and moving them is not
        // cheap: each out of order is moved back into place, unless that takes many moves.
        const std::size_t count = pieces_.size();
        std::size_t moved = 0;
        for (std::size_t i = 1; i < count && moved <= 4 * count; ++i) {
            if (!(pieces_[i].row0 < pieces_[i - 1].row0)) continue;
            const Piece held = pieces_[i];
            std::size_t j = i;
            for (; j > 0 && held.row0 < pieces_[j - 1].row0; --j, ++moved) pieces_[j] = pieces_[j - 1];
            pieces_[j] = held;
        }
        if (moved > 4 * count)
            std::sort(pieces_.begin(), pieces_.end(), [](const Piece& l, const Piece& r) { return l.row0 < r.row0; });
    }
    int firstRow() const { return pieces_.front().row0; }
    // All of them, by first row once started.
    const List<Piece>& all() const { return pieces_; }
    int lastRow() const {
        int last = 0;
        for (const Piece& p : pieces_) last = std::max(last, p.row1);
        return last;
    }
    // Takes in the pieces that start by row `y`; whether any active piece reaches it. Pieces
    // that ended before it are left for `reaching` to drop, which goes over them anyway.
    [[gnu::always_inline]] bool at(int y) {
        // Called for every row: most take in nothing new.
        if (next_ < pieces_.size() && pieces_[next_].row0 <= y) takeIn(y);
        if (y > last_) active_.clear();
        return !active_.empty();
    }
    // Calls `visit` with each piece reaching row `y`, in no order: whatever uses them takes a
    // minimum, a maximum or a union over them.
    template <typename Visit>
    void reaching(int y, const Visit& visit) {
        for (std::size_t i = 0; i < active_.size();) {
            const Piece* p = active_[i];
            if (p->row1 < y) {
                active_[i] = active_.back();
                active_.pop_back();
                continue;
            }
            visit(*p);
            ++i;
        }
    }
    // The first row of the pieces not yet reached, or none.
    int nextRow() const { return next_ < pieces_.size() ? pieces_[next_].row0 : std::numeric_limits<int>::max(); }

private:
    [[gnu::noinline]] void takeIn(int y) {
        while (next_ < pieces_.size() && pieces_[next_].row0 <= y) {
            active_.push_back(&pieces_[next_]);
            last_ = std::max(last_, pieces_[next_++].row1);
        }
    }

    List<Piece> pieces_;
    std::size_t next_ = 0;
    List<const Piece*> active_;
    int last_ = -1; // the last row any active piece reaches
};

// Strokes along one or more copies of a centre line, drawn in one sweep over the rows. The round
// strokes of one copy share its distance field: each pixel's distance to the line is measured
// once, and each stroke takes its coverage from it. Dashed strokes bring their own pieces. Row by
// row the strokes are blended in their order, so every pixel sees what drawing them one after
// another would have given it.
class Sweep {
public:
    Sweep(const Target& target, Kernel kernel, std::pmr::memory_resource* room)
        : target_(target), room_(room), lines_(room), strokes_(room), runs_(room), dashed_(room), coverage_(room) {
#if defined(__SSE2__)
        four_ = kernel != Kernel::Portable;
#endif
#ifdef TOVREL_CORD_AVX2
        eight_ = kernel == Kernel::Fastest && ProcessorFeatures::hasAvx2();
#endif
        (void)kernel;
    }

    // A copy of the centre line; returns its index. Its pieces are added with `addToLine`.
    int addLine() {
        lines_.emplace_back(room_);
        return static_cast<int>(lines_.size()) - 1;
    }
    void addToLine(int line, const Piece& piece) { lines_[static_cast<std::size_t>(line)].raw.push_back(piece); }
    void reserveLine(int line, std::size_t pieces) { lines_[static_cast<std::size_t>(line)].raw.reserve(pieces); }
    // Room for `count` strokes and as many lines, so none is moved (with its colour table) as
    // more are added.
    void reserve(std::size_t count) {
        strokes_.reserve(count);
        lines_.reserve(count);
    }

    // A round stroke along a line, of `halfWidth` device pixels.
    void addRound(int line, double halfWidth, Source source) {
        Stroke stroke(halfWidth, std::move(source), room_);
        stroke.line = line;
        Line& l = lines_[static_cast<std::size_t>(line)];
        l.extent = std::max(l.extent, stroke.extent);
        strokes_.push_back(std::move(stroke));
    }
    // A dashed stroke; its pieces are added with `addToDashed`.
    int addDashed(double halfWidth, Source source) {
        strokes_.emplace_back(halfWidth, std::move(source), room_);
        return static_cast<int>(strokes_.size()) - 1;
    }
    void reserveDashed(int stroke, std::size_t pieces) { strokes_[static_cast<std::size_t>(stroke)].pieces.reserve(pieces); }
    bool addToDashed(int stroke, const Piece& piece) {
        Stroke& s = strokes_[static_cast<std::size_t>(stroke)];
        // Prepared where it is kept: the pieces are large.
        if (prepare(s.pieces.add(piece), s.profile.reach, s.extent, target_.image->height())) return true;
        s.pieces.dropLast();
        return false;
    }

    void draw() {
        QImage& image = *target_.image;
        const int height = image.height(), width = image.width();
        // Four pixels at a time, the strokes from the first dashed one on are drawn after the
        // sweep, one after another over all their rows: a dash is a small box, drawn whole
        // rather than visited on every row it reaches. The round strokes among them keep their
        // rows' distances from the sweep.
        std::size_t late = strokes_.size();
        if (four_) {
            for (std::size_t i = 0; i < strokes_.size() && late == strokes_.size(); ++i) {
                if (strokes_[i].line < 0) late = i;
            }
            for (std::size_t i = late; i < strokes_.size(); ++i) {
                const Stroke& s = strokes_[i];
                if (s.line < 0) continue;
                double& kept = lines_[static_cast<std::size_t>(s.line)].keptExtent;
                kept = std::max(kept, s.extent);
            }
        }
        int first = height, last = -1;
        for (Line& l : lines_) {
            prepareLine(l, height);
            if (l.pieces.empty()) continue;
            l.pieces.start();
            first = std::min(first, l.pieces.firstRow());
            last = std::max(last, l.pieces.lastRow());
            if (four_) {
                const auto index = static_cast<std::size_t>(&l - lines_.data());
                // Room for a last group of eight past the row's end.
                l.near.set(FloatRow::Kind::Far, index, static_cast<std::size_t>(width) + 8);
                if (l.keptExtent > 0) l.kept = &Kept::forLine(index);
            } else {
                l.distance.assign(static_cast<std::size_t>(width), kFar);
            }
        }
        bool dashes = false;
        for (Stroke& s : strokes_) {
            if (s.line >= 0 || s.pieces.empty()) continue;
            s.pieces.start();
            dashes = true;
            if (four_) continue;
            dashed_.push_back(&s);
            first = std::min(first, s.pieces.firstRow());
            last = std::max(last, s.pieces.lastRow());
        }
        if (first > last && !dashes) return;
        if (four_) {
            nearCoverage_.set(FloatRow::Kind::Clear, 0, static_cast<std::size_t>(width) + 4);
        } else {
            coverage_.assign(static_cast<std::size_t>(width), 0.0);
        }
        // Where each run of round strokes of one colour along one line ends: such a run (the
        // glow's three strokes) is blended once per pixel, with the alpha the strokes give
        // together, 1 − Π(1 − αᵢ), which is what blending them one after another gives.
        List<std::size_t> runs(strokes_.size(), room_);
        for (std::size_t i = 0; i < strokes_.size(); i = runs[i]) {
            std::size_t j = i + 1;
            const Stroke& s = strokes_[i];
            if (s.line >= 0 && s.source.solid()) {
                while (j < strokes_.size() && j - i < Run::kMost && strokes_[j].line == s.line &&
                       strokes_[j].source.solid() && strokes_[j].source.opaque() == s.source.opaque())
                    ++j;
            }
            runs[i] = j;
            if (j > i + 1) runs_.emplace_back(strokes_, i, j);
        }
        uchar* bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        for (int y = first; y <= last; ++y) {
            // Between the cord's stretches no piece reaches a row: on to where the next starts.
            if (const int resume = idleUntil(y); resume > y) {
                y = std::min(resume, last + 1) - 1;
                continue;
            }
            const double cy = y + 0.5;
            for (Line& l : lines_) {
                if (!l.pieces.empty()) measure(l, y, cy, width);
            }
            auto* row = reinterpret_cast<std::uint32_t*>(bits + stride * y);
            const Run* run = runs_.data();
            for (std::size_t i = 0; i < late; i = runs[i]) {
                Stroke& s = strokes_[i];
                if (s.line >= 0) {
                    const Line& l = lines_[static_cast<std::size_t>(s.line)];
                    if (runs[i] > i + 1) {
                        if (!l.pieces.empty() && l.row.left <= l.row.right) {
#if defined(__SSE2__)
                            if (four_) {
                                drawRunWidest(*run, l.row, row, width);
                            } else
#endif
                                drawRun(*run, l.row, row);
                        }
                        ++run;
                        continue;
                    }
                    if (l.pieces.empty() || l.row.left > l.row.right) continue;
#if defined(__SSE2__)
                    if (four_) {
                        drawRoundWidest(s, l.row, row, cy, width);
                        continue;
                    }
#endif
                    const Span within = reach(l.row, s.extent);
                    for (int x = within.x0; x <= within.x1; ++x) {
                        const double c = s.profile(l.distance[static_cast<std::size_t>(x)]);
                        if (c > 0) blend(row[x], s.source.at(x + 0.5, cy), c);
                    }
                } else if (!s.pieces.empty()) {
                    drawDashes(s, row, y, cy, width);
                }
            }
        }
#if defined(__SSE2__)
        if (late < strokes_.size()) drawLate(late, runs, bits, stride, width);
#endif
    }

private:
    // Farther than any pixel lies, and made of one repeated byte, so a row is set to it as
    // memory is cleared.
    static constexpr unsigned char kFarByte = 0x7f;
    static constexpr double kFar = std::bit_cast<double>(0x7f7f7f7f7f7f7f7full);
    static constexpr float kFarSingle = std::bit_cast<float>(0x7f7f7f7fu);

    // A row of single-precision values the thread keeps from one cord to the next, so that a
    // cord neither allocates nor fills it: a row of distances is set wherever a row reads it (see
    // `measure`), and a row of coverage is back at zero once blended. A new or longer row is
    // filled whole: far, with one repeated byte as memory is cleared, or clear.
    class FloatRow {
    public:
        enum class Kind { Far, Clear };
        void set(Kind kind, std::size_t index, std::size_t count) {
            thread_local std::array<std::vector<std::vector<float>>, 2> kept;
            auto& rows = kept[kind == Kind::Far ? 0 : 1];
            if (rows.size() <= index) rows.resize(index + 1);
            std::vector<float>& row = rows[index];
            if (row.size() < count) {
                row.resize(count);
                std::memset(row.data(), kind == Kind::Far ? kFarByte : 0, sizeof(float) * count);
            }
            values_ = row.data();
        }
        float* data() const { return values_; }

    private:
        float* values_ = nullptr;
    };

    // A row's distances to a line over the pixels [left, right] its strokes can reach: the row
    // as measured, or one kept for the strokes drawn after the dashes.
    struct Measured {
        const float* near = nullptr; // four pixels at a time, pixel `origin`'s first
        int origin = 0;
        const double* distance = nullptr; // one at a time, from pixel 0
        double extent = 0.5;              // the line's widest stroke's
        int left = 0, right = -1;
        struct Reach {
            double extent;
            int x0, x1;
        };
        mutable Reach reached{0, 0, -1}; // the span `reach` last found on this row
    };
    // A row kept for the strokes after the dashes: its distances over [x0, x1] from `at` on.
    struct KeptRow {
        int y, x0, x1;
        std::size_t at;
    };
    // The rows kept for the strokes drawn after the dashes. The thread keeps their room from one
    // cord to the next, as it keeps the rows of distances.
    struct Kept {
        std::vector<KeptRow> rows;
        std::vector<float> distances;

        static Kept& forLine(std::size_t line) {
            thread_local std::deque<Kept> kept; // grown at its end, so none moves
            while (kept.size() <= line) kept.emplace_back();
            Kept& k = kept[line];
            k.rows.clear();
            k.distances.clear();
            return k;
        }
    };
    struct Line {
        explicit Line(std::pmr::memory_resource* room) : raw(room), pieces(room), distance(room), owned(room) {}
        List<Piece> raw;
        Pieces pieces;
        double extent = 0.5;
        List<double> distance; // this row's, over [left, right]
        FloatRow near;                // the same in single precision, where four pixels go at a time
        Measured row;
        List<std::pair<const Piece*, Span>> owned; // this row's pieces and their spans
        // How far the strokes drawn after the dashes reach, and the rows kept for them.
        double keptExtent = 0;
        Kept* kept = nullptr;
    };
    struct Stroke {
        Stroke(double halfWidth, Source s, std::pmr::memory_resource* room)
            : profile{std::max(halfWidth, 0.5), std::min(2 * halfWidth, 1.0)}, extent(profile.reach + 0.5),
              source(std::move(s)), pieces(room) {}
        Profile profile;
        double extent; // how far from the centre line a pixel centre can take coverage
        Source source;
        int line = -1; // a round stroke's line, else dashed with its own pieces
        Pieces pieces;
    };
    // Strokes of one colour along one line, blended once per pixel.
    struct Run {
        static constexpr std::size_t kMost = 8;
        Run(const List<Stroke>& strokes, std::size_t first, std::size_t end) {
            drawnFirst = first == 0;
            colour = spread(strokes[first].source.opaque());
            count = end - first;
            prefix[0] = 1;
            for (std::size_t k = 0; k < count; ++k) {
                const Stroke& s = strokes[first + k];
                edge[k] = s.profile.reach + 0.5;
                solid[k] = edge[k] - 1; // exact, as an edge is at least 1
                weight[k] = s.profile.weight * s.source.alpha();
                prefix[k + 1] = prefix[k] * (1 - weight[k]);
                outerEdge = std::max(outerEdge, edge[k]);
                extent = std::max(extent, s.extent);
                if (k > 0 && edge[k] > edge[k - 1]) narrowing = false;
                if (k > 0 && !(edge[k] <= solid[k - 1])) apart = false;
            }
            for (std::size_t k = 0; k <= count; ++k) {
                covers[k] = prefix[k] < 1;
                flat[k] = covers[k] ? scaled(colour, static_cast<std::uint32_t>((1 - prefix[k]) * 255 + 0.5)) : 0;
                flatPixel[k] = packed(flat[k]);
            }
        }
        Spread colour = 0;
        std::size_t count = 0;
        // Each stroke's profile and alpha side by side: the strokes themselves are far apart.
        std::array<double, kMost> edge{}, solid{}, weight{};
        // What the first k strokes leave clear where they cover a pixel whole, and the colour
        // that gives.
        std::array<double, kMost + 1> prefix{};
        std::array<Spread, kMost + 1> flat{};
        std::array<std::uint32_t, kMost + 1> flatPixel{};
        std::array<bool, kMost + 1> covers{};
        double outerEdge = 0, extent = 0;
        bool narrowing = true; // each stroke no wider than the one before, as a glow's are
        bool apart = true;     // and each edge a pixel or more inside the one before
        bool drawnFirst = false; // onto pixels mostly clear
    };

    // Each line's pieces, kept where they reach the image, with what each needs of the pieces
    // it joins.
    static void prepareLine(Line& l, int height) {
        // Prepared where they lie, those kept moved up over those dropped: the pieces are large.
        List<Piece>& pieces = l.raw;
        bool kept = false; // the previous raw piece, prepared and on the image
        Piece::Before previous{};
        std::size_t ready = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            Piece& piece = pieces[i];
            const bool joined = piece.joined && kept;
            kept = prepare(piece, 0, l.extent, height);
            if (!kept) continue;
            if (joined) {
                piece.before = previous;
                pieces[ready - 1].followed = true;
            }
            previous = {piece.a, piece.ux, piece.uy, piece.length};
            if (ready != i) pieces[ready] = piece;
            ++ready;
        }
        std::size_t owning = 0;
        for (std::size_t i = 0; i < ready; ++i) {
            Piece& piece = pieces[i];
            ownedRows(piece, l.extent);
            prepareOwned(piece, l.extent);
            if (piece.row0 > piece.row1) continue;
            if (owning != i) pieces[owning] = piece;
            ++owning;
        }
        pieces.resize(owning);
        l.pieces.adopt(std::move(pieces));
    }

    // Narrows a line piece's rows to those of the pixels it owns (see `ownedSpan`): the band
    // along it, with its caps where the line ends, and the wedge before its start.
    static void ownedRows(Piece& p, double extent) {
        const double start = p.before ? 0 : -extent, end = p.followed ? p.length : p.length + extent;
        double top = std::numeric_limits<double>::infinity(), bottom = -top;
        for (const double along : {start, end}) {
            for (const double across : {-extent, extent}) {
                const double y = p.a.y + along * p.uy - across * p.ux;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (p.before) {
            // The wedge is the part of the disc round the start between the two pieces' normals
            // there: it reaches farthest up or down along one of them, or straight up or down
            // where that lies between them.
            const double qx = p.before->ux, qy = p.before->uy;
            const auto within = [&](double dx, double dy) {
                return dx * p.ux + dy * p.uy <= 1e-9 && dx * qx + dy * qy >= -1e-9;
            };
            const std::array<std::array<double, 2>, 6> directions{
                {{p.uy, -p.ux}, {-p.uy, p.ux}, {qy, -qx}, {-qy, qx}, {0, 1}, {0, -1}}};
            for (const auto& [dx, dy] : directions) {
                if (!within(dx, dy)) continue;
                top = std::min(top, p.a.y + extent * dy);
                bottom = std::max(bottom, p.a.y + extent * dy);
            }
        }
        p.row0 = std::max(p.row0, static_cast<int>(std::floor(top - 1e-6)));
        p.row1 = std::min(p.row1, static_cast<int>(std::floor(bottom + 1e-6)));
    }

    // Takes each set of pieces to row `y`, and returns the first row from `y` on that any piece
    // reaches: `y` itself unless no piece reaches it.
    int idleUntil(int y) {
        int resume = std::numeric_limits<int>::max();
        bool reached = false;
        for (Line& l : lines_) {
            if (l.pieces.at(y)) {
                reached = true;
            } else {
                resume = std::min(resume, l.pieces.nextRow());
            }
        }
        for (Stroke* dashed : dashed_) {
            Stroke& s = *dashed;
            if (s.pieces.at(y)) {
                reached = true;
            } else {
                resume = std::min(resume, s.pieces.nextRow());
            }
        }
        return reached ? y : resume;
    }

    // The row's distance to the line, wherever a stroke of the line can reach.
    void measure(Line& l, int y, double cy, int width) {
        int left = width, right = -1;
        l.owned.clear();
        l.pieces.reaching(y, [&](const Piece& p) {
            const auto span = p.linear ? ownedSpanLinear(p, cy, width) : ownedSpan(p, cy, l.extent, width);
            if (!span) return;
            l.owned.emplace_back(&p, *span);
            left = std::min(left, span->x0);
            right = std::max(right, span->x1);
        });
        l.row = {l.near.data(), 0, l.distance.data(), l.extent, left, right, {l.extent, left, right}};
        if (left > right) return;
        const auto count = static_cast<std::size_t>(right - left + 1);
#if defined(__SSE2__)
        if (four_) {
            float* near = l.near.data();
            std::memset(near + left, kFarByte, sizeof(float) * count);
#ifdef TOVREL_CORD_AVX2
            if (eight_) {
                for (const auto& [p, span] : l.owned) measureEight(*p, span, cy, near);
            } else
#endif
                for (const auto& [p, span] : l.owned) measureFour(*p, span, cy, near);
            if (l.keptExtent > 0) keep(l, y);
            return;
        }
#endif
        double* distance = l.distance.data();
        std::memset(distance + left, kFarByte, sizeof(double) * count);
        for (const auto& [p, span] : l.owned) {
            const double ux = p->ux, uy = p->uy, length = p->length;
            const double px = span.x0 + 0.5 - p->a.x, py = cy - p->a.y;
            double along = px * ux + py * uy, across = px * uy - py * ux;
            const auto full = [&](int x) {
                // How far the pixel lies beyond either end, or 0 beside the piece.
                const double held = along > 0 ? along : 0;
                const double beyond = along - (held < length ? held : length);
                // Beside the piece the root of across² is |across| exactly.
                const double d = std::sqrt(beyond * beyond + across * across);
                distance[x] = d < distance[x] ? d : distance[x];
            };
            // Beside the piece, well within its ends, the distance is |across|: no root.
            const Span side = beside(*p, cy, span);
            int x = span.x0;
            for (; x < side.x0; ++x, along += ux, across += uy) full(x);
            for (; x <= side.x1; ++x, along += ux, across += uy) {
                const double d = std::abs(across);
                distance[x] = d < distance[x] ? d : distance[x];
            }
            for (; x <= span.x1; ++x, along += ux, across += uy) full(x);
        }
    }

#if defined(__SSE2__)
    // A piece's distance at each pixel of `span`, four at a time, in single precision: along and
    // across it from the span's first pixel by the pixels' offsets, so no error builds up along
    // a long span. The last group may run past the span, within the row's room: any piece's
    // distance is at least the line's, so the minimum there is as it was.
    static void measureFour(const Piece& p, const Span& span, double cy, float* distance) {
        const double px = span.x0 + 0.5 - p.a.x, py = cy - p.a.y;
        const __m128 along0 = _mm_set1_ps(static_cast<float>(px * p.ux + py * p.uy));
        const __m128 across0 = _mm_set1_ps(static_cast<float>(px * p.uy - py * p.ux));
        const __m128 ux = _mm_set1_ps(static_cast<float>(p.ux)), uy = _mm_set1_ps(static_cast<float>(p.uy));
        const __m128 length = _mm_set1_ps(static_cast<float>(p.length)), zero = _mm_setzero_ps(), four = _mm_set1_ps(4);
        __m128 offset = _mm_set_ps(3, 2, 1, 0);
        float* d = distance + span.x0;
        for (float* const end = distance + span.x1; d <= end; d += 4, offset = _mm_add_ps(offset, four)) {
            const __m128 along = _mm_add_ps(along0, _mm_mul_ps(offset, ux));
            const __m128 across = _mm_add_ps(across0, _mm_mul_ps(offset, uy));
            // How far the pixel lies beyond either end, or 0 beside the piece.
            const __m128 beyond = _mm_sub_ps(along, _mm_min_ps(_mm_max_ps(along, zero), length));
            const __m128 near = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(beyond, beyond), _mm_mul_ps(across, across)));
            _mm_storeu_ps(d, _mm_min_ps(near, _mm_loadu_ps(d)));
        }
    }

    // `drawRun`, four pixels at a time: every stroke's factor is worked out at every pixel, those
    // beyond a stroke's edge giving 1 and those it covers whole 1 − alpha, in single precision,
    // which moves a pixel by a level at most where the product lies on a level's edge.
    static void drawRunFour(const Run& r, const Measured& l, std::uint32_t* row, int width) {
        // The glow's three strokes and the shadow's two with their edges and alphas held at hand.
        switch (r.count) {
        case 2: return drawRunFour<2>(r, l, row, width);
        case 3: return drawRunFour<3>(r, l, row, width);
        default: return drawRunFour<0>(r, l, row, width);
        }
    }
    template <std::size_t kCount>
    static void drawRunFour(const Run& r, const Measured& l, std::uint32_t* row, int width) {
        const std::size_t count = kCount > 0 ? kCount : r.count;
        const Span within = reach(l, r.extent);
        const bool first = r.drawnFirst;
        const __m128i colour = four::channels(packed(r.colour));
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), level = _mm_set1_ps(255), half = _mm_set1_ps(0.5f);
        __m128 edge[Run::kMost], weight[Run::kMost];
        for (std::size_t k = 0; k < count; ++k) {
            edge[k] = _mm_set1_ps(static_cast<float>(r.edge[k]));
            weight[k] = _mm_set1_ps(static_cast<float>(r.weight[k]));
        }
        four::inFours(l.near, l.origin, row, within.x0, within.x1, width, kFarSingle,
                      [&](__m128 d4, std::uint32_t* px, int) __attribute__((always_inline)) {
                          __m128 clear = one;
#pragma GCC unroll 8
                          for (std::size_t k = 0; k < count; ++k) {
                              const __m128 c = _mm_min_ps(_mm_max_ps(_mm_sub_ps(edge[k], d4), zero), one);
                              clear = _mm_mul_ps(clear, _mm_sub_ps(one, _mm_mul_ps(c, weight[k])));
                          }
                          const __m128 covered = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, clear), level), half);
                          if (first) {
                              four::blendFirst(px, colour, colour, _mm_cvttps_epi32(covered));
                          } else {
                              four::blend(px, colour, colour, _mm_cvttps_epi32(covered));
                          }
                      });
    }

    // One round stroke along a line, four pixels at a time, in single precision.
    static void drawRoundFour(const Stroke& s, const Measured& l, std::uint32_t* row, double cy, int width) {
        const Span within = reach(l, s.extent);
        const __m128 edge = _mm_set1_ps(static_cast<float>(s.profile.reach + 0.5));
        const __m128 weight = _mm_set1_ps(static_cast<float>(s.profile.weight));
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), level = _mm_set1_ps(255), half = _mm_set1_ps(0.5f);
        const __m128i none = _mm_setzero_si128();
        four::inFours(l.near, l.origin, row, within.x0, within.x1, width, kFarSingle,
                      [&](__m128 d, std::uint32_t* px, int x) __attribute__((always_inline)) {
                          const __m128 c = _mm_min_ps(_mm_max_ps(_mm_sub_ps(edge, d), zero), one);
                          const __m128i colours = s.source.atFour(x, cy);
                          four::blend(px, _mm_unpacklo_epi8(colours, none), _mm_unpackhi_epi8(colours, none),
                                      _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(c, weight), level), half)));
                      });
    }

    // The runs and round strokes eight pixels at a time where the processor runs that.
    void drawRunWidest(const Run& r, const Measured& l, std::uint32_t* row, int width) const {
#ifdef TOVREL_CORD_AVX2
        if (eight_) {
            switch (r.count) {
            case 2: return drawRunEight<2>(r, l, row, width);
            case 3: return drawRunEight<3>(r, l, row, width);
            default: return drawRunEight<0>(r, l, row, width);
            }
        }
#endif
        drawRunFour(r, l, row, width);
    }
    void drawRoundWidest(const Stroke& s, const Measured& l, std::uint32_t* row, double cy, int width) const {
#ifdef TOVREL_CORD_AVX2
        if (eight_) return drawRoundEight(s, l, row, cy, width);
#endif
        drawRoundFour(s, l, row, cy, width);
    }
#endif

#ifdef TOVREL_CORD_AVX2
    // `measureFour`, eight at a time. It writes the pixels four at a time writes, no more: past
    // the span a piece's distance leaves the minimum as it is in exact terms, but not always to
    // the last bit of single precision, so a last group of four or fewer goes four at a time.
    [[gnu::target("avx2")]] static void measureEight(const Piece& p, const Span& span, double cy, float* distance) {
        const double px = span.x0 + 0.5 - p.a.x, py = cy - p.a.y;
        const __m256 along0 = _mm256_set1_ps(static_cast<float>(px * p.ux + py * p.uy));
        const __m256 across0 = _mm256_set1_ps(static_cast<float>(px * p.uy - py * p.ux));
        const __m256 ux = _mm256_set1_ps(static_cast<float>(p.ux)), uy = _mm256_set1_ps(static_cast<float>(p.uy));
        const __m256 length = _mm256_set1_ps(static_cast<float>(p.length)), zero = _mm256_setzero_ps();
        const auto near = [&](__m256 offset) __attribute__((always_inline, target("avx2"))) {
            const __m256 along = _mm256_add_ps(along0, _mm256_mul_ps(offset, ux));
            const __m256 across = _mm256_add_ps(across0, _mm256_mul_ps(offset, uy));
            const __m256 beyond = _mm256_sub_ps(along, _mm256_min_ps(_mm256_max_ps(along, zero), length));
            return _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(beyond, beyond), _mm256_mul_ps(across, across)));
        };
        const int count = span.x1 - span.x0 + 1;
        float* d = distance + span.x0;
        __m256 offset = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
        int k = 0;
        for (; k + 4 < count; k += 8, d += 8, offset = _mm256_add_ps(offset, _mm256_set1_ps(8)))
            _mm256_storeu_ps(d, _mm256_min_ps(near(offset), _mm256_loadu_ps(d)));
        if (k < count) _mm_storeu_ps(d, _mm_min_ps(_mm256_castps256_ps128(near(offset)), _mm_loadu_ps(d)));
    }

    // `drawRunFour<kCount>`, eight at a time.
    template <std::size_t kCount>
    [[gnu::target("avx2")]] static void drawRunEight(const Run& r, const Measured& l, std::uint32_t* row, int width) {
        const std::size_t count = kCount > 0 ? kCount : r.count;
        const Span within = reach(l, r.extent);
        const bool first = r.drawnFirst;
        const __m256i colour = _mm256_broadcastsi128_si256(four::channels(packed(r.colour)));
        const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1);
        __m256 edge[Run::kMost], weight[Run::kMost];
        for (std::size_t k = 0; k < count; ++k) {
            edge[k] = _mm256_set1_ps(static_cast<float>(r.edge[k]));
            weight[k] = _mm256_set1_ps(static_cast<float>(r.weight[k]));
        }
        eight::inEights(l.near, l.origin, row, within.x0, within.x1, width, kFarSingle,
                        [&](__m256 d, std::uint32_t* px, int) __attribute__((always_inline, target("avx2"))) {
                            __m256 clear = one;
#pragma GCC unroll 8
                            for (std::size_t k = 0; k < count; ++k) {
                                const __m256 c = _mm256_min_ps(_mm256_max_ps(_mm256_sub_ps(edge[k], d), zero), one);
                                clear = _mm256_mul_ps(clear, _mm256_sub_ps(one, _mm256_mul_ps(c, weight[k])));
                            }
                            eight::blend(px, colour, colour, _mm256_sub_ps(one, clear), first);
                        });
    }

    // `drawRoundFour`, eight at a time.
    [[gnu::target("avx2")]] static void drawRoundEight(const Stroke& s, const Measured& l, std::uint32_t* row,
                                                       double cy, int width) {
        const Span within = reach(l, s.extent);
        const __m256 edge = _mm256_set1_ps(static_cast<float>(s.profile.reach + 0.5));
        const __m256 weight = _mm256_set1_ps(static_cast<float>(s.profile.weight));
        const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1);
        eight::inEights(l.near, l.origin, row, within.x0, within.x1, width, kFarSingle,
                        [&](__m256 d, std::uint32_t* px, int x) __attribute__((always_inline, target("avx2"))) {
                            const __m256 c = _mm256_min_ps(_mm256_max_ps(_mm256_sub_ps(edge, d), zero), one);
                            __m256i colours0145, colours2367;
                            s.source.atEight(x, cy, colours0145, colours2367);
                            eight::blend(px, colours0145, colours2367, _mm256_mul_ps(c, weight), false);
                        });
    }
#endif

    // The pixels of `span` whose distance along the piece, as stepped to from the span's start,
    // certainly lies within its length: far enough inside the exact bounds that rounding in the
    // steps cannot take it out. Empty when there are none.
    static Span beside(const Piece& p, double cy, const Span& span) {
        const Frame f = frameOf(p, cy);
        const double margin = 1e-6 + 1e-11 * (std::abs(f.along0) + p.length);
        const double below = margin, above = p.length - margin;
        if (!(below < above)) return {span.x0, span.x0 - 1};
        if (p.ux == 0) {
            return f.along0 > below && f.along0 < above ? span : Span{span.x0, span.x0 - 1};
        }
        double u = (below - f.along0) / p.ux, v = (above - f.along0) / p.ux; // pixel centres
        if (p.ux < 0) std::swap(u, v);
        // Pixels x with centres in [u, v], within the span.
        const double first = std::max(u - 0.5, span.x0 - 1.0), last = std::min(v - 0.5, span.x1 + 1.0);
        if (!(first <= last)) return {span.x0, span.x0 - 1};
        // Both are at least −1, so truncation and one step give the ceiling and the floor.
        int x0 = static_cast<int>(first), x1 = static_cast<int>(last);
        x0 += x0 < first;
        x1 -= x1 > last;
        return {std::max(x0, span.x0), std::min(x1, span.x1)};
    }

    // The pixels of the row a stroke of `extent` along `l` can reach: narrower than the line's
    // reach for all but its widest stroke. A stroke covers exactly the pixels nearer the line
    // than its extent, so the span is read off the row's distances from both ends inwards.
    // Each stroke's span holds the next narrower one's, so each starts from the last one read.
    static Span reach(const Measured& l, double extent) {
        if (extent >= l.extent) return {l.left, l.right};
        Measured::Reach& last = l.reached;
        int x0 = last.extent >= extent ? last.x0 : l.left, x1 = last.extent >= extent ? last.x1 : l.right;
#if defined(__SSE2__)
        if (l.near) {
            inwardsFour(l.near, l.origin, static_cast<float>(extent), x0, x1);
            last = {extent, x0, x1};
            return {x0, x1};
        }
#endif
        while (x0 <= x1 && !(l.distance[static_cast<std::size_t>(x0)] < extent)) ++x0;
        while (x1 > x0 && !(l.distance[static_cast<std::size_t>(x1)] < extent)) --x1;
        last = {extent, x0, x1};
        return {x0, x1};
    }

#if defined(__SSE2__)
    // `reach`'s search, four distances at a time, in a row holding pixel `origin`'s first. From
    // the left it may look past `x1`, within the row's room, and from the right below `x0`,
    // which lies within reach once found, down to `origin`.
    static void inwardsFour(const float* distance, int origin, float extent, int& x0, int& x1) {
        const __m128 within = _mm_set1_ps(extent);
        for (; x0 <= x1; x0 += 4) {
            if (const int hits = _mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(distance + (x0 - origin)), within))) {
                x0 += std::countr_zero(static_cast<unsigned>(hits));
                break;
            }
        }
        if (x0 > x1) {
            x0 = x1 + 1;
            return;
        }
        while (x1 > x0) {
            if (x1 - origin < 3) {
                while (x1 > x0 && !(distance[x1 - origin] < extent)) --x1;
                return;
            }
            if (const int hits = _mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(distance + (x1 - 3 - origin)), within))) {
                x1 = std::max(x0, x1 - 4 + static_cast<int>(std::bit_width(static_cast<unsigned>(hits))));
                return;
            }
            x1 -= 4;
        }
    }
#endif

    // A pixel's clear part is the product, in stroke order, of 1 − coverage × alpha. Each
    // stroke covers a pixel whole within a pixel of its edge, and not at all beyond its edge.
    // When every stroke is no wider than the one before, those covering a pixel whole come
    // first, so the product starts with their kept prefix and only the strokes whose soft edge
    // the pixel lies on are worked out; between edges the colour is the same for every pixel.
    static void drawRun(const Run& r, const Measured& l, std::uint32_t* row) {
        const Span within = reach(l, r.extent);
        const double* distance = l.distance;
        const std::size_t count = r.count;
        const double outer = r.outerEdge, inner = r.solid[count - 1];
        for (int x = within.x0; x <= within.x1; ++x) {
            const double d = distance[x];
            if (d >= outer) continue;
            double clear = 1;
            if (!r.narrowing) {
                for (std::size_t k = 0; k < count; ++k) clear *= 1 - std::clamp(r.edge[k] - d, 0.0, 1.0) * r.weight[k];
            } else {
                if (d <= inner) {
                    if (r.covers[count]) over(row[x], r.flat[count], r.flatPixel[count]);
                    continue;
                }
                // The strokes reaching the pixel, and of those the ones covering it whole.
                std::size_t touched = 1;
                while (touched < count && d < r.edge[touched]) ++touched;
                // With the edges a pixel apart only the innermost stroke reaching it can be soft.
                std::size_t whole = touched;
                if (r.apart) {
                    whole -= !(d <= r.solid[touched - 1]);
                } else {
                    while (whole > 0 && !(d <= r.solid[whole - 1])) --whole;
                }
                if (whole == touched) {
                    if (r.covers[whole]) over(row[x], r.flat[whole], r.flatPixel[whole]);
                    continue;
                }
                clear = r.prefix[whole];
                for (std::size_t k = whole; k < touched; ++k) clear *= 1 - (r.edge[k] - d) * r.weight[k];
            }
            if (clear < 1) blend(row[x], r.colour, 1 - clear);
        }
    }

    // Raises the row's coverage to each dash's, then blends it.
    void drawDashes(Stroke& s, std::uint32_t* row, int y, double cy, int width) {
        int left = width, right = -1;
        s.pieces.reaching(y, [&](const Piece& p) {
            const auto span = dashSpan(p, cy, s.extent, width);
            if (!span) return;
            alongSpan(p, *span, cy, [&](int x, double along, double across) {
                const double c =
                    s.profile(std::abs(across)) * std::clamp(std::min(along, p.length - along) + 0.5, 0.0, 1.0);
                double& slot = coverage_[static_cast<std::size_t>(x)];
                slot = std::max(slot, c);
            });
            left = std::min(left, span->x0);
            right = std::max(right, span->x1);
        });
        for (int x = left; x <= right; ++x) {
            double& c = coverage_[static_cast<std::size_t>(x)];
            if (c > 0) {
                blend(row[x], s.source.at(x + 0.5, cy), c);
                c = 0;
            }
        }
    }

#if defined(__SSE2__)
    // What a dashed stroke's coverage needs, held in registers.
    struct DashInk {
        explicit DashInk(const Stroke& s)
            : edge(_mm_set1_ps(static_cast<float>(s.profile.reach + 0.5))),
              weight(_mm_set1_ps(static_cast<float>(s.profile.weight))) {}
        __m128 edge, weight;
    };

    // A dash piece's coverage along a row's span, four pixels at a time in single precision;
    // lanes past the span's end take nothing.
    class DashFour {
    public:
        // What every row of a piece shares: the steps from a group's first pixel to its others,
        // and from one group to the next.
        struct Steps {
            explicit Steps(const Piece& p) {
                const auto ux = static_cast<float>(p.ux), uy = static_cast<float>(p.uy);
                const __m128 first = _mm_set_ps(3, 2, 1, 0);
                alongFirst = _mm_mul_ps(first, _mm_set1_ps(ux));
                acrossFirst = _mm_mul_ps(first, _mm_set1_ps(uy));
                along = _mm_set1_ps(4 * ux);
                across = _mm_set1_ps(4 * uy);
                length = _mm_set1_ps(static_cast<float>(p.length));
            }
            __m128 alongFirst, acrossFirst, along, across, length;
        };
        DashFour(const Piece& p, const Steps& steps, const Span& span, double cy) : steps_(steps) {
            const double px = span.x0 + 0.5 - p.a.x, py = cy - p.a.y;
            along_ = _mm_add_ps(_mm_set1_ps(static_cast<float>(px * p.ux + py * p.uy)), steps.alongFirst);
            across_ = _mm_add_ps(_mm_set1_ps(static_cast<float>(px * p.uy - py * p.ux)), steps.acrossFirst);
            remaining_ = _mm_sub_ps(_mm_set1_ps(static_cast<float>(span.x1 - span.x0 + 1)), _mm_set_ps(3, 2, 1, 0));
        }
        // The next four pixels'.
        [[gnu::always_inline]] __m128 next(const DashInk& ink) {
            const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), half = _mm_set1_ps(0.5f);
            const __m128 side =
                _mm_min_ps(_mm_max_ps(_mm_sub_ps(ink.edge, _mm_andnot_ps(_mm_set1_ps(-0.0f), across_)), zero), one);
            const __m128 ends =
                _mm_min_ps(_mm_max_ps(_mm_add_ps(_mm_min_ps(along_, _mm_sub_ps(steps_.length, along_)), half), zero), one);
            const __m128 c = _mm_and_ps(_mm_mul_ps(_mm_mul_ps(side, ink.weight), ends), _mm_cmpgt_ps(remaining_, zero));
            along_ = _mm_add_ps(along_, steps_.along);
            across_ = _mm_add_ps(across_, steps_.across);
            remaining_ = _mm_sub_ps(remaining_, _mm_set1_ps(4));
            return c;
        }

    private:
        const Steps& steps_;
        __m128 along_, across_, remaining_;
    };

    // Coverage 0–1 as the levels a blend takes.
    [[gnu::always_inline]] static __m128i levels(__m128 coverage) {
        return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(coverage, _mm_set1_ps(255)), _mm_set1_ps(0.5f)));
    }

    // One row of a dashed stroke: the row's coverage raised to that of each piece `each` gives
    // it, then blended.
    template <typename EachPiece>
    void dashRowFour(const Stroke& s, const DashInk& ink, std::uint32_t* row, double cy, int width,
                     const EachPiece& each) {
        int left = width, right = -1;
        float* coverage = nearCoverage_.data();
        each([&](const Piece& p) {
            const auto span = dashSpan(p, cy, s.extent, width);
            if (!span) return;
            const DashFour::Steps steps(p);
            DashFour dash(p, steps, *span, cy);
            for (int x = span->x0; x <= span->x1; x += 4)
                _mm_storeu_ps(coverage + x, _mm_max_ps(dash.next(ink), _mm_loadu_ps(coverage + x)));
            left = std::min(left, span->x0);
            right = std::max(right, span->x1);
        });
        if (left > right) return;
        const __m128i none = _mm_setzero_si128();
        // The coverage row is zero beyond the dashes, so it pads a last group as it is.
        four::inFours(coverage, 0, row, left, right, width, 0.0f, [&](__m128 c, std::uint32_t* px, int x) __attribute__((always_inline)) {
            const __m128i colours = s.source.atFour(x, cy);
            four::blend(px, _mm_unpacklo_epi8(colours, none), _mm_unpackhi_epi8(colours, none), levels(c));
        });
        std::memset(coverage + left, 0, sizeof(float) * static_cast<std::size_t>(right - left + 1));
    }

    // The pixels a dash piece's coverage can reach: rows whose centres lie within its extent up
    // or down, and columns as far each way, a little generous.
    struct Box {
        int y0, y1, x0, x1;
        bool meets(const Box& o) const { return y0 <= o.y1 && o.y0 <= y1 && x0 <= o.x1 && o.x0 <= x1; }
    };
    static Box boxOf(const Piece& p, double extent, int width) {
        const double slack = 1e-6;
        const double top = std::min(p.a.y, p.b.y) - extent - 0.5, bottom = std::max(p.a.y, p.b.y) + extent - 0.5;
        const double left = std::min(p.a.x, p.b.x) - extent - 0.5, right = std::max(p.a.x, p.b.x) + extent - 0.5;
        // Clamped to [-2, high + 2] first, truncation after a shift gives the floor; one more
        // bounds the ceiling, as the first row's is taken exactly.
        const auto floorOf = [](double v, int high) {
            return static_cast<int>(std::clamp(v, -2.0, high + 2.0) + 3) - 3;
        };
        const int first = floorOf(top - slack, p.row1);
        return {std::max(p.row0, first + (first < top - slack)), std::min(p.row1, floorOf(bottom + slack, p.row1)),
                floorOf(left - slack, width), floorOf(right + slack, width) + 1};
    }

    // A dash piece that shares no pixel with another of its stroke, blended straight from its
    // coverage row by row.
    static void drawDashAlone(const Stroke& s, const DashInk& ink, const Piece& p, const Box& box, uchar* bits,
                              qsizetype stride, int width) {
        const __m128i none = _mm_setzero_si128();
        const DashFour::Steps steps(p);
        for (int y = box.y0; y <= box.y1; ++y) {
            const double cy = y + 0.5;
            const auto span = dashSpan(p, cy, s.extent, width);
            if (!span) continue;
            auto* row = reinterpret_cast<std::uint32_t*>(bits + stride * y);
            DashFour dash(p, steps, *span, cy);
            for (int x = span->x0; x <= span->x1; x += 4) {
                const __m128i level = levels(dash.next(ink));
                const __m128i colours = s.source.atFour(x, cy);
                const __m128i colour01 = _mm_unpacklo_epi8(colours, none), colour23 = _mm_unpackhi_epi8(colours, none);
                if (x + 3 < width) {
                    four::blend(row + x, colour01, colour23, level);
                    continue;
                }
                // At the row's end, on a copy.
                std::uint32_t q[4] = {};
                const int count = width - x;
                for (int k = 0; k < count; ++k) q[k] = row[x + k];
                four::blend(q, colour01, colour23, level);
                for (int k = 0; k < count; ++k) row[x + k] = q[k];
            }
        }
    }

    // A dashed stroke drawn whole, four pixels at a time. Where two of its pieces may share a
    // pixel (a dash running over a joint, a line coming back on itself) the pixel takes the
    // greater of their coverages, so such pieces are drawn together, row by row; every other
    // piece is drawn alone. A pattern too dense to sort out cheaply is drawn row by row.
    void drawDashedFour(Stroke& s, uchar* bits, qsizetype stride, int width) {
        const DashInk ink(s);
        const List<Piece>& pieces = s.pieces.all(); // by first row
        const std::size_t count = pieces.size();
        // Groups of pieces that may share pixels, as lists through `next`.
        struct Group {
            Box box;
            int head, tail;
        };
        List<int> next(count, -1, room_);
        List<Group> open(room_), closed(room_);
        const std::size_t budget = 4 * count + 64;
        std::size_t looked = 0;
        for (std::size_t i = 0; i < count && looked <= budget; ++i) {
            const Piece& p = pieces[i];
            const Box box = boxOf(p, s.extent, width);
            const int index = static_cast<int>(i);
            int joined = -1;
            for (std::size_t k = 0; k < open.size();) {
                ++looked;
                Group& g = open[k];
                // No piece from here on starts above a group that ends before this one.
                if (g.box.y1 < p.row0) {
                    closed.push_back(g);
                } else if (!g.box.meets(box)) {
                    ++k;
                    continue;
                } else if (joined < 0) {
                    g.box = {std::min(g.box.y0, box.y0), std::max(g.box.y1, box.y1), std::min(g.box.x0, box.x0),
                             std::max(g.box.x1, box.x1)};
                    next[static_cast<std::size_t>(g.tail)] = index;
                    g.tail = index;
                    joined = static_cast<int>(k++);
                    continue;
                } else {
                    Group& into = open[static_cast<std::size_t>(joined)];
                    into.box = {std::min(into.box.y0, g.box.y0), std::max(into.box.y1, g.box.y1),
                                std::min(into.box.x0, g.box.x0), std::max(into.box.x1, g.box.x1)};
                    next[static_cast<std::size_t>(into.tail)] = g.head;
                    into.tail = g.tail;
                }
                g = open.back();
                open.pop_back();
            }
            if (joined < 0) open.push_back({box, index, index});
        }
        if (looked > budget) {
            for (int y = s.pieces.firstRow(), last = s.pieces.lastRow(); y <= last; ++y) {
                if (!s.pieces.at(y)) continue;
                auto* row = reinterpret_cast<std::uint32_t*>(bits + stride * y);
                dashRowFour(s, ink, row, y + 0.5, width, [&](const auto& visit) { s.pieces.reaching(y, visit); });
            }
            return;
        }
        closed.insert(closed.end(), open.begin(), open.end());
        for (const Group& g : closed) {
            if (g.head == g.tail) {
                drawDashAlone(s, ink, pieces[static_cast<std::size_t>(g.head)], g.box, bits, stride, width);
                continue;
            }
            int first = std::numeric_limits<int>::max(), last = -1;
            for (int m = g.head; m >= 0; m = next[static_cast<std::size_t>(m)]) {
                first = std::min(first, pieces[static_cast<std::size_t>(m)].row0);
                last = std::max(last, pieces[static_cast<std::size_t>(m)].row1);
            }
            for (int y = first; y <= last; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(bits + stride * y);
                dashRowFour(s, ink, row, y + 0.5, width, [&](const auto& visit) {
                    for (int m = g.head; m >= 0; m = next[static_cast<std::size_t>(m)]) {
                        const Piece& p = pieces[static_cast<std::size_t>(m)];
                        if (p.row0 <= y && y <= p.row1) visit(p);
                    }
                });
            }
        }
    }

    // Keeps the row's distances where the strokes drawn after the dashes reach.
    void keep(Line& l, int y) {
        const Span span = reach(l.row, l.keptExtent);
        if (span.x0 > span.x1) return;
        Kept& kept = *l.kept;
        kept.rows.push_back({y, span.x0, span.x1, kept.distances.size()});
        kept.distances.insert(kept.distances.end(), l.near.data() + span.x0, l.near.data() + span.x1 + 1);
    }

    // The strokes from `late` on, each over all its rows before the next.
    void drawLate(std::size_t late, const List<std::size_t>& runs, uchar* bits, qsizetype stride, int width) {
        for (Line& l : lines_) {
            // Room for a last group of eight past the last kept row.
            if (l.kept && !l.kept->rows.empty()) l.kept->distances.insert(l.kept->distances.end(), 8, kFarSingle);
        }
        const Run* run = runs_.data();
        for (std::size_t i = 0; i < late; i = runs[i]) run += runs[i] > i + 1;
        for (std::size_t i = late; i < strokes_.size(); i = runs[i]) {
            Stroke& s = strokes_[i];
            if (s.line < 0) {
                if (!s.pieces.empty()) drawDashedFour(s, bits, stride, width);
                continue;
            }
            const Run* r = runs[i] > i + 1 ? run++ : nullptr;
            const Line& l = lines_[static_cast<std::size_t>(s.line)];
            if (!l.kept) continue;
            for (const KeptRow& k : l.kept->rows) {
                const Measured m{l.kept->distances.data() + k.at, k.x0, nullptr, l.keptExtent, k.x0, k.x1,
                                 {l.keptExtent, k.x0, k.x1}};
                auto* row = reinterpret_cast<std::uint32_t*>(bits + stride * k.y);
                if (r) {
                    drawRunWidest(*r, m, row, width);
                } else {
                    drawRoundWidest(s, m, row, k.y + 0.5, width);
                }
            }
        }
    }
#endif

    Target target_;
    std::pmr::memory_resource* room_;
    List<Line> lines_;
    List<Stroke> strokes_;
    List<Run> runs_;
    List<Stroke*> dashed_; // the strokes with pieces of their own
    List<double> coverage_; // a dashed stroke's row; back at zero once blended
    FloatRow nearCoverage_;        // the same in single precision, with room for a group of four
    bool four_ = false;            // four pixels at a time
    bool eight_ = false;           // and eight where a row's strokes reach that far
};

// A line's device segments shifted by `shift` (points).
void addSegments(Sweep& sweep, int line, const Polylines& lines, QPointF shift,
                 double scale) {
    const double dx = shift.x() * scale, dy = shift.y() * scale;
    std::size_t pieces = 0;
    for (const auto& points : lines) pieces += points.size() - 1;
    sweep.reserveLine(line, pieces);
    for (const auto& points : lines) {
        if (points.size() == 1) continue;
        for (std::size_t i = 1; i < points.size(); ++i) {
            Piece piece;
            piece.a = {points[i - 1].x + dx, points[i - 1].y + dy};
            piece.b = {points[i].x + dx, points[i].y + dy};
            piece.joined = i > 1;
            sweep.addToLine(line, piece);
        }
    }
}

// The dashes of a pattern along the line shifted by `shift`; false for a pattern far finer than
// a pixel, which the caller leaves to Qt.
bool addDashes(Sweep& sweep, int stroke, const Polylines& lines, QPointF shift,
               const Dash& dash, double scale) {
    const double on = dash.on * scale, off = dash.off * scale;
    const double period = on + off;
    const double dx = shift.x() * scale, dy = shift.y() * scale;
    std::size_t dashes = 0; // counted whether on the image or not, so a long line cannot stall
    // About as many dashes as periods along the line, and one more at each joint.
    double periods = 0;
    std::size_t joints = 0;
    for (const auto& line : lines) {
        for (std::size_t i = 1; i < line.size(); ++i, ++joints)
            periods += (std::abs(line[i].x - line[i - 1].x) + std::abs(line[i].y - line[i - 1].y)) / period;
    }
    if (periods < static_cast<double>(maximumPieces))
        sweep.reserveDashed(stroke, static_cast<std::size_t>(periods) + joints + 1);
    for (const auto& line : lines) {
        // Every subpath starts the pattern afresh, advanced by the phase.
        double position = std::fmod(dash.phase * scale, period);
        if (position < 0) position += period;
        for (std::size_t i = 1; i < line.size(); ++i) {
            const DevicePoint a{line[i - 1].x + dx, line[i - 1].y + dy}, b{line[i].x + dx, line[i].y + dy};
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            double s = 0;
            while (s < length) {
                const bool drawn = position < on;
                const double step = std::min(length - s, (drawn ? on : period) - position);
                if (drawn && step > 0) {
                    const auto at = [&](double u) {
                        return DevicePoint{a.x + (b.x - a.x) * u / length, a.y + (b.y - a.y) * u / length};
                    };
                    // A dash is cut square where it starts and ends, and where its subpath does.
                    const bool startsHere = position == 0 || (s == 0 && i == 1);
                    const bool endsHere = position + step >= on || (i + 1 == line.size() && s + step >= length);
                    Piece piece;
                    piece.a = at(s);
                    piece.b = at(s + step);
                    piece.capsule = false;
                    piece.buttA = startsHere;
                    piece.buttB = endsHere;
                    sweep.addToDashed(stroke, piece);
                    if (++dashes > maximumPieces) return false;
                }
                s += step;
                position += step;
                if (position >= period - 1e-12) position = 0;
                if (step <= 0) break;
            }
        }
    }
    return true;
}

bool validDash(const Dash& dash, double scale) {
    const double on = dash.on * scale, off = dash.off * scale;
    return on > 0 && off >= 0 && std::isfinite(on + off) && std::isfinite(dash.phase);
}

} // namespace

bool strokeAll(QPainter& painter, const QPainterPath& path, const std::vector<Stroke>& strokes, Kernel kernel) {
    const auto target = targetOf(painter);
    if (!target) return false;
    for (const Stroke& s : strokes) {
        if (!(s.width > 0) || !std::isfinite(s.width) || !std::isfinite(s.shift.x()) || !std::isfinite(s.shift.y()) ||
            (s.dash && !validDash(*s.dash, target->scale)))
            return false;
    }
    Room room;
    const auto lines = polylines(path, *target, room.resource());
    if (!lines) return false;
    if (target->clip) {
        // Every pixel any stroke can touch: its half width and shift beyond the line, and one
        // more for the soft edge.
        double reach = 0;
        for (const Stroke& s : strokes)
            reach = std::max(reach, (s.width / 2 + std::hypot(s.shift.x(), s.shift.y())) * target->scale + 1);
        double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
        for (const auto& line : *lines) {
            for (const DevicePoint& p : line) {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
        }
        if (x0 <= x1 && !clipHolds(*target, QRectF(QPointF(x0 - reach, y0 - reach), QPointF(x1 + reach, y1 + reach))))
            return false;
    }
    Sweep sweep(*target, kernel, room.resource());
    sweep.reserve(strokes.size());
    std::vector<std::pair<QPointF, int>> shifts; // one line per distinct shift
    for (const Stroke& s : strokes) {
        const double opacity = target->opacity * std::clamp(s.opacity, 0.0, 1.0);
        const double half = s.width * target->scale / 2;
        Source source(s.fill, *target, opacity);
        if (s.dash) {
            const int index = sweep.addDashed(half, std::move(source));
            if (!addDashes(sweep, index, *lines, s.shift, *s.dash, target->scale)) return false;
            continue;
        }
        auto known = std::find_if(shifts.begin(), shifts.end(), [&](const auto& e) { return e.first == s.shift; });
        if (known == shifts.end()) {
            const int line = sweep.addLine();
            addSegments(sweep, line, *lines, s.shift, target->scale);
            shifts.emplace_back(s.shift, line);
            known = std::prev(shifts.end());
        }
        sweep.addRound(known->second, half, std::move(source));
    }
    sweep.draw();
    return true;
}

bool strokeRound(QPainter& painter, const QPainterPath& path, const Fill& fill, double width) {
    Stroke stroke;
    stroke.fill = fill;
    stroke.width = width;
    return strokeAll(painter, path, {stroke});
}

bool strokeDashed(QPainter& painter, const QPainterPath& path, const QColor& colour, double width,
                  const Dash& dash) {
    Stroke stroke;
    stroke.fill = Fill{colour, std::nullopt};
    stroke.width = width;
    stroke.dash = dash;
    return strokeAll(painter, path, {stroke});
}

} // namespace tovrel::CordRaster
