/*
 * Holds exactly one Library destination in a variant; factories build it and the accessors tell
 * which kind it is.
 */
#pragma once

#include "Models/CharmCollection.h"
#include "Models/CharmID.h"

#include <variant>

namespace tovrel {

// A destination inside the Library that it has not followed yet.
struct LibraryRoute {
    // Carries no data, but needs its own equality because the route's defaulted comparison
    // compares the variant's alternatives.
    struct Everything {
        friend bool operator==(const Everything&, const Everything&) = default;
    };
    std::variant<CharmCollection, CharmID, Everything> target;

    static LibraryRoute collection(CharmCollection collection) { return {collection}; }
    static LibraryRoute charm(CharmID id) { return {std::move(id)}; }
    static LibraryRoute everything() { return {Everything{}}; }

    // Null when the target is of another kind; otherwise it points into this route and must not
    // outlive it.
    const CharmCollection* collectionTarget() const { return std::get_if<CharmCollection>(&target); }
    const CharmID* charmTarget() const { return std::get_if<CharmID>(&target); }
    bool isEverything() const { return std::holds_alternative<Everything>(target); }

    friend bool operator==(const LibraryRoute&, const LibraryRoute&) = default;
};

} // namespace tovrel
