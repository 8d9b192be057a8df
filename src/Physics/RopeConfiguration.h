#pragma once

#include "Models/RopeMotion.h"
#include "Models/RopeStyle.h"
#include "Models/RopeTimeProfile.h"
#include "Utilities/Geometry.h"

#include <optional>
#include <vector>

namespace tovrel {

// The simulation's tuning record. The simulation never reads settings: it is handed one of these.
struct RopeConfiguration {
    int segmentCount = 20;                     // links; the rope has segmentCount + 1 nodes
    double segmentLength = 11;                 // rest length of one link, points
    double gravity = 2000;                     // downward acceleration, points per second squared
    double damping = 0.999;                    // fraction of a node's velocity kept per fixed step
    int constraintIterations = 256;            // most solver iterations per fixed step
    int stretchPasses = 256;                   // most passes of the stretch clamp per fixed step
    double convergenceTolerance = 0.05;        // solver stops below this largest correction, points
    double maxStretchRatio = 1.02;             // longest link after the clamp, fraction of rest length
    double fixedTimeStep = 1.0 / 240.0;        // length of one simulation step, seconds
    double maxFrameDuration = 0.1;             // cap on the time owed to the simulation, seconds
    double maximumSpeed = 6000;                // node speed limit and throw cap, points per second
    double maximumReachRatio = 0.98;           // dragged node's reach, fraction of its distance along the rope
    double restSpeed = 4;                      // below this a node or bead is still, points per second
    int framesBeforeSleep = 60;                // still frames of the 60 Hz reference rate before the rope sleeps
    double initialAngle = 0.38;                // swing of a freshly built chain, radians
    double throwScale = 1;                     // multiplies the pointer velocity recorded while dragging
    double charmUnit = 0;                      // length unit of charm radii, points; 0 = the total length
    double charmSizeScale = 1;                 // the charm-size setting
    double slackBelow = 0;                     // free canvas height below the rope's end, points; 0 = derive
    double anchorHeight = 0;                   // anchor below the canvas top, points; 0 = 1 % of the height

    friend bool operator==(const RopeConfiguration&, const RopeConfiguration&) = default;

    // The shared default, built once.
    static const RopeConfiguration& standard();

    int pointCount() const { return segmentCount + 1; }
    Point anchor(Size size) const;
    double totalLength() const { return segmentCount * segmentLength; }
    double charmReference() const { return charmUnit > 0 ? charmUnit : totalLength(); }
    double charmHeadroom() const;
    // Consecutive still fixed steps before the rope sleeps: `framesBeforeSleep` frames of the
    // 60 Hz reference rate in simulated time, so the caller's frame rate does not matter.
    int stepsBeforeSleep() const;

    // A copy tuned for a style, time of day and motion. Tuned fields derive from the standard
    // and the tables, so tunings never compound.
    RopeConfiguration applying(RopeStyle style, RopeTimeProfile profile, RopeMotion motion) const;

    // A configuration for a canvas, tuned like `applying`.
    static RopeConfiguration fitted(Size size, RopeStyle style, RopeTimeProfile profile, double charmSize,
                                    double ropeLength, std::optional<double> canvasRopeLength, RopeMotion motion);

    // Layout rules shared with the overlay, which sizes its canvas with them.
    struct Layout {
        // The charm's share of the canvas scale at charm size 1, beside 0.69 for the rope and
        // 0.01 above the anchor; computed as written (0.30000000000000004).
        static constexpr double tailFraction = 1.0 - 0.69 - 0.01;

        static double canvasScale(double charmSize, double ropeLength);
        // The middle of the top edge, 1 % of the height down.
        static Point anchor(Size size);
        // Node indices of the charms, top to bottom; the last is the rope's end.
        static std::vector<int> attachments(int charmCount, int segmentCount);
        // 1.0 for one charm, 0.92 for two, 0.82 for three or more.
        static double charmScale(int charmCount);
    };
};

} // namespace tovrel
