#pragma once

#include "Models/CharmID.h"

namespace tovrel {

struct AppSettings;

// Applies a charm choice to the settings and keeps the recent charms and the count of charms
// hung in step with it. Called inside one settings update, so all three are written together.
namespace Hanging {

// Moves the charm to the front of the recent charms (12 at most); counts one charm hung when
// `changed`.
void remember(const CharmID& charm, bool changed, AppSettings& settings);

// Puts the charm at a shown position (clamped into the shown range), keeping the place's size;
// counts it when that position held another charm.
void hang(const CharmID& charm, int position, AppSettings& settings);

// Hangs the charm at the bottom; counts it when the stack really grew.
void add(const CharmID& charm, AppSettings& settings);

} // namespace Hanging

} // namespace tovrel
