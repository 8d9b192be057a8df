#pragma once

#include "Models/CharmID.h"
#include "Models/CharmKind.h"
#include "Models/RopeStyle.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace tovrel {

// The built-in collections, in the order of the Library's filter chips. Raw values are
// stored (the Library's routes); they never change.
enum class CharmCollection : std::uint8_t {
    webWeavers,      // 0
    nightOwls,       // 1
    tamilSpiritual,  // 2
    botanical,       // 3
    footballLegends, // 4
    musicLegends,    // 5
    gardenBugs,      // 6
    trail,           // 7
    arcade,          // 8
    woodland,        // 9
    treasure,        // 10
    cosmos,          // 11
    bakery,          // 12
    oceanFriends,    // 13
    midnightHollow,  // 14
    retroTech,       // 15
    snowAndFrost,    // 16
};

template <> struct EnumTraits<CharmCollection> {
    static constexpr std::array<std::string_view, 17> names{
        "webWeavers", "nightOwls",    "tamilSpiritual", "botanical", "footballLegends", "musicLegends",
        "gardenBugs", "trail",        "arcade",         "woodland",  "treasure",        "cosmos",
        "bakery",     "oceanFriends", "midnightHollow", "retroTech", "snowAndFrost"};
};

// The member kinds, in the collection's own order (not always ascending).
std::span<const CharmKind> charms(CharmCollection collection);

// The filter chip's label: the collection's name, one to three words.
std::string_view chipName(CharmCollection collection);

// The chip name followed by " Collection".
std::string_view displayName(CharmCollection collection);

// One sentence for the collection's card.
std::string_view summary(CharmCollection collection);

// The rope style adopted when one of its charms is hung on the shipped rope.
RopeStyle defaultRope(CharmCollection collection);

// The three kinds drawn on the collection's card.
std::array<CharmKind, 3> coverCharms(CharmCollection collection);

// The first collection, in case order, that holds the kind; none for kinds 0 to 16.
std::optional<CharmCollection> containing(CharmKind kind);

// The collection of a built-in identity's kind; none for a custom charm.
std::optional<CharmCollection> containing(const CharmID& id);

} // namespace tovrel
