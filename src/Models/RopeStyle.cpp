/*
 * Holds the rope styles' names, summaries, chain flags and physics in one constant table. The
 * public functions all go through one lookup that uses the enum's case number as the index, so the
 * row order must match the enum's order.
 */
#include "Models/RopeStyle.h"

namespace tovrel {

namespace {
struct StyleRow {
    std::string_view displayName;
    std::string_view summary;
    bool isChain;
    // Filled in the profile's field order. Leather's damping of 0.9955 loses 0.45% of the velocity
    // per step, against 0.1% for Thread.
    RopePhysicsProfile physics;
};

// In case order.
constexpr StyleRow kStyles[] = {
    {"Thread", "Twisted gold. The cord Tovrel has always used \u2014 light, quick, and quiet.", false,
     {1.0, 0.999, 1.02, 256, 256, 1.0}},
    {"Leather", "A flat braid. Stiffer than thread, and settles a little sooner.", false,
     {1.08, 0.9955, 1.006, 288, 288, 1.05}},
    {"Gold Chain", "Linked gold. The heaviest of the five, and the slowest to swing.", true,
     {0.72, 0.9992, 1.004, 320, 320, 1.4}},
    {"Silver Chain", "Linked silver. A chain's weight with a little more life in it.", true,
     {0.84, 0.9988, 1.005, 320, 320, 1.25}},
    {"Neon", "A lit filament. The lightest cord and the most responsive.", false,
     {1.22, 0.9997, 1.03, 224, 224, 0.78}},
    {"Spider Thread", "Spun silk. The thinnest cord of all, and stronger than anything its weight.", false,
     {1.16, 0.9996, 1.004, 336, 336, 0.8}},
    {"Midnight Cord", "A dark braid. Heavy, quiet, and slow to give a swing up.", false,
     {0.78, 0.9986, 1.007, 304, 304, 1.32}},
    {"Temple Thread", "Twisted cotton in saffron and vermilion. Soft, and it has some give.", false,
     {1.04, 0.9982, 1.026, 232, 232, 0.92}},
    {"Silver Cord", "Woven silver. A chain's shine with a cord's quickness.", false,
     {0.94, 0.999, 1.009, 272, 272, 1.08}},
};
// Stops the build when a style is added without a row, which would otherwise be read past the
// table's end. Swapped rows still compile, so check the order by hand.
static_assert(std::size(kStyles) == caseCount<RopeStyle>());

const StyleRow& row(RopeStyle style) { return kStyles[caseNumber(style)]; }
} // namespace

std::string_view displayName(RopeStyle style) { return row(style).displayName; }
std::string_view summary(RopeStyle style) { return row(style).summary; }
bool isChain(RopeStyle style) { return row(style).isChain; }
const RopePhysicsProfile& physics(RopeStyle style) { return row(style).physics; }

} // namespace tovrel
