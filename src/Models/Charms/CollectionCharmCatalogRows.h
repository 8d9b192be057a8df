#pragma once

#include "Models/Charms/CollectionCharmCatalog.h"

#include <vector>

// The nine row groups of the catalogue, each a list built once. Concatenated in order 1…9
// they are the catalogue.
namespace tovrel::CollectionCharmCatalog::rows {

const std::vector<Entry>& group1(); // kinds 5–16, the talismans
const std::vector<Entry>& group2(); // kinds 17–39
const std::vector<Entry>& group3(); // kinds 40–50
const std::vector<Entry>& group4(); // kinds 51–69
const std::vector<Entry>& group5(); // kinds 70–93
const std::vector<Entry>& group6(); // kinds 94–101, 119–134
const std::vector<Entry>& group7(); // kinds 102–109, 135–142, 110–118
const std::vector<Entry>& group8(); // kinds 151–160, 143–150
const std::vector<Entry>& group9(); // kinds 0–4, the basic charms

} // namespace tovrel::CollectionCharmCatalog::rows
