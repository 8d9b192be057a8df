#include "Views/Overlay/DeviceImageCache.h"

#include <QPainter>
#include <QTransform>
#include <cmath>
#include <numbers>
#include <optional>

namespace tovrel {

namespace {

// An image-to-device transform taken apart: a scale along the image's axes, then a turn.
struct Pose {
    double scaleX = 1;
    double scaleY = 1;
    double degrees = 0;
};

std::optional<Pose> poseOf(const QTransform& m) {
    if (m.type() == QTransform::TxProject) return std::nullopt;
    const double sx = std::hypot(m.m11(), m.m12()), sy = std::hypot(m.m21(), m.m22());
    if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return std::nullopt;
    // Axes at right angles and not mirrored: nothing else is a scale and a turn.
    const double skew = m.m11() * m.m21() + m.m12() * m.m22();
    const double determinant = m.m11() * m.m22() - m.m12() * m.m21();
    if (std::abs(skew) > 1e-6 * sx * sy || !(determinant > 0)) return std::nullopt;
    return Pose{sx, sy, std::atan2(m.m12(), m.m11()) * 180 / std::numbers::pi};
}

std::int64_t millionths(double v) {
    return std::llround(v * 1e6);
}

} // namespace

DeviceImageCache& DeviceImageCache::shared() {
    static DeviceImageCache cache;
    return cache;
}

void DeviceImageCache::draw(QPainter& painter, const QRectF& into, const QImage& image, double tolerance) {
    const auto direct = [&] { painter.drawImage(into, image); };
    if (image.isNull() || !(into.width() > 0) || !(into.height() > 0)) return direct();
    // The device's own scale and offset under the painter's world transform.
    bool invertible = false;
    const QTransform world = painter.worldTransform();
    const QTransform base = world.inverted(&invertible) * painter.deviceTransform();
    if (!invertible || base.type() > QTransform::TxScale || !(base.m11() > 0) ||
        std::abs(base.m11() - base.m22()) > 1e-9 * base.m11())
        return direct();
    const double w = image.width(), h = image.height();
    const QTransform placed =
        QTransform::fromScale(into.width() / w, into.height() / h) * QTransform::fromTranslate(into.x(), into.y());
    const QTransform toDevice = placed * painter.deviceTransform();
    const auto pose = poseOf(toDevice);
    if (!pose) return direct();
    const QPointF centre = toDevice.map(QPointF(w / 2, h / 2));
    if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()) || std::abs(centre.x()) > 1e7 ||
        std::abs(centre.y()) > 1e7)
        return direct();

    Key key;
    key.source = image.cacheKey();
    const double degrees = pose->degrees;
    int angle = static_cast<int>(std::lround(degrees / kAngleStep));
    if (angle * kAngleStep >= 180) angle -= static_cast<int>(std::lround(360 / kAngleStep));
    key.scaleX = millionths(pose->scaleX);
    key.scaleY = millionths(pose->scaleY);
    key.phases = std::max(1, static_cast<int>(std::lround(1 / (kPositionStep * base.m11()))));
    key.smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    key.antialiased = painter.testRenderHint(QPainter::Antialiasing);
    const auto split = [&](double v, int& phase) {
        double whole = std::floor(v);
        phase = static_cast<int>(std::lround((v - whole) * key.phases));
        if (phase == key.phases) {
            phase = 0;
            whole += 1;
        }
        return static_cast<int>(whole);
    };
    const int x = split(centre.x(), key.phaseX), y = split(centre.y(), key.phaseY);

    QImage made;
    int left = 0, top = 0;
    bool found = false;
    {
        std::lock_guard guard(lock_);
        // The kept turn nearest the asked one, when it is near enough.
        auto best = entries_.end();
        double nearest = tolerance;
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (!(it->key == key) || it->source.cacheKey() != key.source) continue;
            const double off = std::abs(std::remainder(it->angle * kAngleStep - degrees, 360.0));
            if (off <= nearest) {
                nearest = off;
                best = it;
            }
        }
        if (best != entries_.end()) {
            entries_.splice(entries_.begin(), entries_, best);
            made = best->made;
            left = best->left;
            top = best->top;
            found = true;
            ++hits_;
        }
    }
    if (!found) {
        // The image turned by the rounded angle about its centre, which lands at the phase.
        QTransform turn;
        turn.rotate(angle * kAngleStep);
        const QTransform local = QTransform::fromTranslate(-w / 2, -h / 2) *
                                 QTransform::fromScale(pose->scaleX, pose->scaleY) * turn *
                                 QTransform::fromTranslate(static_cast<double>(key.phaseX) / key.phases,
                                                           static_cast<double>(key.phaseY) / key.phases);
        const QRectF box = local.mapRect(QRectF(0, 0, w, h));
        // A pixel beyond every side holds the antialiased edges.
        left = static_cast<int>(std::floor(box.left())) - 1;
        top = static_cast<int>(std::floor(box.top())) - 1;
        const int width = static_cast<int>(std::ceil(box.right())) + 1 - left;
        const int height = static_cast<int>(std::ceil(box.bottom())) + 1 - top;
        if (width > kLargestSide || height > kLargestSide) return direct();
        made = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        if (made.isNull()) return direct();
        made.fill(Qt::transparent);
        {
            QPainter p(&made);
            p.setRenderHint(QPainter::SmoothPixmapTransform, key.smooth);
            p.setRenderHint(QPainter::Antialiasing, key.antialiased);
            p.setTransform(local * QTransform::fromTranslate(-left, -top));
            p.drawImage(QPointF(0, 0), image);
        }
        made.setDevicePixelRatio(base.m11());
        std::lock_guard guard(lock_);
        ++misses_;
        entries_.push_front({key, angle, image, made, left, top});
        bytes_ += static_cast<std::size_t>(made.sizeInBytes());
        while (bytes_ > kByteLimit && entries_.size() > 1) {
            bytes_ -= static_cast<std::size_t>(entries_.back().made.sizeInBytes());
            entries_.pop_back();
        }
    }
    // Pixel for pixel onto the device: a blit at the painter's opacity and composition mode.
    const QPointF at = base.inverted().map(QPointF(x + left, y + top));
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.drawImage(at, made);
    painter.restore();
}

std::size_t DeviceImageCache::bytes() const {
    std::lock_guard guard(lock_);
    return bytes_;
}

std::size_t DeviceImageCache::count() const {
    std::lock_guard guard(lock_);
    return entries_.size();
}

std::uint64_t DeviceImageCache::hits() const {
    std::lock_guard guard(lock_);
    return hits_;
}

std::uint64_t DeviceImageCache::misses() const {
    std::lock_guard guard(lock_);
    return misses_;
}

void DeviceImageCache::clear() {
    std::lock_guard guard(lock_);
    entries_.clear();
    bytes_ = 0;
}

} // namespace tovrel
