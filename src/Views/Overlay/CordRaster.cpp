#include "Views/Overlay/CordRaster.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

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
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.hasClipping() ||
        !painter.testRenderHint(QPainter::Antialiasing))
        return std::nullopt;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || !(t.m11() > 0) || !(std::abs(t.m11() - t.m22()) <= 1e-9 * t.m11()))
        return std::nullopt;
    return Target{image, t.m11(), t.dx(), t.dy(), std::clamp(painter.opacity(), 0.0, 1.0)};
}

struct DevicePoint {
    double x;
    double y;
};

// The subpaths of a path of straight segments in device pixels; nothing for a path with curves.
std::optional<std::vector<std::vector<DevicePoint>>> polylines(const QPainterPath& path,
                                                               const Target& target) {
    std::vector<std::vector<DevicePoint>> out;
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

// One straight piece of a stroke. A capsule has round ends; a dash piece is a box whose ends
// are butt where the dash ends and run on by half the width where it joins the next piece.
struct Piece {
    DevicePoint a;
    DevicePoint b;
    bool capsule = true;
    bool buttA = false;
    bool buttB = false;
    // Derived.
    double ux = 0, uy = 0; // unit direction
    double length = 0;
    double inverseRise = 0; // 1 / (b.y − a.y), or 0 for a level piece
    int row0 = 0, row1 = 0;
};

// Coverage of a pixel whose centre lies `d` device pixels from the stroke's centre line. Lines
// thinner than a pixel are spread over one pixel at their own weight.
struct Profile {
    double reach; // half width, at least half a pixel
    double weight;
    double operator()(double d) const { return std::clamp(reach + 0.5 - d, 0.0, 1.0) * weight; }
};

// A premultiplied ARGB32 colour scaled by `factor` (0–255), two channels at a time, rounded.
std::uint32_t scaled(std::uint32_t colour, std::uint32_t factor) {
    const auto pair = [factor](std::uint32_t channels) {
        std::uint32_t t = channels * factor + 0x00800080u;
        return ((t + ((t >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    };
    return pair(colour & 0x00ff00ffu) | (pair((colour >> 8) & 0x00ff00ffu) << 8);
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
    Source(const Fill& fill, const Target& target) {
        if (!fill.gradient) {
            solid_ = premultiplied(fill.colour, target.opacity);
            return;
        }
        const Gradient& g = *fill.gradient;
        const std::uint32_t s = premultiplied(g.start, target.opacity),
                            e = premultiplied(g.end, target.opacity);
        for (std::uint32_t i = 0; i < table_.size(); ++i)
            table_[i] = scaled(s, 255 - i) + scaled(e, i);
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

    std::uint32_t at(double x, double y) const {
        if (!gradient_) return solid_;
        const double t = std::clamp((x - ox_) * gx_ + (y - oy_) * gy_, 0.0, 1.0);
        return table_[static_cast<std::size_t>(t * 255 + 0.5)];
    }

private:
    bool gradient_ = false;
    std::uint32_t solid_ = 0;
    std::array<std::uint32_t, 256> table_{};
    double ox_ = 0, oy_ = 0, gx_ = 0, gy_ = 0;
};

// Source-over of a premultiplied colour at a coverage of 0–1.
void blend(std::uint32_t& pixel, std::uint32_t colour, double coverage) {
    const std::uint32_t source = scaled(colour, static_cast<std::uint32_t>(coverage * 255 + 0.5));
    pixel = source + scaled(pixel, 255 - (source >> 24));
}

class Rasteriser {
public:
    Rasteriser(const Target& target, double halfWidth)
        : target_(target), profile_{std::max(halfWidth, 0.5), std::min(2 * halfWidth, 1.0)},
          extent_(profile_.reach + 0.5) {}

    void add(Piece piece) {
        const double vx = piece.b.x - piece.a.x, vy = piece.b.y - piece.a.y;
        piece.length = std::sqrt(vx * vx + vy * vy);
        if (piece.length > 0) {
            piece.ux = vx / piece.length;
            piece.uy = vy / piece.length;
        } else if (!piece.capsule) {
            return;
        } else {
            piece.ux = 1; // a dot: any frame measures the distance from its one point
        }
        if (!piece.capsule) {
            // The box's run-on at joins reaches beyond the segment's own ends.
            const double ra = piece.buttA ? 0 : profile_.reach, rb = piece.buttB ? 0 : profile_.reach;
            piece.a = {piece.a.x - piece.ux * ra, piece.a.y - piece.uy * ra};
            piece.b = {piece.b.x + piece.ux * rb, piece.b.y + piece.uy * rb};
            piece.length += ra + rb;
        }
        const double rise = piece.b.y - piece.a.y;
        piece.inverseRise = std::abs(rise) > 1e-12 ? 1 / rise : 0;
        const double top = std::min(piece.a.y, piece.b.y) - extent_,
                     bottom = std::max(piece.a.y, piece.b.y) + extent_;
        const int height = target_.image->height();
        piece.row0 = static_cast<int>(std::max(0.0, std::floor(top)));
        piece.row1 = static_cast<int>(std::min(static_cast<double>(height - 1), std::floor(bottom)));
        if (piece.row0 > piece.row1) return;
        pieces_.push_back(piece);
    }

    void draw(const Source& source) {
        if (pieces_.empty()) return;
        std::sort(pieces_.begin(), pieces_.end(),
                  [](const Piece& l, const Piece& r) { return l.row0 < r.row0; });
        QImage& image = *target_.image;
        uchar* bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        const int width = image.width();
        // One row's coverage; every pixel is back at zero once its row is blended.
        std::vector<double> coverage(static_cast<std::size_t>(width), 0.0);
        std::vector<const Piece*> active;
        std::size_t next = 0;
        int lastRow = 0;
        for (const Piece& p : pieces_)
            lastRow = std::max(lastRow, p.row1);
        for (int y = pieces_.front().row0; y <= lastRow; ++y) {
            while (next < pieces_.size() && pieces_[next].row0 <= y)
                active.push_back(&pieces_[next++]);
            std::erase_if(active, [y](const Piece* p) { return p->row1 < y; });
            const double cy = y + 0.5;
            int left = width, right = -1;
            for (const Piece* p : active) {
                if (const auto span = spanOf(*p, cy, width)) {
                    if (p->capsule)
                        accumulate<true>(*p, *span, cy, coverage.data());
                    else
                        accumulate<false>(*p, *span, cy, coverage.data());
                    left = std::min(left, span->x0);
                    right = std::max(right, span->x1);
                }
            }
            auto* row = reinterpret_cast<std::uint32_t*>(bits + stride * y);
            for (int x = left; x <= right; ++x) {
                double& c = coverage[static_cast<std::size_t>(x)];
                if (c > 0) {
                    blend(row[x], source.at(x + 0.5, cy), c);
                    c = 0;
                }
            }
        }
    }

private:
    struct Span {
        int x0;
        int x1;
    };

    // The pixels of a row whose centres lie within reach of the piece.
    std::optional<Span> spanOf(const Piece& p, double cy, int width) const {
        double t0 = 0, t1 = 1;
        if (p.inverseRise != 0) {
            const double ta = (cy - extent_ - p.a.y) * p.inverseRise,
                         tb = (cy + extent_ - p.a.y) * p.inverseRise;
            t0 = std::max(0.0, std::min(ta, tb));
            t1 = std::min(1.0, std::max(ta, tb));
            if (t0 > t1) return std::nullopt;
        } else if (std::abs(p.a.y - cy) > extent_) {
            return std::nullopt;
        }
        const double xa = p.a.x + t0 * (p.b.x - p.a.x), xb = p.a.x + t1 * (p.b.x - p.a.x);
        const double left = std::max(0.0, std::ceil(std::min(xa, xb) - extent_ - 0.5));
        const double right =
            std::min(static_cast<double>(width - 1), std::floor(std::max(xa, xb) + extent_ - 0.5));
        if (left > right) return std::nullopt;
        return Span{static_cast<int>(left), static_cast<int>(right)};
    }

    // Raises the row's coverage to the piece's along a span. Along and across the piece are
    // linear in x, so each pixel costs a step and, off a capsule's ends, a square root.
    template <bool capsule>
    void accumulate(const Piece& p, const Span& span, double cy, double* coverage) const {
        const double px = span.x0 + 0.5 - p.a.x, py = cy - p.a.y;
        double along = px * p.ux + py * p.uy;
        double across = px * p.uy - py * p.ux;
        for (int x = span.x0; x <= span.x1; ++x, along += p.ux, across += p.uy) {
            double c;
            if constexpr (capsule) {
                const double beyond = along < 0 ? along : along > p.length ? along - p.length : 0.0;
                c = profile_(beyond == 0 ? std::abs(across) : std::sqrt(beyond * beyond + across * across));
            } else {
                c = profile_(std::abs(across)) *
                    std::clamp(std::min(along, p.length - along) + 0.5, 0.0, 1.0);
            }
            double& slot = coverage[x];
            slot = std::max(slot, c);
        }
    }

    Target target_;
    Profile profile_;
    double extent_; // how far from the centre line a pixel centre can take coverage
    std::vector<Piece> pieces_;
};

} // namespace

bool strokeRound(QPainter& painter, const QPainterPath& path, const Fill& fill, double width) {
    const auto target = targetOf(painter);
    if (!target || !(width > 0) || !std::isfinite(width)) return false;
    const auto lines = polylines(path, *target);
    if (!lines) return false;
    Rasteriser raster(*target, width * target->scale / 2);
    for (const auto& line : *lines) {
        if (line.size() == 1) continue;
        for (std::size_t i = 1; i < line.size(); ++i)
            raster.add({line[i - 1], line[i]});
    }
    raster.draw(Source(fill, *target));
    return true;
}

bool strokeDashed(QPainter& painter, const QPainterPath& path, const QColor& colour, double width,
                  const Dash& dash) {
    const auto target = targetOf(painter);
    if (!target || !(width > 0) || !std::isfinite(width)) return false;
    const double on = dash.on * target->scale, off = dash.off * target->scale;
    const double period = on + off;
    if (!(on > 0) || !(off >= 0) || !std::isfinite(period) || !std::isfinite(dash.phase)) return false;
    const auto lines = polylines(path, *target);
    if (!lines) return false;
    Rasteriser raster(*target, width * target->scale / 2);
    std::size_t dashes = 0; // counted whether on the image or not, so a long line cannot stall
    for (const auto& line : *lines) {
        // Every subpath starts the pattern afresh, advanced by the phase.
        double position = std::fmod(dash.phase * target->scale, period);
        if (position < 0) position += period;
        for (std::size_t i = 1; i < line.size(); ++i) {
            const DevicePoint a = line[i - 1], b = line[i];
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
                    const bool endsHere =
                        position + step >= on || (i + 1 == line.size() && s + step >= length);
                    raster.add({at(s), at(s + step), false, startsHere, endsHere});
                    if (++dashes > maximumPieces) return false;
                }
                s += step;
                position += step;
                if (position >= period - 1e-12) position = 0;
                if (step <= 0) break;
            }
        }
    }
    raster.draw(Source(Fill{colour, std::nullopt}, *target));
    return true;
}

} // namespace tovrel::CordRaster
