#pragma once

#include "Models/RopeSnapshot.h"
#include "Physics/RopeCurve.h"
#include "Utilities/Geometry.h"

#include <optional>
#include <vector>

namespace tovrel {

// How the cord is drawn between charms: stretches from the anchor (or from where the cord leaves
// the charm above) easing into each charm's hook or knot, and the beads moved onto them.
namespace CordRouting {

// Where the cord leaves a charm.
struct Exit {
    Point point;
    double direction = 0; // radians
    Point center;         // the charm's drawn centre
    double radius = 0;    // its drawn radius

    friend bool operator==(const Exit&, const Exit&) = default;
};

// One routed stretch of cord into a charm.
struct CordStretch {
    int slot = 0;
    double start = 0;          // arc length on the cord curve where the stretch starts
    std::vector<Point> points; // top to bottom
    std::optional<int> threaded; // leading points that form the visible approach

    friend bool operator==(const CordStretch&, const CordStretch&) = default;
};

// Where the cord meets a charm, in charm radii (the front charm's own answers).
struct CharmGeometry {
    double cordInset = 0;
    std::optional<double> ropeMeetsInset;
    std::optional<double> ropeMeetsDepth;
    std::optional<Point> ropeLeavesOffset; // a vector in the picture's own axes

    friend bool operator==(const CharmGeometry&, const CharmGeometry&) = default;
};

// Where a charm layer is drawn: centre, radius, rotation (0 upright).
struct Hang {
    Point center;
    double radius = 0;
    double rotation = 0;

    friend bool operator==(const Hang&, const Hang&) = default;
};

// The rope end and arrival direction of a hooked charm's connector.
struct ConnectorEnd {
    Point ropeEnd;
    double ropeDirection = 0; // radians

    friend bool operator==(const ConnectorEnd&, const ConnectorEnd&) = default;
};

// What the routing knows of one slot.
struct SlotRoute {
    bool hasLayers = false;
    bool bringsOwnCord = false;          // hangs by its own cord, or is part of a picture charm
    std::optional<CharmGeometry> front;  // the front layer's charm; none without layers
    std::optional<ConnectorEnd> connector;
    std::optional<Hang> hang;            // the front layer's hang at canvas height 0
};

// A polyline with running lengths.
struct PolylineWalk {
    std::vector<Point> points;
    std::vector<double> run;

    explicit PolylineWalk(std::vector<Point> points);
    double length() const { return run.empty() ? 0.0 : run.back(); }
    Point point(double d) const;
    struct Location {
        std::size_t index; // segment from index − 1 to index
        double fraction;
    };
    Location locate(double d) const;
};

// max(10 × cord width, 1.4 × radius): the cord spent bending into a charm.
double blendLength(double radius, double cordWidth);
// 20 points of a cubic from `start` leaving at one angle to `end` arriving at another; the start
// is not among them. Points closer than 0.5 give the end alone.
std::vector<Point> blend(Point start, double leaving, Point end, double arriving);

std::optional<Exit> exit(const SlotRoute& slot);
double attachmentInset(const CharmPlacement& placement, const std::optional<CharmGeometry>& front);
std::optional<Point> cordReach(const CharmPlacement& placement, const std::optional<CharmGeometry>& front);

struct Start {
    double arc = 0;
    std::optional<Exit> above;
};
struct Into {
    Point end;
    double arriving = 0;
};
std::vector<Point> eased(Start from, double to, const RopeCurve& curve, const CharmPlacement& charm, Into into,
                         double cordWidth);

// Empty with fewer than 2 curve samples. Placements beyond `slots` bring no stretch.
std::vector<CordStretch> cordStretches(const RopeCurve& curve, const std::vector<CharmPlacement>& charms,
                                       const std::vector<SlotRoute>& slots, double cordWidth);

// The subpaths to draw, one per stretch of at least 2 points, with the arc each starts at.
struct PathAndStarts {
    std::vector<std::vector<Point>> subpaths;
    std::vector<double> starts;
};
PathAndStarts ropePathAndStarts(const RopeSnapshot& snapshot, const RopeCurve& curve,
                                const std::vector<CordStretch>& stretches);

std::vector<BeadPlacement> beadPlacements(const std::vector<BeadPlacement>& beads,
                                          const std::vector<CordStretch>& stretches);

} // namespace CordRouting

} // namespace tovrel
