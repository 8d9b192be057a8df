#pragma once

#include "Models/Charms/CharmAnchors.h"

#include <optional>

namespace tovrel {

class SVGCharm;

// The anchor records measured from the artwork so far, one per kind for the whole process
// (a measurement that found nothing is kept too). Safe from any thread; the measuring runs
// outside the lock, so two first askers may both measure and the later store wins.
namespace MeasuredAnchors {

// The kind's record: from the cache, or measured now and kept. The kind alone is the key,
// so the first picture measured for a kind decides its record.
std::optional<CharmAnchors::Entry> entry(const SVGCharm& charm);

// Empties the cache, for tests.
void reset();

} // namespace MeasuredAnchors
} // namespace tovrel
