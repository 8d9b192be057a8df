#pragma once

#include "Views/Overlay/DirectBlit.h"
#include "Views/Overlay/TurnedRaster.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class QPainter;

namespace tovrel {

// Charm sprites, glows and erase masks drawn turned and scaled, kept already transformed to the
// device's pixels, so that a frame blits them instead of resampling them. Qt's turned and scaled
// image draws were about half of a frame; a blit costs a tenth of one.
//
// A draw is served by a kept image turned within `tolerance` of the asked turn (a degree for
// pictures, more for a blur, which shows no edge; while the image turns fast, half its turn since
// its last draw, up to twice the tolerance); a new one is made at the asked turn rounded to a quarter
// degree, or, while the image turns, ahead of it by nearly the tolerance. Positions are
// rounded to half a point (whole pixels at 2x, half pixels at 1x). A swinging charm turns less
// than a degree between most frames, so the steps do not show and most draws are served. An
// image the overlay's loops blit keeps only its rows' ink, and an erase's only its alphas. The
// images are kept most recently used first within `kByteLimit` bytes. Source images are told
// apart by their cache key while an entry holds a copy of the image, so no other image can take
// the key while it lives. Safe from any thread.
class DeviceImageCache {
public:
    static constexpr double kAngleStep = 0.25;      // degrees, of the kept turns
    static constexpr double kPictureTolerance = 1;  // degrees
    static constexpr double kBlurTolerance = 2;     // degrees
    static constexpr double kPositionStep = 0.5;    // points
    // A wide swing of three charms at 2x turns each through some ninety degrees: its sprites,
    // glows and masks, one for every two degrees (four for a glow), take about 40 MB kept whole,
    // under half of that as the overlay keeps them (their rows' ink). A smaller bound drops each
    // image kept whole before the swing comes back to it.
    static constexpr std::size_t kByteLimit = std::size_t{48} << 20;
    // What a rope at rest keeps: its own images and a few near them.
    static constexpr std::size_t kRestingBytes = std::size_t{4} << 20;
    // Larger transformed images are drawn directly rather than kept.
    static constexpr int kLargestSide = 2048;
    // A draw that misses while its image turns, under a clip holding less than this share of
    // the image, is drawn directly rather than made; still means turned less than kStillTurn
    // degrees since the image's last draw.
    static constexpr double kSmallClip = 0.25;
    static constexpr double kStillTurn = 0.05;
    // Draws of an image at the same turn this soon after it turned belong to the frame that
    // turned it (an erase is drawn once for each stretch of cord behind its charm), so they turn
    // with it; frames come 8 ms apart or more.
    static constexpr std::chrono::milliseconds kOneFrame{4};
    // Such a draw is made after all once the image's draws have passed through its turn's whole
    // degree this many times before: a swing that comes back there again and again finds it kept.
    static constexpr int kDirectPasses = 2;
    // A new image for a turning draw is made this much short of a whole tolerance ahead of the
    // asked turn, in its direction, so the rounding to kAngleStep keeps it within the tolerance.
    static constexpr double kLeadMargin = 0.25; // degrees

    static DeviceImageCache& shared();

    // Draws `image` into `into` (user coordinates) as `painter.drawImage(into, image)` would with
    // the painter's transform, opacity, composition mode, clip and its antialiasing and smooth
    // transform hints, with the turn (within `tolerance` degrees) and position rounded as above.
    // `clip` is, in device pixels, the rectangle the painter's clip keeps the draw within, when
    // the caller has set one; only the part of a kept image within it is handed to the painter.
    // With `halved`, on an image of two or more pixels a point, the kept image has one pixel for
    // each two by two device pixels: for a blur, which shows no edge, the same picture from a
    // quarter of the bytes.
    void draw(QPainter& painter, const QRectF& into, const QImage& image, double tolerance = kPictureTolerance,
              const std::optional<QRectF>& clip = std::nullopt, bool halved = false);

    // Drops the least recently drawn images until at most `limit` bytes are kept, as when the
    // rope falls asleep and its swing's images are no longer wanted.
    void trim(std::size_t limit);

    // The clock that tells one frame's draws from the next one's: the steady clock, or one a test
    // sets (an empty one sets the steady clock back).
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void setClock(Clock clock);

    std::size_t bytes() const;
    std::size_t count() const;
    // Draws served from a kept image and draws that had to make one, for tests and benchmarks.
    std::uint64_t hits() const;
    std::uint64_t misses() const;
    void clear();

private:
    struct Key {
        std::int64_t source = 0; // the image's cache key
        std::int64_t scaleX = 0; // millionths of a device pixel per image pixel
        std::int64_t scaleY = 0;
        int phaseX = 0; // of `phases` per device pixel
        int phaseY = 0;
        int phases = 1;
        bool smooth = false;
        bool antialiased = false;
        bool halved = false;
        bool alphasOnly = false; // kept as Alpha8, for an erase
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };
    struct Entry {
        Key key;
        int angle = 0; // in steps
        QImage source; // keeps the key's image alive
        DirectBlit::Packed made; // in device pixels
        int left = 0;  // device pixels from the centre's pixel to the made image's top left
        int top = 0;
    };

    // Where a source's ink lies: its bounds, and the hull its turned samples can reach.
    struct SourceInk {
        QRect bounds;
        TurnedRaster::InkHull hull;
    };
    // Found once for each source image.
    SourceInk inkOf(const QImage& image);
    // With the lock held; never drops below `keep` images.
    void trimLocked(std::size_t limit, std::size_t keep);
    static constexpr std::size_t kInkLimit = 64;

    mutable std::mutex lock_; // guards everything below
    std::list<Entry> entries_; // most recently used first
    // A kept turn of a key and its entry. A draw looks only at the turns of its own image and
    // pose, side by side in one array: a frame after a wait finds the entries cold, and walking
    // them to read their turns cost a cache miss or two each, for some fifty turns a swing keeps.
    struct Turn {
        int angle = 0; // in steps
        std::list<Entry>::iterator entry;
    };
    std::unordered_map<Key, std::vector<Turn>, KeyHash> byKey_;
    std::list<std::pair<QImage, SourceInk>> inks_; // most recently used first; the image keeps its key
    // Each source's last asked turn, in degrees, and how often its draws have come into each whole
    // degree: a swing passes the same turns again and again.
    struct Motion {
        double degrees = 0;
        int degree = -1; // the whole degree of the last draw, 0 to 359
        std::array<std::uint8_t, 360> passes{}; // up to kDirectPasses + 1
        double moved = 0; // degrees, the last turn between two draws
        std::chrono::steady_clock::time_point movedAt;
    };
    std::unordered_map<std::int64_t, Motion> lastTurns_;
    static constexpr std::size_t kTurnLimit = 256;
    Clock clock_;
    std::size_t bytes_ = 0;
    std::uint64_t hits_ = 0;
    std::uint64_t misses_ = 0;
};

} // namespace tovrel
