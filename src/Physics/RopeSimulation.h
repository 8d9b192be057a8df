#pragma once

#include "Models/CharmBead.h"
#include "Models/CharmMetrics.h"
#include "Models/RopeMotion.h"
#include "Models/RopePhysics.h"
#include "Models/RopeSnapshot.h"
#include "Models/RopeStyle.h"
#include "Models/RopeTimeProfile.h"
#include "Models/WebBloom.h"
#include "Physics/CharmContacts.h"
#include "Physics/CharmStackLayout.h"
#include "Physics/RopeBead.h"
#include "Physics/RopeConfiguration.h"
#include "Physics/RopeCurve.h"
#include "Physics/RopePoint.h"
#include "Utilities/Geometry.h"

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace tovrel {

// The rope: point masses hanging from an anchor, advanced by position-based (Verlet)
// integration in fixed steps, with charms at their attachment nodes, beads sliding on the
// cord, pointer dragging, an introduction, and sleep when everything is still.
// Confined to the main thread. Never throws; positions stay finite whatever it is handed.
//
// Members are split by concern over RopeSimulation.cpp (state, lifecycle, loop),
// RopeSimulationConstraints.cpp, RopeSimulationCharms.cpp, RopeSimulationSnapshot.cpp,
// RopeSimulationBeads.cpp, RopeSimulationDrag.cpp and RopeSimulationIntro.cpp.
class RopeSimulation {
public:
    using Slot = CharmStackLayout::Slot;

    // A closed range of arc length along the cord.
    struct ArcRange {
        double lower = 0;
        double upper = 0;
        friend bool operator==(const ArcRange&, const ArcRange&) = default;
    };
    // A closed range of node indices.
    struct NodeRange {
        int lower = 0;
        int upper = 0;
        friend bool operator==(const NodeRange&, const NodeRange&) = default;
    };

    explicit RopeSimulation(const RopeConfiguration& configuration = RopeConfiguration::standard(),
                            Point anchor = {}, const CharmMetrics& charmMetrics = CharmMetrics::standard(),
                            const std::optional<std::vector<CharmMetrics>>& charmStack = std::nullopt,
                            RopeStyle style = RopeStyle::thread,
                            RopeTimeProfile timeProfile = RopeTimeProfile::afternoon);

    // Called when the rope wakes from sleep; may run a whole tick synchronously, so every
    // mutator wakes as its last statement.
    std::function<void()> onWake;

    // --- Lifecycle and loop
    void resize(Size size);
    void start();
    void stop();
    void reset();
    void resetToHanging();
    void wake();
    // Runs the fixed steps owed for a frame of `deltaTime` seconds.
    void step(double deltaTime);
    // Gives a movable node a velocity (points per second) and wakes the rope.
    void applyImpulse(Point velocity, int index);
    void setInverseMass(double value, int index);

    // --- Setters; each does nothing when the value is unchanged
    void setTimeProfile(RopeTimeProfile profile);
    void setMotion(RopeMotion motion);
    void setStyle(RopeStyle style);
    void setRopeLength(double length, std::optional<double> canvas, Size size);
    void setCharmSize(double size, Size canvas);
    void setRopePhysics(RopePhysics physics);
    // Rest speed until the next resize rebuilds the configuration, points per second.
    void setRestSpeed(double speed) { configuration_.restSpeed = speed; }
    // Takes the charm-size factor for the next resize, without resizing now.
    void assignCharmSize(double size) {
        if (std::isfinite(size)) charmSize_ = size;
    }
    // The measures of the hung charms, top to bottom; at most four are kept.
    void setCharmStack(const std::vector<CharmMetrics>& metrics);
    void setCharmMetrics(const CharmMetrics& metrics);
    // One bead list per charm, top to bottom; only the top charm carries beads.
    void setBeads(const std::vector<std::vector<CharmBead>>& lists);
    void refreshLayout();
    // The overlay removes the web when no entrance charm is shown any more.
    void setHasWeb(bool hasWeb) { hasWeb_ = hasWeb; }

    // --- State
    const std::vector<RopePoint>& points() const { return points_; }
    Point anchor() const { return anchor_; }
    const RopeConfiguration& configuration() const { return configuration_; }
    RopeStyle style() const { return style_; }
    RopeTimeProfile timeProfile() const { return timeProfile_; }
    RopeMotion motion() const { return motion_; }
    const CharmContacts& contacts() const { return contacts_; }
    double ropeLength() const { return ropeLength_; }
    std::optional<double> canvasRopeLength() const { return canvasRopeLength_; }
    double charmSize() const { return charmSize_; }
    const std::vector<CharmMetrics>& charmStack() const { return charmStack_; }
    // The bottom charm's measures.
    const CharmMetrics& charmMetrics() const;
    const CharmStackLayout& charmLayout() const { return charmLayout_; }
    const std::vector<RopeBead>& beads() const { return beads_; }
    Point cordEnd() const { return cordEnd_; }
    double cordLength() const { return cordLength_; }
    const std::vector<double>& charmOrientations() const { return charmOrientations_; }
    const std::vector<ArcRange>& charmSpans() const { return charmSpans_; }
    bool isRunning() const { return isRunning_; }
    int lastStepCount() const { return lastStepCount_; }
    bool isSleeping() const { return isSleeping_; }
    std::optional<double> introElapsed() const { return introElapsed_; }
    bool hasWeb() const { return hasWeb_; }
    double reelFraction() const { return reelFraction_; }
    double liftReel() const { return liftReel_; }
    std::optional<int> liftNode() const { return liftNode_; }
    const std::vector<bool>& liftLinks() const { return liftLinks_; }
    RopePhysics ropePhysics() const { return ropePhysics_; }
    // Consecutive fixed steps in which nothing moved faster than the rest speed.
    int stillSteps() const { return stillSteps_; }
    double accumulator() const { return accumulator_; }
    Point dragTarget() const { return dragTarget_; }
    Point dragVelocity() const { return dragVelocity_; }
    const std::vector<std::vector<CharmBead>>& beadDescriptions() const { return beadDescriptions_; }
    const RopeCurve& curve() const { return curve_; }

    // --- Links and stretch
    // Longest link over its rest length after the clamp.
    double stretchCeiling() const;
    // The node range held straight by a charm's body, or none.
    std::optional<NodeRange> heldSpan(const Slot& slot) const;
    // One solver pass over all links and held spans; the largest node displacement, points.
    double solveDistanceConstraints();
    double solveHeldSpans(double restLength);
    // A rigid two-sided link; the larger displacement it made.
    double solveLink(int a, int b, double restLength);
    void beginElasticStep();
    void enforceMaximumStretch();
    // 0 for the node held by the pointer, else the node's inverse mass.
    double effectiveInverseMass(int index) const;

    // --- Charm contacts
    void noteContact(int first, int second, int count, double depth);
    std::vector<CharmCollision> takeCollisions() { return contacts_.take(); }

    // --- Snapshot and orientation
    RopeSnapshot snapshot() const;
    std::vector<CharmPlacement> charmPlacements() const;
    Point drawnCenter(const Slot& slot) const;
    double measuredMaximumStretch() const;
    // The last node's position, or (0, 0) without nodes.
    Point charmCenter() const;
    double settledOrientation(double angle, const Slot& slot, int index) const;
    // The signed turn from one angle to another, in −π … π.
    static double shortestTurn(double from, double to);

    // --- Cord and beads
    void refreshCord();
    void advanceBeads(double timeStep);
    void rebuildBeads(bool preservingMotion);
    void applyMasses();
    double knotArc(int charm) const;
    Point position(int node) const;
    double beadSqueeze(int charm, double radius, const Slot& slot) const;
    static double beadClearance(double radius);
    double effectiveMass(const Slot& slot) const;

    // --- Pointer
    bool isDragging() const { return dragIndex_.has_value(); }
    std::optional<int> dragIndex() const { return dragIndex_; }
    // The charm slot whose node lies within its radius + 10 of the point; the nearest wins.
    std::optional<Slot> charm(Point at) const;
    bool beginDrag(Point at);
    void updateDrag(Point to, Point velocity);
    void endDrag();
    std::optional<int> draggedCharmSlot() const;
    Point reachableTarget(Point target) const;
    double heldReach() const;
    double restLength(int link) const;
    double liftClearance(int node) const;
    // Pushes charms away from a fast approaching pointer; true when any was pushed.
    bool repel(Point from, Point velocity);

    // --- Introduction
    void beginIntro();
    void advanceIntro(double timeStep);
    std::optional<WebBloom> webBloom() const;

private:
    friend class RopeSimulationTestAccess;

    void rebuildChain(double angle);
    void layOutGathered();
    void advance(double timeStep);
    void enforceAnchor();
    void integrate(double timeStep);
    void noteStillness();
    void retune();
    double startAngle() const;
    bool impulse(Point velocity, int index);
    bool movesFasterThan(double threshold) const;

    struct RigidPass;
    static constexpr int kInterleavedPasses = 4;
    void solveConstraints();
    // Each with what the step's passes read, made once per step.
    double solveDistanceConstraints(const RigidPass& pass);
    std::array<double, kInterleavedPasses> solveInterleavedPasses(int count, const RigidPass& pass);
    template <int Count> void interleave(std::array<double, kInterleavedPasses>& errors, const RigidPass& pass);
    bool canSolveInPasses() const;
    bool charmsApartAt(const std::vector<Point>& positions) const;
    void restorePositions(const std::vector<Point>& positions);

    const std::vector<bool>& heldLinks();
    double solveElasticLink(int link, double restLength, double timeStep);
    // One pass of the stretch clamp down the rope, over the limits and weights its set-up read;
    // true when it moved a node.
    bool clampPass();
    // `holdingCharms`: the charms' nodes stay put unless the cord cannot reach them.
    void limitStretchExactly(bool holdingCharms);

    // `noting`: a contact counts towards this step's collisions (only inside the solver).
    // `heldYields`: a charm held by the pointer is pushed as well, by its own mass.
    double separateCharms(bool noting = true, bool heldYields = false);
    double separate(int a, int b, double minimum, bool heldYields = false);

    void separateBeads();
    double beadCeiling(int bead) const;
    double beadFloor(int bead) const;

    void driveDraggedPoint(double timeStep);
    void updateLift(double timeStep);
    void clearLift();

    std::vector<RopePoint> points_;
    Point anchor_;
    RopeConfiguration configuration_;
    RopeStyle style_;
    RopeTimeProfile timeProfile_;
    RopeMotion motion_ = RopeMotion::full;
    CharmContacts contacts_;
    double ropeLength_ = 1;
    std::optional<double> canvasRopeLength_;
    double charmSize_ = 1;
    std::vector<CharmMetrics> charmStack_;
    CharmStackLayout charmLayout_;
    std::vector<RopeBead> beads_;
    Point cordEnd_;
    double cordLength_ = 0;
    std::vector<double> charmOrientations_;
    std::vector<double> previousOrientations_;
    std::vector<ArcRange> charmSpans_;
    bool isRunning_ = false;
    int lastStepCount_ = 0;
    bool isSleeping_ = false;
    std::optional<double> introElapsed_;
    bool hasWeb_ = false;
    double reelFraction_ = 1;
    double liftReel_ = 1;
    std::optional<int> liftNode_;
    std::vector<bool> liftLinks_;
    RopePhysics ropePhysics_ = RopePhysics::standard;
    std::vector<double> elasticLambdas_;
    std::vector<double> elasticSag_;
    int stillSteps_ = 0;
    double accumulator_ = 0;
    std::optional<int> dragIndex_;
    Point dragTarget_;
    Point dragVelocity_;
    std::vector<std::vector<CharmBead>> beadDescriptions_;
    RopeCurve curve_;
    std::vector<bool> heldScratch_; // reused by every pass that needs the held links
    std::vector<double> clampLimits_, clampFloors_, clampWeights_; // the stretch clamp's, per link and node
    std::vector<double> restScratch_, gainScratch_; // the rigid passes' rest lengths and gains while the rope is lifted
    std::array<std::vector<Point>, kInterleavedPasses> passScratch_; // nodes after each interleaved pass
    double layoutAngle_ = 0; // angle of the last chain built
    bool stepped_ = false;   // a step has moved the nodes since the chain was built
    bool cordStale_ = false; // steps moved the nodes since the cord was last refreshed
    int clampPasses_ = 0;           // passes the last stretch clamp took; all of them when it ran out
};

} // namespace tovrel
