#include "Views/Overlay/HookConnectorRenderer.h"

#include "Platform/ExecutableResourceFolder.h"
#include "Platform/PNGReading.h"
#include "Utilities/PixelMath.h"
#include "Utilities/RGBABitmap.h"
#include "Views/Overlay/DeviceImageCache.h"
#include "Views/Overlay/ShadowFilter.h"

#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <numbers>
#include <unordered_map>
#include <utility>

namespace tovrel::HookConnectorRenderer {

namespace {

QPointF toQt(Point p) {
    return {p.x, p.y};
}
Point fromQt(QPointF p) {
    return {p.x(), p.y()};
}
QRectF toQt(const Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

// Decoded connector images by name; main thread only, never evicted, misses not kept.
std::unordered_map<std::string, QImage>& images() {
    static std::unordered_map<std::string, QImage> cache;
    return cache;
}

// The cap's blurred black shadow, by image name and blur in image pixels. A connector's
// proportions give only a handful of distinct blurs; the bound keeps odd ones from piling up.
struct CapShadow {
    std::string name;
    int blur = 0;
    QImage image;
};
std::deque<CapShadow>& capShadows() {
    static std::deque<CapShadow> cache;
    return cache;
}
constexpr std::size_t kCapShadowLimit = 16;

const CapShadow* capShadow(const std::string& name, const QImage& cap, int blur) {
    auto& cache = capShadows();
    for (const CapShadow& s : cache)
        if (s.blur == blur && s.name == name) return &s;
    QImage shadow = blurredShadow(cap, 2.0 * blur, 1.0);
    if (shadow.isNull()) return nullptr;
    shadow = shadow.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    cache.push_back({name, blur, std::move(shadow)});
    if (cache.size() > kCapShadowLimit) cache.pop_front();
    return &cache.back();
}

double scaleOf(const QTransform& t) {
    return std::sqrt(std::abs(t.determinant()));
}

// How much the cap's shadow is blurred (pixels of the cap image) and where it is drawn (the
// picture's unit square, under `hardware()`).
struct CapShadowPlace {
    int blur = 1;
    QRectF rect;
};
CapShadowPlace capShadowPlace(const Layout& layout, const QTransform& hardware, const Rect& capRect, const QImage& cap) {
    // The blur is measured on the canvas: a twentieth of the ring's drawn width, at least half a
    // point; converted to pixels of the cap image.
    const Rect& r = layout.connector.ring;
    const double pointsPerUnit = scaleOf(hardware);
    const double blurPoints = std::max(0.05 * r.width * pointsPerUnit, 0.5);
    const double imagePixelsPerUnit = cap.width() / capRect.width;
    const int blur = std::max(1, roundToInt(blurPoints / pointsPerUnit * imagePixelsPerUnit / 2));
    const double pad = RGBABitmap::padding(blur) / imagePixelsPerUnit;
    return {blur, QRectF(capRect.x - pad + 0.06 * r.width, capRect.y - pad + 0.1 * r.width, capRect.width + 2 * pad,
                         capRect.height + 2 * pad)};
}

} // namespace

std::string_view word(Finish finish) {
    switch (finish) {
    case Finish::gold: return "gold";
    case Finish::brass: return "brass";
    case Finish::silver: return "silver";
    case Finish::gunmetal: return "gunmetal";
    case Finish::neon: return "neon";
    }
    return "gold";
}

std::optional<Finish> finish(RopeStyle style) {
    switch (style) {
    case RopeStyle::thread:
    case RopeStyle::templeThread: return Finish::gold;
    case RopeStyle::leather: return Finish::brass;
    case RopeStyle::spiderThread:
    case RopeStyle::silverCord: return Finish::silver;
    case RopeStyle::midnightCord: return Finish::gunmetal;
    case RopeStyle::neon: return Finish::neon;
    case RopeStyle::goldChain:
    case RopeStyle::silverChain: return std::nullopt;
    }
    return std::nullopt;
}

Point Layout::contact() const {
    return fromQt(transform.map(QPointF(connector.ring.midX(), connector.eyeTop)));
}

QTransform Layout::hardware() const {
    if (chained) return transform;
    const Point c = contact();
    // Straight down when the contact lies on the centre and has no direction to it.
    const double a1 = (center - c).magnitude() > kZeroLength ? std::atan2(center.y - c.y, center.x - c.x)
                                                             : std::numbers::pi / 2;
    // The direction in which the picture's own downward axis points on the canvas.
    const double a0 = std::atan2(transform.m12(), transform.m11()) + std::numbers::pi / 2;
    QTransform turn;
    turn.rotateRadians(a1 - a0);
    // Row vectors: the picture's transform first, then the turn about the contact point.
    return transform * QTransform::fromTranslate(-c.x, -c.y) * turn * QTransform::fromTranslate(c.x, c.y);
}

Point Layout::ropeEnd() const {
    return ropeEnd(hardware());
}

Point Layout::ropeEnd(const QTransform& h) const {
    if (chained) return fromQt(h.map(QPointF(connector.centreX, connector.eyeTop)));
    return fromQt(h.map(toQt(connector.ropeEnd())));
}

double Layout::ropeDirection() const {
    return ropeDirection(hardware());
}

double Layout::ropeDirection(const QTransform& h) const {
    const Point end = ropeEnd(h);
    return std::atan2(center.y - end.y, center.x - end.x);
}

std::optional<Layout> layout(const HookConnector& connector, const Rect& body, Point center, double radius,
                             double rotation, bool chained) {
    const double s = std::max(body.width, body.height);
    if (!(s > 0) || !(radius > 1)) return std::nullopt;
    const double k = 2 * radius / s;
    QTransform t;
    t.translate(center.x, center.y);
    t.rotateRadians(rotation);
    t.scale(k, k);
    t.translate(-body.midX(), -body.midY());
    return Layout{connector, t, chained, center};
}

std::optional<QImage> image(const std::string& name) {
    auto& cache = images();
    if (auto hit = cache.find(name); hit != cache.end()) return hit->second;
    const auto path = ExecutableResourceFolder().file("Connectors/" + name + ".png");
    QImageReader reader(QString::fromStdString(path.string()));
    readingPNGOnly(reader).setAutoTransform(false);
    QImage loaded = reader.read();
    if (loaded.isNull()) return std::nullopt;
    // The canvas's own format, so every frame's draw is a plain blend.
    loaded = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    cache.emplace(name, loaded);
    return loaded;
}

namespace {

// One half of a ring image, made once: drawn whole, it goes through the cache of turned images
// like the charms, where a part of an image would be resampled on every frame.
QImage ringHalf(const std::string& name, const QImage& ring, bool left) {
    static std::unordered_map<std::string, QImage> halves;
    static std::mutex lock;
    const std::string key = name + (left ? "<" : ">");
    std::lock_guard guard(lock);
    if (auto hit = halves.find(key); hit != halves.end()) return hit->second;
    const int half = ring.width() / 2;
    QImage part = left ? ring.copy(0, 0, half, ring.height()) : ring.copy(half, 0, ring.width() - half, ring.height());
    halves.emplace(key, part);
    return part;
}

} // namespace

void drawBack(const Layout& layout, Finish finish, double opacity, QPainter& painter) {
    if (!(opacity > 0.001)) return;
    const std::string name = "ring-" + std::string(word(finish));
    const auto ring = image(name);
    if (!ring) return;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setOpacity(painter.opacity() * opacity);
    painter.setTransform(layout.hardware(), true);
    // The right half of the ring image into the right half of the ring's rectangle: the same
    // as clipping the whole ring at its centre line, without a clip.
    const Rect& r = layout.connector.ring;
    DeviceImageCache::shared().draw(painter, QRectF(r.midX(), r.minY(), r.width / 2, r.height),
                                    ringHalf(name, *ring, false));
    painter.restore();
}

void drawFront(const Layout& layout, Finish finish, double opacity, QPainter& painter) {
    const std::string metal(word(finish));
    const auto ring = image("ring-" + metal);
    if (!ring) return;
    const Rect& r = layout.connector.ring;
    const QTransform hardware = layout.hardware();
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const double o = painter.opacity() * opacity;
    painter.setOpacity(o);
    painter.setTransform(hardware, true);
    if (const auto& capRect = layout.connector.cap) {
        const std::string name = "cap-" + metal;
        if (const auto cap = image(name); cap && capRect->width > 0) {
            const CapShadowPlace place = capShadowPlace(layout, hardware, *capRect, *cap);
            if (const CapShadow* shadow = capShadow(name, *cap, place.blur)) {
                // Set inside a copy already at opacity o: the shadow fades with its ring.
                painter.save();
                painter.setOpacity(0.3 * o);
                DeviceImageCache::shared().draw(painter, place.rect, shadow->image, DeviceImageCache::kBlurTolerance);
                painter.restore();
            }
            DeviceImageCache::shared().draw(painter, toQt(*capRect), *cap);
        }
    }
    // The left half of the ring, in front of the charm and the cap.
    DeviceImageCache::shared().draw(painter, QRectF(r.minX(), r.minY(), r.width / 2, r.height),
                                    ringHalf("ring-" + metal, *ring, true));
    painter.restore();
}

Rect hardwareRect(const Layout& layout, Finish finish, const QTransform& hardware) {
    QRectF out = toQt(layout.connector.ring);
    if (const auto& capRect = layout.connector.cap) {
        out |= toQt(*capRect);
        if (const auto cap = image("cap-" + std::string(word(finish))); cap && capRect->width > 0)
            out |= capShadowPlace(layout, hardware, *capRect, *cap).rect;
    }
    return {out.x(), out.y(), out.width(), out.height()};
}

} // namespace tovrel::HookConnectorRenderer
