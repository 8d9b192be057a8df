/*
 * Turns the fixed web pattern into curves placed around a hub and anchor. Strands are built first,
 * because branches and links start at points computed on them and so follow their growth. Growth
 * scales the horizontal reach and the hub offsets, while the upper ends stay on the ceiling
 * throughout.
 */
#include "Models/WebBloom.h"

#include "Models/WebPattern.h"

namespace tovrel {

namespace {
// The control point is the midpoint pushed sideways by `bow` times the length: from (0,0) to
// (10,0) with bow 0.1 it is (5,1), and the curve itself passes through (5,0.5).
WebBloom::Thread curve(Point from, Point to, double bow, double width) {
    const Point v = to - from;
    const double length = v.magnitude();
    // Coinciding ends have no direction; a zero normal avoids dividing by zero.
    const Point normal = length > 1e-9 ? Point{-v.y, v.x} / length : Point{};
    return {from, (from + to) * 0.5 + normal * (bow * length), to, width};
}
} // namespace

Point WebBloom::Thread::at(double t) const {
    const double u = 1 - t;
    return start * (u * u) + control * (2 * u * t) + end * (t * t);
}

std::vector<WebBloom::Thread> WebBloom::strands() const {
    std::vector<Thread> out;
    out.reserve(WebPattern::strands().size());
    for (const WebPattern::Strand& s : WebPattern::strands()) {
        const Point from = hub + Point{s.knotX, s.knotY} * growth;
        const Point to{anchor.x + s.across * spread * growth, ceiling};
        out.push_back(curve(from, to, s.bow, s.width));
    }
    return out;
}

std::vector<WebBloom::Thread> WebBloom::threads() const {
    std::vector<Thread> out = strands();
    // Entry i is pattern strand i, which the indexes in the branch and link rows rely on.
    const std::vector<Thread> radial = out;
    out.reserve(radial.size() + WebPattern::branches().size() + WebPattern::links().size());
    for (const WebPattern::Branch& b : WebPattern::branches()) {
        const Point from = radial[static_cast<std::size_t>(b.strand)].at(b.from);
        const Point to{anchor.x + b.across * spread * growth, ceiling};
        out.push_back(curve(from, to, b.bow, b.width));
    }
    for (const WebPattern::Link& k : WebPattern::links()) {
        const Point a = radial[static_cast<std::size_t>(k.from)].at(k.fromT);
        const Point c = radial[static_cast<std::size_t>(k.to)].at(k.toT);
        // Links sag along y, not at right angles to the thread as in curve.
        const Point control{(a.x + c.x) / 2, (a.y + c.y) / 2 + k.sag * a.distance(c)};
        out.push_back({a, control, c, k.width});
    }
    return out;
}

} // namespace tovrel
