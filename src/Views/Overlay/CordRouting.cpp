/*
 * Turns the simulated cord curve into the polylines to draw and then shifts the beads onto them.
 * The stretches are built charm by charm, carrying two things from one charm to the next: the arc
 * reached so far and, where known, the pose at which the cord leaves the charm just passed. The
 * drawing path and the bead placement both read those finished stretches, so the stretches come
 * first. Nothing is kept between calls. Angles are in radians, and insets are fractions of a
 * charm's radius, measured from its centre back towards the incoming cord.
 */
#include "Views/Overlay/CordRouting.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace tovrel {

namespace {
constexpr double kHalfPi = std::numbers::pi / 2;

Point direction(double angle) { return {std::cos(angle), std::sin(angle)}; }
} // namespace

// Keeps run the same size as points, with run[i] the distance walked from the first point to point
// i. Points (0,0), (3,4), (3,10) give 0, 5, 11. The lookups index both vectors together, so points
// must not change without rebuilding run.
CordRouting::PolylineWalk::PolylineWalk(std::vector<Point> pts) : points(std::move(pts)) {
    run.reserve(points.size());
    double total = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) total += points[i - 1].distance(points[i]);
        run.push_back(total);
    }
}

// Needs at least two points, since it reads the entry before the chosen one; callers check this
// first. With run 0, 10, 30, a distance of 20 gives index 2 and fraction 0.5, while exactly 10
// gives index 1 and fraction 1.
CordRouting::PolylineWalk::Location CordRouting::PolylineWalk::locate(double d) const {
    const double at = clampFinite(d, 0, length(), 0);
    const std::size_t count = points.size();
    std::size_t i = count - 1;
    // The last segment is left out of the search because it is the default when no earlier point
    // lies far enough along.
    for (std::size_t k = 1; k + 1 < count; ++k) {
        if (run[k] >= at) {
            i = k;
            break;
        }
    }
    const double span = run[i] - run[i - 1];
    // Coinciding points make a segment without length; fraction 0 avoids dividing by it.
    return {i, span > kZeroLength ? (at - run[i - 1]) / span : 0};
}

Point CordRouting::PolylineWalk::point(double d) const {
    if (points.empty()) return {};
    if (points.size() == 1) return points.front();
    const Location at = locate(d);
    return points[at.index - 1] + (points[at.index] - points[at.index - 1]) * at.fraction;
}

// A radius of 20 with a cord 3 wide gives max(30, 28) = 30, so a thick cord sets the length at
// small charms.
double CordRouting::blendLength(double radius, double cordWidth) { return std::max(10 * cordWidth, 1.4 * radius); }

std::vector<Point> CordRouting::blend(Point start, double leaving, Point end, double arriving) {
    const double d = start.distance(end);
    // Written as a negation so that a NaN distance also takes this way out.
    if (!(d > 0.5)) return {end};
    const double reach = 0.42 * d;
    const Point c1 = start + direction(leaving) * reach;
    // Stepping back from the end against the arriving angle makes the curve reach the end heading
    // along that angle.
    const Point c2 = end - direction(arriving) * reach;
    std::vector<Point> out;
    out.reserve(20);
    for (int i = 1; i <= 20; ++i) {
        const double t = i / 20.0, u = 1 - t;
        // The last point is the end itself, not a computed value, so no rounding separates it from
        // what follows.
        out.push_back(i == 20 ? end
                              : start * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + end * (t * t * t));
    }
    return out;
}

std::optional<CordRouting::Exit> CordRouting::exit(const SlotRoute& slot) {
    if (!slot.hasLayers || !slot.hang) return std::nullopt;
    const Hang& h = *slot.hang;
    const Point o = slot.front && slot.front->ropeLeavesOffset ? *slot.front->ropeLeavesOffset : Point{};
    // The offset turns with the charm: x runs along its rotation, y a quarter turn further. With
    // centre (100, 50), radius 20, rotation 0 and offset (0, 1) the cord leaves at (100, 70).
    // Without an offset it leaves from the centre.
    const Point point = h.center + (direction(h.rotation) * o.x + direction(h.rotation + kHalfPi) * o.y) * h.radius;
    return Exit{point, h.rotation + kHalfPi, h.center, h.radius};
}

double CordRouting::attachmentInset(const CharmPlacement& placement, const std::optional<CharmGeometry>& front) {
    if (front && front->ropeMeetsInset && front->ropeMeetsDepth) {
        const double m = *front->ropeMeetsInset, d = *front->ropeMeetsDepth;
        // Takes the middle of the meeting depth only when that whole depth lies outside the knot.
        // With a knot at 0.8, an inset of 1.0 and a depth of 0.1, 0.9 > 0.8 gives 0.95; a depth of
        // 0.3 leaves the knot's 0.8.
        if (m - d > placement.knotInset) return m - 0.5 * d;
    }
    return placement.knotInset;
}

std::optional<Point> CordRouting::cordReach(const CharmPlacement& placement, const std::optional<CharmGeometry>& front) {
    if (!front) return std::nullopt;
    const double delta = front->ropeMeetsDepth ? std::min(0.5 * *front->ropeMeetsDepth, 0.12) : 0.06;
    const double inner =
        front->ropeMeetsInset ? std::min(*front->ropeMeetsInset - delta, front->cordInset) : front->cordInset;
    // A further point is given only when it lies deeper in the charm than the knot. Inset 0.9 and
    // depth 0.4 give a delta of 0.12 and, with cordInset 0.85, an inner of 0.78; a knot at 0.8
    // then gets a point at 0.78 radii.
    if (placement.knotInset - 0.001 > inner) {
        return placement.center - direction(placement.angle) * (inner * placement.radius);
    }
    return std::nullopt;
}

std::vector<Point> CordRouting::eased(Start from, double to, const RopeCurve& curve, const CharmPlacement& charm,
                                      Into into, double cordWidth) {
    const double a0 = from.arc;
    const double b = blendLength(charm.radius, cordWidth);
    const double R = into.end.distance(charm.center) + b;
    const double e = curve.arcFirstEnteringCircle(charm.center, R, a0).value_or(curve.arcEnteringCircle(charm.center, R));
    // K is the arc where the cord stops following the curve and bends into the charm: no later
    // than the target, no earlier than the start. From 10 to 100, entering at 70 gives 70, at 130
    // gives 100, at 5 gives 10.
    const double K = std::max(a0, std::min(e, to));

    std::vector<Point> points;
    if (!from.above) {
        points = curve.polyline(a0, K);
        // The closing blend leaves out its own start, so the point at K has to be present already.
        if (points.empty()) points.push_back(curve.point(K));
    } else {
        const Exit& X = *from.above;
        const double bX = blendLength(X.radius, cordWidth);
        const std::optional<double> lambda =
            curve.arcFirstLeavingCircle(X.center, bX + X.point.distance(X.center), a0);
        // The curve does not get clear of the charm above before the bend into the next one
        // begins, so a single blend joins the two directly.
        if (!lambda || *lambda >= K) {
            points.push_back(X.point);
            const std::vector<Point> direct = blend(X.point, X.direction, into.end, into.arriving);
            points.insert(points.end(), direct.begin(), direct.end());
            return points;
        }
        points.push_back(X.point);
        const std::vector<Point> out = blend(X.point, X.direction, curve.point(*lambda), curve.angle(*lambda));
        points.insert(points.end(), out.begin(), out.end());
        const std::vector<Point> middle = curve.polyline(*lambda, K);
        // The first point is skipped because the blend before it already ended there.
        if (middle.size() > 1) points.insert(points.end(), middle.begin() + 1, middle.end());
        const Point k = curve.point(K);
        if (points.back().distance(k) > 0.01) points.push_back(k);
    }
    // The angle is read just before K, but not before the stretch's start, so the bend continues
    // the direction the cord came in.
    const std::vector<Point> in = blend(curve.point(K), curve.angle(std::max(a0, K - 0.5)), into.end, into.arriving);
    points.insert(points.end(), in.begin(), in.end());
    return points;
}

std::vector<CordRouting::CordStretch> CordRouting::cordStretches(const RopeCurve& curve,
                                                                const std::vector<CharmPlacement>& charms,
                                                                const std::vector<SlotRoute>& slots, double cordWidth) {
    std::vector<CordStretch> out;
    if (curve.samples.size() < 2) return out;
    const double L = curve.length();
    double cursor = 0;
    std::optional<Exit> above;
    for (std::size_t s = 0; s < charms.size(); ++s) {
        const CharmPlacement& p = charms[s];
        const double entry = clampFinite(p.cordEntry, 0, L, 0);
        // Charms that bring their own cord, and placements the inputs give no slot for, get no stretch.
        if (s >= slots.size() || slots[s].bringsOwnCord) {
            cursor = std::max(cursor, p.cordExit);
            above.reset();
            continue;
        }
        const SlotRoute& slot = slots[s];
        // After a charm with a known exit a stretch is made even when the next entry is not past
        // the cursor, so the two stay joined: cursor 40 and entry 30 give a target of 40.
        if (entry > cursor || above) {
            const double target = std::max(cursor, entry);
            CordStretch stretch{static_cast<int>(s), cursor, {}, std::nullopt};
            if (slot.hasLayers && slot.connector) {
                stretch.points = eased({cursor, above}, target, curve, p,
                                       {slot.connector->ropeEnd, slot.connector->ropeDirection}, cordWidth);
                stretch.threaded = static_cast<int>(stretch.points.size());
            } else {
                const std::optional<CharmGeometry> front = slot.hasLayers ? slot.front : std::nullopt;
                const double a = attachmentInset(p, front);
                const Point end = p.center - direction(p.angle) * (a * p.radius);
                stretch.points = eased({cursor, above}, target, curve, p, {end, p.angle}, cordWidth);
                stretch.threaded = static_cast<int>(stretch.points.size());
                // Added after threaded is counted, so this point is drawn but beads are not placed
                // along it.
                if (const std::optional<Point> reach = cordReach(p, front)) stretch.points.push_back(*reach);
            }
            out.push_back(std::move(stretch));
        }
        cursor = std::max(cursor, p.cordExit);
        above = exit(slot);
    }
    return out;
}

CordRouting::PathAndStarts CordRouting::ropePathAndStarts(const RopeSnapshot& snapshot, const RopeCurve& curve,
                                                          const std::vector<CordStretch>& stretches) {
    PathAndStarts out;
    if (snapshot.charms.empty()) {
        if (snapshot.points.size() >= 2) {
            out.subpaths.push_back(curve.polyline(curve.length()));
            out.starts.push_back(0);
        }
        return out;
    }
    for (const CordStretch& stretch : stretches) {
        if (stretch.points.size() < 2) continue;
        out.subpaths.push_back(stretch.points);
        // Pushed together with the subpath, so both vectors keep matching indices when short
        // stretches are skipped.
        out.starts.push_back(stretch.start);
    }
    return out;
}

std::vector<BeadPlacement> CordRouting::beadPlacements(const std::vector<BeadPlacement>& beads,
                                                       const std::vector<CordStretch>& stretches) {
    std::map<int, const CordStretch*> bySlot;
    // The map points into the caller's stretches, and emplace keeps the first one if a slot
    // appears twice.
    for (const CordStretch& stretch : stretches) bySlot.emplace(stretch.slot, &stretch);
    std::vector<BeadPlacement> out;
    out.reserve(beads.size());
    for (const BeadPlacement& bead : beads) {
        BeadPlacement moved = bead;
        const auto found = bySlot.find(bead.owner);
        if (bead.arc && found != bySlot.end()) {
            const CordStretch& stretch = *found->second;
            const std::size_t visible = stretch.threaded
                                            ? std::min<std::size_t>(std::max(*stretch.threaded, 0), stretch.points.size())
                                            : stretch.points.size();
            const PolylineWalk walk(std::vector<Point>(stretch.points.begin(), stretch.points.begin() + visible));
            // The bead's arc on the curve becomes a distance along its stretch, held back by half
            // its height from the visible end. Arc 100 on a stretch starting at 40 asks for 60;
            // with 62 visible and a height of 8 it stops at 58.
            const double d = std::min(walk.length() - 0.5 * bead.size.height, *bead.arc - stretch.start);
            moved.position = walk.point(d);
            // A walk this short has no segment for locate to find, so the bead gets a fixed angle
            // of a quarter turn.
            if (walk.points.size() < 2) {
                moved.angle = kHalfPi;
            } else {
                const PolylineWalk::Location at = walk.locate(d);
                const Point v = walk.points[at.index] - walk.points[at.index - 1];
                moved.angle = std::atan2(v.y, v.x);
            }
        }
        // Beads without an arc or a stretch pass through unchanged, so the result keeps the
        // input's size and order.
        out.push_back(moved);
    }
    return out;
}

} // namespace tovrel
