// Link constraints, held spans and the stretch clamp.
#include "Physics/RopeSimulation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace tovrel {

namespace {
// Compliance of an elastic link in extension, per squared fixed step.
constexpr double kElasticCompliance = 0.0001;
// Most rounds of parting the charms and fitting the cord to them after a held step's clamp.
constexpr int kSeparationRounds = 32;
// Most passes of the stretch clamp while a node is held.
constexpr int kHeldStretchPasses = 16;
// Over-relaxation of the lifted links while the pointer holds the charm below them. Held at both
// ends and nearly taut, that stretch of rope converges slowly under plain passes (often not
// within the iterations); over-relaxed it reaches the tolerance in about half of them.
constexpr double kHeldLiftRelaxation = 1.85;
} // namespace

// What a rigid pass reads of the simulation, fixed for the whole step.
struct RopeSimulation::RigidPass {
    // Without `rigid` (an elastic rope) no rest lengths are filled in.
    explicit RigidPass(RopeSimulation& sim, bool rigid = true)
        : nodes(sim.points_.data()),
          dragged(sim.dragIndex_.value_or(-1)),
          baseRest(sim.configuration_.segmentLength * sim.reelFraction_),
          rests(rigid ? liftedRests(sim, baseRest) : nullptr),
          gains(rests ? sim.gainScratch_.data() : nullptr) {}

    double weight(int node) const { return node == dragged ? 0 : nodes[node].inverseMass; }

    // Link `i` between a and b: moves both and returns the larger displacement.
    double relax(int i, Point& a, Point& b, double wa, double wb) const {
        const double total = wa + wb;
        if (!(total > 0)) return 0;
        const Point d = b - a;
        const double length = d.magnitude();
        if (!(length > kZeroLength)) return 0;
        double k;
        if (rests) {
            k = (length - rests[i]) / (length * total) * gains[i];
        } else {
            k = (length - baseRest) / (length * total);
        }
        const Point c = d * k;
        a += c * wa;
        b -= c * wb;
        return length * std::abs(k) * std::max(wa, wb);
    }

    // While the rope is lifted, each link's rest length and gain, read once rather than per link
    // and pass.
    static const double* liftedRests(RopeSimulation& sim, double base) {
        if (!(sim.liftReel_ < 1)) return nullptr;
        const std::size_t links = sim.points_.empty() ? 0 : sim.points_.size() - 1;
        const double lifted = base * sim.liftReel_;
        // Once the charm is let go the rope below hangs free again: plain passes converge.
        const double gain = sim.dragIndex_ ? kHeldLiftRelaxation : 1;
        sim.restScratch_.resize(links);
        sim.gainScratch_.resize(links);
        for (std::size_t i = 0; i < links; ++i) {
            const bool isLifted = i < sim.liftLinks_.size() && sim.liftLinks_[i];
            sim.restScratch_[i] = isLifted ? lifted : base;
            sim.gainScratch_[i] = isLifted ? gain : 1;
        }
        return sim.restScratch_.data();
    }

    const RopePoint* nodes;
    int dragged;
    double baseRest;
    const double* rests; // none while no link is lifted
    const double* gains; // with the rests: each link's share of its correction
};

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
    return solveDistanceConstraints(RigidPass(*this, ropePhysics_ != RopePhysics::elastic));
}

double RopeSimulation::solveDistanceConstraints(const RigidPass& pass) {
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
        // link i is done), and nothing but arithmetic in the loop.
        RopePoint* nodes = points_.data();
        Point a = nodes[0].position;
        double wa = pass.weight(0);
        for (int i = 0; i < links; ++i) {
            Point b = nodes[i + 1].position;
            const double wb = pass.weight(i + 1);
            largest = std::max(largest, pass.relax(i, a, b, wa, wb));
            nodes[i].position = a;
            a = b;
            wa = wb;
        }
        nodes[links].position = a;
    }
    return std::max(largest, solveHeldSpans(configuration_.segmentLength * reelFraction_));
}

bool RopeSimulation::clampPass() {
    RopePoint* nodes = points_.data();
    const int links = static_cast<int>(clampLimits_.size());
    bool corrected = false;
    for (int i = 0; i < links; ++i) {
        const double wa = clampWeights_[static_cast<std::size_t>(i)];
        const double wb = clampWeights_[static_cast<std::size_t>(i) + 1];
        if (!(wa + wb > 0)) continue;
        Point& pa = nodes[i].position;
        Point& pb = nodes[i + 1].position;
        const Point d = pb - pa;
        const double squared = d.magnitudeSquared();
        // Most links are within their limit: known so without a square root. The floor lies a
        // little below the squared limit, so every link the exact test clamps gets to it.
        if (!(squared > clampFloors_[static_cast<std::size_t>(i)])) continue;
        const double length = std::sqrt(squared);
        const double limit = clampLimits_[static_cast<std::size_t>(i)];
        if (!(length > limit) || !(length > kZeroLength)) continue;
        const Point c = d * ((length - limit) / length / (wa + wb));
        pa += c * wa;
        pb -= c * wb;
        corrected = true;
    }
    return corrected;
}

void RopeSimulation::enforceMaximumStretch() {
    clampPasses_ = 0;
    const int links = static_cast<int>(points_.size()) - 1;
    if (links < 1) return;
    const double ceiling = stretchCeiling();
    // Fixed for the whole clamp: each link's limit and each node's weight, read once.
    clampLimits_.resize(static_cast<std::size_t>(links));
    clampFloors_.resize(static_cast<std::size_t>(links));
    clampWeights_.resize(static_cast<std::size_t>(links) + 1);
    for (int i = 0; i < links; ++i) {
        const double limit = ceiling * restLength(i);
        clampLimits_[static_cast<std::size_t>(i)] = limit;
        clampFloors_[static_cast<std::size_t>(i)] = limit > 0 ? limit * limit * (1 - 1e-9) : 0;
    }
    for (int i = 0; i <= links; ++i) clampWeights_[static_cast<std::size_t>(i)] = effectiveInverseMass(i);
    bool corrected = false;
    // With a node held the exact pass below always follows: the passes only spread the
    // correction along the rope, and a rope pulled taut between the hand and the anchor would
    // keep them all busy without ever meeting the limit.
    const int passes = dragIndex_ ? std::min(configuration_.stretchPasses, kHeldStretchPasses) : configuration_.stretchPasses;
    while (clampPasses_ < passes) {
        ++clampPasses_;
        corrected = clampPass();
        if (!corrected) break;
    }
    // The passes converge only geometrically, and not at all for a link they cannot move (both
    // ends pinned): a last exact pass makes the limit hold at the end of every step.
    if (!corrected && !(dragIndex_ && clampPasses_ > 0)) return;
    limitStretchExactly(false);
    // With a node held, that pass can pull the charms between it and the anchor into each
    // other, and the hand can sweep its charm through the others: part them again, the held
    // one too (a charm cannot pass through another), then fit the cord to them, each charm
    // giving way only where its cord cannot reach.
    if (!dragIndex_ || charmLayout_.slots.size() < 2) return;
    for (int round = 0; round < kSeparationRounds; ++round) {
        const double parted = separateCharms(false, true);
        if (parted > 0) limitStretchExactly(true);
        if (!(parted >= configuration_.convergenceTolerance)) break;
    }
}

namespace {
bool inDisk(Point p, Point centre, double radius) { return (p - centre).magnitudeSquared() <= radius * radius; }

// The point of the disk nearest to p.
Point intoDisk(Point p, Point centre, double radius) {
    const Point d = p - centre;
    const double m = d.magnitude();
    if (!(m > radius) || !(m > kZeroLength)) return p;
    return centre + d * (radius / m);
}

// The point nearest to p within two overlapping disks.
Point intoLens(Point p, Point c1, double r1, Point c2, double r2) {
    const Point q1 = intoDisk(p, c1, r1);
    if (inDisk(q1, c2, r2)) return q1;
    const Point q2 = intoDisk(p, c2, r2);
    if (inDisk(q2, c1, r1)) return q2;
    // Nearest is a corner where the two circles cross.
    const Point axis = c2 - c1;
    const double distance = axis.magnitude();
    if (!(distance > kZeroLength)) return r1 < r2 ? q1 : q2;
    const Point u = axis / distance;
    const double along = std::clamp((r1 * r1 - r2 * r2 + distance * distance) / (2 * distance), -r1, r1);
    const double across = std::sqrt(std::max(0.0, r1 * r1 - along * along));
    const Point base = c1 + u * along;
    const Point side{-u.y * across, u.x * across};
    const Point left = base + side;
    const Point right = base - side;
    return (left - p).magnitudeSquared() <= (right - p).magnitudeSquared() ? left : right;
}
} // namespace

void RopeSimulation::limitStretchExactly(bool holdingCharms) {
    const int n = static_cast<int>(points_.size());
    const double ceiling = stretchCeiling();
    auto limit = [&](int link) { return ceiling * restLength(link); };
    auto at = [&](int i) -> Point& { return points_[static_cast<std::size_t>(i)].position; };
    auto isCharm = [&](int i) {
        if (!holdingCharms) return false;
        for (const Slot& slot : charmLayout_.slots) {
            if (slot.node == i) return true;
        }
        return false;
    };
    auto pinned = [&](int i) { return !(effectiveInverseMass(i) > 0) || isCharm(i); };
    // Nodes that hold still for the pass but may give way where the rope cannot reach them.
    auto yields = [&](int i) { return (dragIndex_ && *dragIndex_ == i) || (isCharm(i) && effectiveInverseMass(i) > 0); };
    bool over = false;
    for (int i = 0; i + 1 < n && !over; ++i) over = !inDisk(at(i + 1), at(i), limit(i));
    if (!over) return;

    // Each node is brought within its link's limit of a neighbour already final, so one walk
    // away from a pinned node leaves every link it passes within its limit.
    auto down = [&](int from, int to) {
        for (int i = from; i < to; ++i) at(i + 1) = intoDisk(at(i + 1), at(i), limit(i));
    };
    int first = 0;
    while (first < n && !pinned(first)) ++first;
    if (first == n) {
        down(0, n - 1);
        return;
    }
    for (int i = first; i > 0; --i) at(i - 1) = intoDisk(at(i - 1), at(i), limit(i - 1));

    // Between two pinned nodes a walk from the top cannot shorten the link above the lower one:
    // each node also stays within what the links below it can reach of that lower node.
    int a = first;
    for (int b = first + 1; b < n; ++b) {
        if (!pinned(b)) continue;
        double reach = 0;
        for (int j = a; j < b; ++j) reach += limit(j);
        if (!inDisk(at(b), at(a), reach)) {
            if (!yields(b)) {
                down(a, b - 1); // two fixed nodes too far apart: nothing can fix the last link
                a = b;
                continue;
            }
            // The rope cannot stretch: the lower node gives way.
            at(b) = intoDisk(at(b), at(a), reach);
        }
        for (int i = a + 1; i < b; ++i) {
            reach -= limit(i - 1);
            at(i) = intoLens(at(i), at(i - 1), limit(i - 1), at(b), reach);
        }
        a = b;
    }
    down(a, n - 1);
}

// --- The solver iterations of a step: links first, charm separation second, until the largest
// correction falls below the tolerance or the iterations run out.
//
// Rigid links are solved in order down the rope, so the next iteration's link j needs only
// node j of its own pass and node j + 1 as the pass before left it, two links back. Several
// iterations therefore run interleaved, two links apart, which gives the same numbers in the
// same order while their chains of arithmetic overlap. That holds only while what runs between
// two iterations (held spans, charm separation) would change nothing; the passes after one
// that converged, or after which the separation would act, are undone.

namespace {
constexpr int kPassLag = 2;
} // namespace

bool RopeSimulation::canSolveInPasses() const {
    if (ropePhysics_ != RopePhysics::standard || points_.size() < 3) return false;
    for (const Slot& slot : charmLayout_.slots) {
        if (slot.holdsRope) return false;
    }
    return true;
}

bool RopeSimulation::charmsApartAt(const std::vector<Point>& positions) const {
    const auto& slots = charmLayout_.slots;
    const int nodes = static_cast<int>(positions.size());
    const double shrink = std::min(reelFraction_, 1.0);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        for (std::size_t j = i + 1; j < slots.size(); ++j) {
            const int a = slots[i].node;
            const int b = slots[j].node;
            if (a < 0 || a >= nodes || b < 0 || b >= nodes) continue;
            const double minimum = (slots[i].radius + slots[j].radius) * shrink;
            const Point gap = positions[static_cast<std::size_t>(b)] - positions[static_cast<std::size_t>(a)];
            if (gap.magnitude() < minimum) return false;
        }
    }
    return true;
}

void RopeSimulation::restorePositions(const std::vector<Point>& positions) {
    for (std::size_t i = 0; i < positions.size(); ++i) points_[i].position = positions[i];
}

// `Count` passes, each two links behind the one before; the arrays stay in registers once the
// pass loop is unrolled.
template <int Count>
void RopeSimulation::interleave(std::array<double, kInterleavedPasses>& errors, const RigidPass& pass) {
    const int links = static_cast<int>(points_.size()) - 1;
    RopePoint* nodes = points_.data();
    std::array<Point, Count> carried{}; // each pass's current node
    std::array<double, Count> weights{};
    // Inlined, so each pass's index is a constant and its arrays stay in registers.
    auto link = [&](int p, int j) __attribute__((always_inline)) {
        const auto q = static_cast<std::size_t>(p);
        if (j == 0) {
            carried[q] = nodes[0].position;
            weights[q] = pass.weight(0);
        }
        Point b = nodes[j + 1].position; // as the pass before left it
        const double wb = pass.weight(j + 1);
        errors[q] = std::max(errors[q], pass.relax(j, carried[q], b, weights[q], wb));
        nodes[j].position = carried[q];
        if (p + 1 < Count) passScratch_[q][static_cast<std::size_t>(j)] = carried[q];
        carried[q] = b;
        weights[q] = wb;
        if (j + 1 == links) {
            nodes[links].position = b;
            if (p + 1 < Count) passScratch_[q][static_cast<std::size_t>(links)] = b;
        }
    };
    const int steps = links + kPassLag * (Count - 1);
    for (int step = 0; step < steps; ++step) {
        // Passes in order; within a step they touch different nodes.
        [&]<int... P>(std::integer_sequence<int, P...>) {
            (
                [&] {
                    const int j = step - kPassLag * P;
                    if (j >= 0 && j < links) link(P, j);
                }(),
                ...);
        }(std::make_integer_sequence<int, Count>{});
    }
}

std::array<double, RopeSimulation::kInterleavedPasses> RopeSimulation::solveInterleavedPasses(int count,
                                                                                            const RigidPass& pass) {
    for (int p = 0; p + 1 < count; ++p) passScratch_[static_cast<std::size_t>(p)].resize(points_.size());
    std::array<double, kInterleavedPasses> errors{};
    switch (count) {
    case 2: interleave<2>(errors, pass); break;
    case 3: interleave<3>(errors, pass); break;
    default: interleave<kInterleavedPasses>(errors, pass); break;
    }
    return errors;
}

void RopeSimulation::solveConstraints() {
    const int limit = configuration_.constraintIterations;
    const double tolerance = configuration_.convergenceTolerance;
    const bool interleaved = canSolveInPasses();
    // Nothing it reads changes within the step: made once, not once a pass.
    const RigidPass pass(*this, ropePhysics_ != RopePhysics::elastic);
    double error = std::numeric_limits<double>::infinity();
    int iteration = 0;
    while (iteration < limit && error >= tolerance) {
        const int count = interleaved ? std::min(kInterleavedPasses, limit - iteration) : 1;
        if (count < 2) {
            const double links = solveDistanceConstraints(pass);
            const double charms = separateCharms();
            error = std::max(links, charms);
            ++iteration;
            continue;
        }
        const auto errors = solveInterleavedPasses(count, pass);
        bool undone = false;
        for (int p = 0; p + 1 < count; ++p) {
            const auto& after = passScratch_[static_cast<std::size_t>(p)];
            ++iteration;
            if (!charmsApartAt(after)) {
                // The separation acts after this pass: go on from here one iteration at a time.
                restorePositions(after);
                error = std::max(errors[static_cast<std::size_t>(p)], separateCharms());
                undone = true;
                break;
            }
            error = errors[static_cast<std::size_t>(p)];
            if (!(error >= tolerance)) {
                restorePositions(after);
                undone = true;
                break;
            }
        }
        if (undone) continue;
        error = std::max(errors[static_cast<std::size_t>(count) - 1], separateCharms());
        ++iteration;
    }
}

} // namespace tovrel
