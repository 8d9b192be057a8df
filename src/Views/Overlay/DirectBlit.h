#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace tovrel {

// Kept images written straight into the image a painter draws on, where Qt is slow or cannot
// draw them as they are kept, each reading and writing only where its rows hold anything:
// - a blend (source-over) pixel for pixel: Qt's blit walks every row of the image whole, and a
//   turned picture's box is clear at its corners and around its shape.
// - the erase of a mask (destination-out): Qt runs it through its general span path, pixel by
//   pixel under the whole clip, where the erase behind a charm finds the cord's buffer clear at
//   most pixels, and a clear pixel stays clear. Qt's own arithmetic: Qt's pixels to the last bit.
// - an image kept at half the device's density, blended over (source-over) with each of its
//   pixels covering two by two device pixels: for a blur the same picture, with a quarter of the
//   bytes to read and of the pixels to make. Qt's scaled draw for it runs a pixel at a time.
namespace DirectBlit {

// Where a painter's draws land: its image and, in the image's pixels, the rectangle its clip
// keeps. None unless the painter draws with the raster engine onto an unshared ARGB32
// premultiplied image under a uniform device scale, with no clip or one that is a rectangle of
// whole pixels.
struct Target {
    QImage* image = nullptr;
    QRect clip;
};
std::optional<Target> targetOf(QPainter& painter);

// The loops that write the pixels: eight at a time with the processor's vector instructions where
// it has them, or one at a time (what other processors run, kept for comparing the two).
enum class Kernel { Fastest, Portable };
// The image a painter draws on with the raster engine, when it is an unshared ARGB32
// premultiplied one, whatever its clip and transform.
QImage* imageOf(QPainter& painter);

// Where each row of an image holds anything: from its first pixel that is not clear to its last,
// found once for a kept image. Its blits skip the rest, which leaves the target as it is.
struct Ink {
    struct Row {
        int begin = 0; // the first pixel that is not clear
        int end = 0;   // one past the last; begin == end for a clear row
    };
    std::vector<Row> rows;

    // Of an ARGB32 premultiplied or an Alpha8 image; any other has ink across every row.
    static Ink of(const QImage& image, Kernel kernel = Kernel::Fastest);
    // Of pixels [begin, end) of an ARGB32 premultiplied row: begin == end == `end` when all are clear.
    static Row ofRow(const std::uint32_t* row, int begin, int end, Kernel kernel = Kernel::Fastest);
    // The same of an Alpha8 row.
    static Row ofRow(const uchar* row, int begin, int end, Kernel kernel = Kernel::Fastest);
};

// A kept image with its rows' ink: packed, each row's ink alone and the rows one after another
// (a turned picture's box is clear at its corners and round its shape, which then take neither
// memory nor fresh pages to fill), or whole, for a painter Qt draws it for. ARGB32 premultiplied
// pixels, or an erase's alphas alone (Alpha8). Copies share the pixels.
class Packed {
public:
    enum class Rows { inkOnly, whole };

    Packed() = default;
    // `image` (ARGB32 premultiplied or Alpha8) with `ink`, its own (found when empty); with
    // `alphasOnly`, an ARGB32 image's alphas alone. Null when no memory is to be had.
    static Packed of(const QImage& image, Ink ink, bool alphasOnly = false, Rows rows = Rows::inkOnly);

    bool isNull() const { return !data_; }
    QSize size() const;
    int width() const { return size().width(); }
    int height() const { return size().height(); }
    QImage::Format format() const;
    const Ink& ink() const;
    // Its pixels' bytes and its rows' bounds.
    std::size_t sizeInBytes() const;
    // Pixel `x` of row `y` lies `starts()[y]` + `x` pixels' bytes from `bits()`, for `x` within the
    // row's ink.
    const uchar* bits() const;
    const qsizetype* starts() const;
    // The whole image, clear beyond the ink: for a draw by Qt.
    QImage unpacked() const;

private:
    struct Data;
    std::shared_ptr<const Data> data_;
};

// Blends `image` (ARGB32 premultiplied) over the target's pixels at `opacity`, its top left at
// `at`, within the target's clip: what QPainter::drawImage gives there, source-over. `ink` is the
// image's own, or none to blend every pixel.
void blend(const Target& target, QPoint at, const QImage& image, double opacity, const Ink* ink = nullptr,
           Kernel kernel = Kernel::Fastest);
void blend(const Target& target, QPoint at, const Packed& image, double opacity, Kernel kernel = Kernel::Fastest);

// Clears `mask`'s alpha out of the target's pixels, the mask's top left at `at` (pixels of the
// target), within the target's clip: what QPainter::drawImage with CompositionMode_DestinationOut
// gives there. The mask is ARGB32 premultiplied, or Alpha8: its alphas alone. Only at full
// opacity (Qt erases at sixteen bits a channel under a lower one): otherwise it draws nothing and
// returns false.
bool erase(const Target& target, QPoint at, const QImage& mask, double opacity, const Ink* ink = nullptr,
           Kernel kernel = Kernel::Fastest);
bool erase(const Target& target, QPoint at, const Packed& mask, double opacity, Kernel kernel = Kernel::Fastest);

// Blends `image` (ARGB32 premultiplied) over the target's pixels at `opacity`, each of its pixels
// over the two by two target pixels from `at` + twice its position, within the target's clip.
void blendDoubled(const Target& target, QPoint at, const QImage& image, double opacity, const Ink* ink = nullptr,
                  Kernel kernel = Kernel::Fastest);
void blendDoubled(const Target& target, QPoint at, const Packed& image, double opacity,
                  Kernel kernel = Kernel::Fastest);

// Blends into a painter's image held back while it is open and applied row by row at `flush`
// (and at its end): for each few rows of the image, every held blend's part of them, in the
// order they were asked. Each pixel gets the same blends in the same order, so the same pixels,
// and each line of the image is brought in once for all the layers over it rather than once for
// each. Anything else that draws into the image while it is open must `flush` first, and so must
// a change of the painter's clip: its target is worked out once until then. One is open on a
// thread at a time; opening another applies the first's blends.
class Batch {
public:
    explicit Batch(QPainter& painter, Kernel kernel = Kernel::Fastest);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // The batch open on this thread for `painter`, or none.
    static Batch* of(QPainter& painter);

    // targetOf the painter, worked out once until the next flush.
    const std::optional<Target>& target();

    // As the functions of the same names, held until the flush.
    void blend(const Target& target, QPoint at, const Packed& image, double opacity);
    void blendDoubled(const Target& target, QPoint at, const Packed& image, double opacity);

    // Applies the held blends.
    void flush();

private:
    struct Held {
        Packed image;
        QPoint at;
        QRect area; // target pixels it writes
        std::uint32_t constant = 255;
        bool doubled = false;
    };
    void hold(const Target& target, QPoint at, const Packed& image, double opacity, bool doubled);
    void apply();

    QPainter& painter_;
    Kernel kernel_;
    Batch* outer_;
    std::optional<std::optional<Target>> target_;
    QImage* image_ = nullptr;
    std::vector<Held> held_;
};

// Applies the blends held for `painter`, if a batch is open for it, before another way of drawing.
void flush(QPainter& painter);

} // namespace DirectBlit

} // namespace tovrel
