#pragma once

#include "Models/CharmID.h"

#include <vector>

namespace tovrel {

// Timing of the reel-out introduction and its web. Times are seconds since the start.
namespace IntroTable {

// One of the two charms that open with the introduction: built-in kinds 17 and 22. Custom
// charms never are.
bool isEntranceCharm(const CharmID& charm);
// The introduction plays when it is enabled, motion is not reduced and an entrance charm hangs.
bool plays(bool enabled, const std::vector<CharmID>& charms, bool reducesMotion);

// Link length factor: gathered at 0.03, paid out past full length to 1.06, settled at 1 by 1.2 s.
double reel(double time);
// Web growth, 0 … 1, full at 0.15 s.
double bloomGrowth(double time);
// The web's half-width for the bottom charm's radius, points.
double webSpread(double charmRadius);

// The introduction's length; it ends on the first step that reaches it.
inline constexpr double duration = 1.45;

} // namespace IntroTable

} // namespace tovrel
