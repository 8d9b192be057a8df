#include "Views/Library/CharmThumbnail.h"

#include "Models/Charms/CircleCharm.h"
#include "Models/Charms/CustomCharm.h"
#include "Platform/ExecutableResourceFolder.h"
#include "Platform/FreedMemory.h"
#include "Platform/PNGReading.h"
#include "Platform/PagedImage.h"
#include "Views/Overlay/CharmRenderer.h"
#include "Views/Overlay/CharmView.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <vector>

namespace tovrel {

namespace {

// A scroll brings pictures in bursts; the memory goes back once one has ended.
constexpr std::chrono::milliseconds kGiveBackDelay{500};

// The pictures are made on threads of Qt's shared pool: there Qt fills and scales an image on
// the thread that asked, while from any other thread it splits every larger fill across that
// pool, which costs more in hand-offs than it saves on a picture this small. Two at a time, so
// the rope's painting thread still finds a thread of the pool; the latest asked first, so the
// cards in view come before those scrolled past. The two threads stay while a cache that makes
// pictures lives (the Library's window is open), and a moment after: a thread taken afresh for
// each burst would be another of the pool's each time, each keeping a heap of its own that the
// allocator does not give back.
class Makers {
public:
    static Makers& shared() {
        static Makers* makers = [] {
            auto* made = new Makers; // lives for the process: a thread may still look at it
            qAddPostRoutine([] { shared().stop(); });
            return made;
        }();
        return *makers;
    }

    // While any holds the threads, they wait for pictures however long none come.
    void hold() {
        std::lock_guard guard(lock_);
        ++holds_;
    }
    void release() {
        std::lock_guard guard(lock_);
        if (--holds_ == 0) work_.notify_all();
    }

    void start(std::function<void()> job) {
        std::lock_guard guard(lock_);
        if (stopped_) return;
        queue_.push_back(std::move(job));
        work_.notify_one();
        if (waiting_ >= static_cast<int>(queue_.size()) || threads_ >= kThreads) return;
        ++threads_;
        QThreadPool::globalInstance()->start([this] { serve(); });
    }

private:
    static constexpr int kThreads = 2;
    // Once nothing holds them, a thread left without a picture to make this long goes back to
    // the pool.
    static constexpr std::chrono::seconds kLinger{1};

    void serve() {
        std::unique_lock lock(lock_);
        for (;;) {
            ++waiting_;
            const auto ready = [this] { return !queue_.empty() || stopped_; };
            work_.wait(lock, [&] { return ready() || holds_ == 0; });
            const bool more = ready() || work_.wait_for(lock, kLinger, [&] { return ready() || holds_ > 0; });
            --waiting_;
            if (stopped_) break;
            if (queue_.empty()) {
                if (more) continue; // held again
                break;
            }
            std::function<void()> job = std::move(queue_.back());
            queue_.pop_back();
            ++working_;
            lock.unlock();
            job();
            job = nullptr;
            lock.lock();
            --working_;
            idle_.notify_all();
        }
        --threads_;
    }

    // At the application's end, before what a drawing needs goes: pictures not started are
    // dropped, the ones being drawn are finished.
    void stop() {
        std::unique_lock lock(lock_);
        stopped_ = true;
        queue_.clear();
        work_.notify_all();
        idle_.wait(lock, [this] { return working_ == 0; });
    }

    std::mutex lock_;
    std::condition_variable idle_;
    std::condition_variable work_;
    std::vector<std::function<void()>> queue_;
    int threads_ = 0; // started on the pool, at most kThreads
    int waiting_ = 0; // of them, waiting for a picture to make
    int holds_ = 0;
    int working_ = 0; // drawing a picture now
    bool stopped_ = false;
};

QImage drawn(const Charm& charm, int pixels, bool dark) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    CharmView::paint(painter, charm, QSizeF(pixels, pixels), CharmThumbnail::mountInset, dark, false);
    return image;
}

// A built-in charm's shipped preview at `pixels`, or a null image when it has none that size.
QImage preview(const CharmID& id, const Charm& charm, int pixels, const std::filesystem::path& file) {
    QImage image;
    if (id.isCustom() || pixels > CharmThumbnail::previewPixels || charm.id() != id) return image;
    QImageReader reader(QString::fromStdString(file.string()));
    if (readingPNGOnly(reader).read(&image) && pixels != image.width())
        image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::filesystem::path previewFile(const CharmID& id) {
    if (id.isCustom()) return {};
    return ExecutableResourceFolder().file("CharmPreviews/" + CharmThumbnail::previewFileName(*id.kind()).toStdString());
}

// A user's charm on a card of `pixels`: its picture read at the size its drawing asks for.
QImage drawnFromFile(const std::optional<CustomCharmStore::PictureFile>& file, int pixels, bool dark) {
    if (file) {
        const int side = CharmRenderer::rasterPixels(pixels * CharmThumbnail::mountInset);
        if (std::optional<QImage> picture = CustomCharmStore::readPicture(*file, side))
            return drawn(CustomCharm(file->entry, std::move(*picture)), pixels, dark);
    }
    return drawn(CircleCharm(), pixels, dark);
}

// The part of a premultiplied picture that holds anything, and a clear pixel around it where the
// picture has one, so a filtered draw finds the same clear pixels past the part's edges as past
// the ink in the whole picture. Empty for a clear picture.
QRect inkPart(const QImage& image) {
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && row[first] == 0) ++first;
        if (first == image.width()) continue;
        int last = image.width() - 1;
        while (row[last] == 0) --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-1, -1, 1, 1) & image.rect();
}

} // namespace

QString CharmThumbnail::previewFileName(CharmKind kind) {
    return QStringLiteral("charm-preview-%1.png").arg(QString::fromUtf8(rawValue(kind).data(), qsizetype(rawValue(kind).size())));
}

CharmThumbnail::CharmThumbnail(Arrived arrived, std::size_t byteLimit, std::size_t fewestKept)
    : arrived_(std::move(arrived)), byteLimit_(byteLimit), fewestKept_(fewestKept), generation_(std::make_shared<int>(0)) {}

CharmThumbnail::~CharmThumbnail() {
    if (holdsMakers_) Makers::shared().release();
}

std::string CharmThumbnail::keyOf(const CharmID& id, int pixels, bool dark) {
    return id.storageValue() + '/' + std::to_string(pixels) + (dark ? "/dark" : "");
}

QImage CharmThumbnail::Picture::toImage() const {
    if (pixmap.isNull()) return {};
    QImage part = pixmap.toImage();
    if (part.size() == whole) return part;
    part.setDevicePixelRatio(1);
    QImage square(whole, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(at, part);
    painter.end();
    square.setDevicePixelRatio(pixmap.devicePixelRatio());
    return square;
}

void CharmThumbnail::Picture::draw(QPainter& painter, QPointF topLeft) const {
    if (!pixmap.isNull()) painter.drawPixmap(topLeft + QPointF(at) / pixmap.devicePixelRatio(), pixmap);
}

const CharmThumbnail::Picture* CharmThumbnail::find(const std::string& key) {
    const auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return &found->second->picture;
}

void CharmThumbnail::keep(const std::string& key, QImage image, QPoint at, QSize whole, double pixelRatio, bool bounded) {
    const std::size_t bytes = static_cast<std::size_t>(image.sizeInBytes());
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(pixelRatio);
    const auto drop = [this](std::list<Entry>::iterator entry) {
        bytes_ -= entry->bytes;
        if (entry->bounded) {
            boundedBytes_ -= entry->bytes;
            --boundedCount_;
        }
        index_.erase(entry->key);
        entries_.erase(entry);
    };
    if (const auto old = index_.find(key); old != index_.end()) drop(old->second);
    entries_.push_front({key, Picture{std::move(pixmap), at, whole}, bytes, bounded});
    index_.emplace(key, entries_.begin());
    bytes_ += bytes;
    if (!bounded) return;
    boundedBytes_ += bytes;
    ++boundedCount_;
    // The least recently drawn of the bounded pictures go, never below the fewest kept; the
    // newest always stays.
    for (auto entry = std::prev(entries_.end());
         boundedBytes_ > byteLimit_ && boundedCount_ > fewestKept_ && entry != entries_.begin();) {
        const auto older = std::prev(entry);
        if (entry->bounded) drop(entry);
        entry = older;
    }
}

void CharmThumbnail::clear() {
    entries_.clear();
    index_.clear();
    pending_.clear();
    bytes_ = 0;
    boundedBytes_ = 0;
    boundedCount_ = 0;
    generation_ = std::make_shared<int>(0);
    if (holdsMakers_) Makers::shared().release();
    holdsMakers_ = false;
}

QPixmap CharmThumbnail::pixmap(const CharmID& id, const Charm& charm, double side, double pixelRatio, bool dark) {
    const int pixels = std::max(1, static_cast<int>(std::lround(side * pixelRatio)));
    const std::string key = keyOf(id, pixels, dark);
    if (const Picture* found = find(key)) return found->pixmap;
    QImage image = preview(id, charm, pixels, previewFile(id));
    if (image.isNull()) image = drawn(charm, pixels, dark);
    const QSize whole = image.size();
    keep(key, std::move(image), {}, whole, pixelRatio, false);
    return find(key)->pixmap;
}

CharmThumbnail::Picture CharmThumbnail::pixmapLater(const CharmID& id, CharmRef charm, double side, double pixelRatio, bool dark) {
    const int pixels = std::max(1, static_cast<int>(std::lround(side * pixelRatio)));
    return later(id, pixels, pixelRatio, dark, [&]() -> std::function<QImage()> {
        // A built-in charm shows its shipped preview in either look, scaled down for smaller
        // sizes; drawing 161 vector charms live would keep the cards empty for long.
        return [id, charm = std::move(charm), pixels, dark, file = previewFile(id)] {
            if (!charm) return drawn(CircleCharm(), pixels, dark);
            QImage image = preview(id, *charm, pixels, file);
            return image.isNull() ? drawn(*charm, pixels, dark) : image;
        };
    });
}

CharmThumbnail::Picture CharmThumbnail::pixmap(const CharmID& id, const FileLookup& file, double side, double pixelRatio, bool dark) {
    const int pixels = std::max(1, static_cast<int>(std::lround(side * pixelRatio)));
    return later(id, pixels, pixelRatio, dark, [&]() -> std::function<QImage()> {
        return [source = file ? file() : std::nullopt, pixels, dark] { return drawnFromFile(source, pixels, dark); };
    });
}

CharmThumbnail::Picture CharmThumbnail::later(const CharmID& id, int pixels, double pixelRatio, bool dark,
                                              const std::function<std::function<QImage()>()>& make) {
    std::string key = keyOf(id, pixels, dark);
    if (const Picture* found = find(key)) return *found;
    if (!pending_.insert(key).second) return {};
    if (!holdsMakers_) {
        Makers::shared().hold();
        holdsMakers_ = true;
    }
    std::weak_ptr<int> generation = generation_;
    Makers::shared().start([this, generation, id, key = std::move(key), draw = make(), pixelRatio]() mutable {
        if (generation.expired()) return;
        // In the format its pixmap keeps (a shipped preview reads as straight alpha), or the
        // pixmap would hold a converted copy in the heap instead; converted where it lies.
        QImage whole = draw();
        whole.convertTo(QImage::Format_ARGB32_Premultiplied);
        // Kept in pages of its own, so that when the bound lets it go, its memory goes too.
        const QRect part = inkPart(whole);
        QImage image = PagedImage::copy(whole, part.isEmpty() ? QRect(0, 0, 1, 1) : part);
        const QPoint at = part.isEmpty() ? QPoint() : part.topLeft();
        const QSize size = whole.size();
        whole = QImage();
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(
            app,
            [this, generation, id, key = std::move(key), image = std::move(image), at, size, pixelRatio]() mutable {
                // Only this thread ends the cache or clears it, so a live generation is a live
                // cache.
                if (generation.expired()) return;
                pending_.erase(key);
                keep(key, std::move(image), at, size, pixelRatio, true);
                if (pending_.empty()) {
                    if (!giveBack_) {
                        giveBack_ = std::make_unique<QTimer>();
                        giveBack_->setSingleShot(true);
                        giveBack_->setInterval(kGiveBackDelay);
                        QObject::connect(giveBack_.get(), &QTimer::timeout, giveBack_.get(), [] { FreedMemory::giveBack(); });
                    }
                    giveBack_->start();
                }
                if (arrived_) arrived_(id);
            },
            Qt::QueuedConnection);
    });
    return {};
}

} // namespace tovrel
