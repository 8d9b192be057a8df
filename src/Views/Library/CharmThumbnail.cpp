#include "Views/Library/CharmThumbnail.h"

#include "Models/Charms/CircleCharm.h"
#include "Models/Charms/CustomCharm.h"
#include "Platform/ExecutableResourceFolder.h"
#include "Views/Overlay/CharmRenderer.h"
#include "Views/Overlay/CharmView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThreadPool>
#include <atomic>
#include <climits>
#include <cmath>
#include <iterator>

namespace tovrel {

namespace {

QThreadPool& pool();

// At the application's end, before what a drawing needs goes: pictures not started are dropped,
// the one being drawn is finished.
void stopPool() {
    pool().clear();
    pool().waitForDone();
}

// Two threads of their own: reading a grid of pictures never holds up the rope's painting
// thread in the shared pool.
QThreadPool& pool() {
    static QThreadPool* threads = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(2);
        made->setExpiryTimeout(2000);
        qAddPostRoutine(stopPool);
        return made;
    }();
    return *threads;
}

QImage drawn(const Charm& charm, int pixels, bool dark) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    CharmView::paint(painter, charm, QSizeF(pixels, pixels), CharmThumbnail::mountInset, dark, false);
    return image;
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

} // namespace

QString CharmThumbnail::previewFileName(CharmKind kind) {
    return QStringLiteral("charm-preview-%1.png").arg(QString::fromUtf8(rawValue(kind).data(), qsizetype(rawValue(kind).size())));
}

CharmThumbnail::CharmThumbnail(Arrived arrived, std::size_t userByteLimit)
    : arrived_(std::move(arrived)), byteLimit_(userByteLimit), generation_(std::make_shared<int>(0)) {}

CharmThumbnail::~CharmThumbnail() = default;

std::string CharmThumbnail::keyOf(const CharmID& id, int pixels, bool dark) {
    return id.storageValue() + '/' + std::to_string(pixels) + (dark ? "/dark" : "");
}

const QPixmap* CharmThumbnail::find(const std::string& key) {
    const auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return &found->second->pixmap;
}

void CharmThumbnail::keep(const std::string& key, QImage image, double pixelRatio, bool users) {
    const std::size_t bytes = static_cast<std::size_t>(image.sizeInBytes());
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(pixelRatio);
    const auto drop = [this](std::list<Entry>::iterator entry) {
        bytes_ -= entry->bytes;
        if (entry->users) userBytes_ -= entry->bytes;
        index_.erase(entry->key);
        entries_.erase(entry);
    };
    if (const auto old = index_.find(key); old != index_.end()) drop(old->second);
    entries_.push_front({key, std::move(pixmap), bytes, users});
    index_.emplace(key, entries_.begin());
    bytes_ += bytes;
    if (!users) return;
    userBytes_ += bytes;
    // The least recently drawn of the user's pictures go; the newest always stays.
    for (auto entry = std::prev(entries_.end()); userBytes_ > byteLimit_ && entry != entries_.begin();) {
        const auto older = std::prev(entry);
        if (entry->users) drop(entry);
        entry = older;
    }
}

void CharmThumbnail::clear() {
    entries_.clear();
    index_.clear();
    pending_.clear();
    bytes_ = 0;
    userBytes_ = 0;
    generation_ = std::make_shared<int>(0);
}

QPixmap CharmThumbnail::pixmap(const CharmID& id, const Charm& charm, double side, double pixelRatio, bool dark) {
    const int pixels = std::max(1, static_cast<int>(std::lround(side * pixelRatio)));
    const std::string key = keyOf(id, pixels, dark);
    if (const QPixmap* found = find(key)) return *found;

    QImage image;
    // A built-in charm shows its shipped preview in either look, scaled down for smaller sizes;
    // drawing 161 vector charms live would stall the window's first paint.
    if (!id.isCustom() && pixels <= previewPixels && charm.id() == id) {
        const auto file = ExecutableResourceFolder().file("CharmPreviews/" + previewFileName(*id.kind()).toStdString());
        if (image.load(QString::fromStdString(file.string())) && pixels != image.width())
            image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (image.isNull()) image = drawn(charm, pixels, dark);
    keep(key, std::move(image), pixelRatio, false);
    return *find(key);
}

QPixmap CharmThumbnail::pixmap(const CharmID& id, const FileLookup& file, double side, double pixelRatio, bool dark) {
    const int pixels = std::max(1, static_cast<int>(std::lround(side * pixelRatio)));
    std::string key = keyOf(id, pixels, dark);
    if (const QPixmap* found = find(key)) return *found;
    if (!pending_.insert(key).second) return {};

    // The latest asked first: the cards in view come before those scrolled past.
    static std::atomic<int> order{0};
    const int priority = order.fetch_add(1, std::memory_order_relaxed) & INT_MAX;
    std::weak_ptr<int> generation = generation_;
    pool().start(
        [this, generation, id, key = std::move(key), source = file(), pixels, pixelRatio, dark]() mutable {
            if (generation.expired()) return;
            QImage image = drawnFromFile(source, pixels, dark);
            QCoreApplication* app = QCoreApplication::instance();
            if (!app) return;
            QMetaObject::invokeMethod(
                app,
                [this, generation, id, key = std::move(key), image = std::move(image), pixelRatio]() mutable {
                    // Only this thread ends the cache or clears it, so a live generation is a
                    // live cache.
                    if (generation.expired()) return;
                    pending_.erase(key);
                    keep(key, std::move(image), pixelRatio, true);
                    if (arrived_) arrived_(id);
                },
                Qt::QueuedConnection);
        },
        priority);
    return {};
}

} // namespace tovrel
