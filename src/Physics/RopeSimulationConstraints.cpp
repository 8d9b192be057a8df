// Link constraints, held spans and the stretch clamp.
#include "Physics/RopeSimulation.h"

#include <algorithm>
#include <cmath>

namespace tovrel {

namespace {
// Compliance of an elastic link in extension, per squared fixed step.
constexpr double kElasticCompliance = 0.0001;
} // namespace

double RopeSimulation::effectiveInverseMass(int index) const {
    if (dragIndex_ && *dragIndex_ == index) return 0;
    return points_[static_cast<std::size_t>(index)].inverseMass;
}

double RopeSimulation::stretchCeiling() const {
    if (ropePhysics_ == RopePhysics::elastic) return std::max(configuration_.maxStretchRatio, 1.5);
    return configuration_.maxStretchRatio;
}

std::optional<RopeSimulation::NodeRange> RopeSimulation::heldSpan(const Slot& slot) const {
    if (!(configuration_.segmentLength > 0)) return std::nullopt;
    const double reach = std::round(slot.radius * slot.knotInset / configuration_.segmentLength);
    if (!(reach > 0)) return std::nullopt;
    const double last = static_cast<double>(points_.size()) - 1;
    const int lower = static_cast<int>(std::max(slot.node - reach, 0.0));
    const int upper = static_cast<int>(std::min(slot.node + reach, last));
    if (lower + 1 >= upper) return std::nullopt;
    return NodeRange{lower, upper};
}

const std::vector<bool>& RopeSimulation::heldLinks() {
    const std::size_t links = points_.empty() ? 0 : points_.size() - 1;
    heldScratch_.assign(links, false);
    for (const Slot& slot : charmLayout_.slots) {
        if (!slot.holdsRope) continue;
        if (const auto span = heldSpan(slot)) {
            for (int i = span->lower; i < span->upper; ++i) heldScratch_[static_cast<std::size_t>(i)] = true;
        }
    }
    return heldScratch_;
}

namespace {
// Moves two nodes along their link to the rest length, in proportion to their inverse masses;
// returns the larger displacement. Both weights are known not to add up to 0 or less.
inline double relax(Point& pa, Point& pb, double wa, double wb, double rest) {
    const Point d = pb - pa;
    const double length = d.magnitude();
    if (!(length > kZeroLength)) return 0;
    const double total = wa + wb;
    const Point c = d * ((length - rest) / (length * total));
    pa += c * wa;
    pb -= c * wb;
    // |c| × w without another square root.
    return std::abs(length - rest) / total * std::max(wa, wb);
}
} // namespace

double RopeSimulation::solveLink(int a, int b, double rest) {
    const double wa = effectiveInverseMass(a);
    const double wb = effectiveInverseMass(b);
    if (!(wa + wb > 0)) return 0;
    return relax(points_[static_cast<std::size_t>(a)].position, points_[static_cast<std::size_t>(b)].position, wa, wb,
                 rest);
}

double RopeSimulation::solveElasticLink(int link, double rest, double h) {
    const auto i = static_cast<std::size_t>(link);
    // Multipliers are sized by the step's set-up; a pass outside a step stays rigid.
    if (i >= elasticLambdas_.size() || i >= elasticSag_.size()) return solveLink(link, link + 1, rest);
    const double sagged = std::max(0.5 * rest, rest - elasticSag_[i]);
    Point& pa = points_[i].position;
    Point& pb = points_[i + 1].position;
    const Point d = pb - pa;
    const double length = d.magnitude();
    // Compression is never compliant.
    if (!(length > sagged)) return solveLink(link, link + 1, sagged);
    const double wa = effectiveInverseMass(link);
    const double wb = effectiveInverseMass(link + 1);
    const double alpha = kElasticCompliance / (h * h);
    if (!(length > kZeroLength) || !(wa + wb + alpha > 0)) return 0;
    const double lambda = elasticLambdas_[i];
    const double delta = (-(length - sagged) - alpha * lambda) / (wa + wb + alpha);
    elasticLambdas_[i] = lambda + delta;
    const Point n = d / length;
    const Point moveA = n * (-wa * delta);
    const Point moveB = n * (wb * delta);
    pa += moveA;
    pb += moveB;
    return std::max(moveA.magnitude(), moveB.magnitude());
}

void RopeSimulation::beginElasticStep() {
    if (ropePhysics_ != RopePhysics::elastic) return;
    const std::size_t links = points_.empty() ? 0 : points_.size() - 1;
    if (elasticLambdas_.size() == links) {
        std::fill(elasticLambdas_.begin(), elasticLambdas_.end(), 0.0);
    } else {
        elasticLambdas_.assign(links, 0.0);
        elasticSag_.assign(links, 0.0);
    }
    if (elasticSag_.size() != links) elasticSag_.assign(links, 0.0);
    // Each link carries the weight of everything below it; the pointer's hold is ignored.
    double below = 0;
    for (std::size_t k = links; k-- > 0;) {
        const double inverse = points_[k + 1].inverseMass;
        below += inverse > 0 ? 1 / inverse : 0;
        elasticSag_[k] = configuration_.gravity * kElasticCompliance * below;
    }
}

double RopeSimulation::solveHeldSpans(double rest) {
    double largest = 0;
    for (const Slot& slot : charmLayout_.slots) {
        if (!slot.holdsRope) continue;
        if (const auto span = heldSpan(slot)) {
            largest = std::max(largest, solveLink(span->lower, span->upper, (span->upper - span->lower) * rest));
        }
    }
    return largest;
}

double RopeSimulation::solveDistanceConstraints() {
    const int links = static_cast<int>(points_.size()) - 1;
    double largest = 0;
    if (ropePhysics_ == RopePhysics::elastic) {
        const std::vector<bool>& held = heldLinks();
        for (int i = 0; i < links; ++i) {
            const double rest = restLength(i);
            const double moved = held[static_cast<std::size_t>(i)]
                                     ? solveLink(i, i + 1, rest)
                                     : solveElasticLink(i, rest, configuration_.fixedTimeStep);
            largest = std::max(largest, moved);
        }
    } else if (links > 0) {
        // The hot path: the same rigid link as solveLink, walking down the rope with the
        // current node kept in registers (links are solved in order, so node i is final once
        // link i is done).
        const int dragged = dragIndex_.value_or(-1);
        RopePoint* nodes = points_.data();
        Point a = nodes[0].position;
        double wa = dragged == 0 ? 0 : nodes[0].inverseMass;
        for (int i = 0; i < links; ++i) {
            Point b = nodes[i + 1].position;
            const double wb = dragged == i + 1 ? 0 : nodes[i + 1].inverseMass;
            const double total = wa + wb;
            if (total > 0) {
                const Point d = b - a;
                const double length = d.magnitude();
                if (length > kZeroLength) {
                    const double rest = restLength(i);
                    const Point c = d * ((length - rest) / (length * total));
                    a += c * wa;
                    b -= c * wb;
                    largest = std::max(largest, std::abs(length - rest) / total * std::max(wa, wb));
                }
            }
            nodes[i].position = a;
            a = b;
            wa = wb;
        }
        nodes[links].position = a;
    }
    return std::max(largest, solveHeldSpans(configuration_.segmentLength * reelFraction_));
}

bool RopeSimulation::clampLink(int link, double limit) {
    const double wa = effectiveInverseMass(link);
    const double wb = effectiveInverseMass(link + 1);
    if (!(wa + wb > 0)) return false;
    Point& pa = points_[static_cast<std::size_t>(link)].position;
    Point& pb = points_[static_cast<std::size_t>(link) + 1].position;
    const Point d = pb - pa;
    const double length = d.magnitude();
    if (!(length > limit) || !(length > kZeroLength)) return false;
    const Point c = d * ((length - limit) / length / (wa + wb));
    pa += c * wa;
    pb -= c * wb;
    return true;
}

void RopeSimulation::enforceMaximumStretch() {
    clampPasses_ = 0;
    const int links = static_cast<int>(points_.size()) - 1;
    if (links < 1) return;
    const double ceiling = stretchCeiling();
    while (clampPasses_ < configuration_.stretchPasses) {
        ++clampPasses_;
        bool corrected = false;
        for (int i = 0; i < links; ++i) corrected |= clampLink(i, ceiling * restLength(i));
        if (!corrected) break;
    }
}

} // namespace tovrel
