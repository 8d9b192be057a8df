#pragma once

#include "Models/CharmID.h"
#include "Models/CharmKind.h"
#include "Models/Charms/Charm.h"
#include "Services/CustomCharmStore.h"

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

class QPainter;
class QTimer;

namespace tovrel {

// The small pictures of charms on the Library's cards. A built-in charm uses its preview image
// from the resources (rendered by the build), or is drawn live when it has none. The grid's
// pictures are made at the card's device size on another thread, so neither the main thread nor
// memory pays for a user's full picture, and are kept most recently drawn first within a bound in
// bytes, however many charms there are; a card shows no picture until its own has arrived. A few
// fixed pictures (the collection cards') are made at once and kept. A picture made on another
// thread keeps only the part of its square that holds anything (a charm leaves about a quarter of
// its card's square clear). `clear()` (or the end of the cache) lets every picture go, and those
// still on their way are dropped.
class CharmThumbnail {
public:
    static constexpr double mountSide = 106; // points
    static constexpr double mountInset = 0.78;
    static constexpr int previewPixels = 212; // twice the mount
    // Of the pictures made on another thread. A card's square is 176 kB at 2x and the part of it
    // a built-in charm's picture keeps 127 kB on average: this holds about 16 of them, 64 at 1x.
    static constexpr std::size_t kByteLimit = std::size_t{2} << 20;
    // However large the pictures, the bound holds at least this many (a grid sets it from what
    // it shows: 20 in the window at its usual size), so the pictures in view never push each
    // other out.
    static constexpr std::size_t kFewestKept = 20;
    static QString previewFileName(CharmKind kind);

    using PictureFile = CustomCharmStore::PictureFile;
    using FileLookup = std::function<std::optional<PictureFile>()>;

    // `arrived` is called on this thread, with the charm's id, whenever a picture made on another
    // thread is ready.
    using Arrived = std::function<void(const CharmID&)>;

    // A picture made on another thread: the part of its square that holds anything, and where
    // that part lies in the square.
    struct Picture {
        QPixmap pixmap; // its ratio set; null while the picture is being made
        QPoint at;      // device pixels from the square's top-left corner
        QSize whole;    // the square's size in device pixels
        bool isNull() const { return pixmap.isNull(); }
        // The whole square, as it was drawn.
        QSize size() const { return whole; }
        QImage toImage() const;
        // Draws the square with its top-left corner at `topLeft`, as drawing the whole square would.
        void draw(QPainter& painter, QPointF topLeft) const;
    };

    explicit CharmThumbnail(Arrived arrived = {}, std::size_t byteLimit = kByteLimit, std::size_t fewestKept = kFewestKept);
    ~CharmThumbnail();
    CharmThumbnail(const CharmThumbnail&) = delete;
    CharmThumbnail& operator=(const CharmThumbnail&) = delete;

    // The picture of `charm` for a square of `side` points at `pixelRatio`, its ratio set, made
    // at once and kept outside the bound.
    QPixmap pixmap(const CharmID& id, const Charm& charm, double side, double pixelRatio, bool dark);
    // The same picture made on another thread and kept within the bound: null while it is being
    // made.
    Picture pixmapLater(const CharmID& id, CharmRef charm, double side, double pixelRatio, bool dark);
    // The picture of the user's charm `id`, made on another thread and kept within the bound, or
    // a null one while it is being made. `file` is asked only when the picture is neither kept
    // nor on its way; a charm without a file, or whose file cannot be read, shows the default
    // circle charm.
    Picture pixmap(const CharmID& id, const FileLookup& file, double side, double pixelRatio, bool dark);

    void setFewestKept(std::size_t fewest) { fewestKept_ = fewest; }
    void clear();
    std::size_t size() const { return entries_.size(); }
    // Of every picture kept.
    std::size_t bytes() const { return bytes_; }
    // Pictures asked for that have not arrived yet.
    std::size_t pending() const { return pending_.size(); }

private:
    struct Entry {
        std::string key;
        Picture picture;
        std::size_t bytes = 0;
        bool bounded = false; // made on another thread, within the bound
    };
    static std::string keyOf(const CharmID& id, int pixels, bool dark);
    const Picture* find(const std::string& key);
    void keep(const std::string& key, QImage image, QPoint at, QSize whole, double pixelRatio, bool bounded);
    // Made by `make` on another thread, unless kept or on its way already.
    Picture later(const CharmID& id, int pixels, double pixelRatio, bool dark,
                  const std::function<std::function<QImage()>()>& make);

    Arrived arrived_;
    std::size_t byteLimit_;
    std::size_t fewestKept_;
    std::list<Entry> entries_; // most recently drawn first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::unordered_set<std::string> pending_;
    std::size_t bytes_ = 0;
    std::size_t boundedBytes_ = 0;
    std::size_t boundedCount_ = 0;
    // Once the pictures on their way are all in and a moment has passed: what making them and
    // the pictures that went freed goes back to the system, from every thread's heap.
    std::unique_ptr<QTimer> giveBack_;
    // Whether this cache keeps the picture threads waiting for its pictures.
    bool holdsMakers_ = false;
    // Lives as long as the pictures asked for may still be taken: a picture arriving after
    // `clear()` or the end of the cache finds it gone.
    std::shared_ptr<int> generation_;
};

} // namespace tovrel
