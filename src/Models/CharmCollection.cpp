/*
 * Keeps the names, texts, default rope and member charms of the built-in collections in one table
 * and answers lookups from it. A collection's case number is the row index, so rows must stand in
 * enum order. The member lists and the long display names are derived from the table once, on
 * first use, and then kept, which lets the functions return spans and views instead of copies. The
 * reverse lookup, from a charm to its collection, walks those same lists.
 */
#include "Models/CharmCollection.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tovrel {
namespace {

struct CollectionRow {
    std::string_view chipName;
    std::string_view summary;
    RopeStyle defaultRope;
    // Order matters here: coverCharms takes the first three, and charms hands the list out as it
    // stands. Kinds 17 to 160 each appear in exactly one row.
    std::vector<std::uint8_t> members; // case numbers, in the collection's order
};

const std::array<CollectionRow, caseCount<CharmCollection>()>& rows() {
    // Living inside a function, the table is built on first call, so the other statics here can
    // use it whatever order they are initialised in.
    static const std::array<CollectionRow, caseCount<CharmCollection>()> table{{
        {"Web Weavers",
         "Spiders and the silky worlds they spin.",
         RopeStyle::spiderThread,
         {17, 22, 18, 19, 20, 21, 70, 71, 72, 73, 74}}, // 0 webWeavers
        {"Night Owls",
         "Wise little owls for the quiet hours of the night.",
         RopeStyle::midnightCord,
         {23, 24, 25, 26, 27}}, // 1 nightOwls
        {"Spirituality",
         "Sacred symbols and guardian figures from many faiths.",
         RopeStyle::templeThread,
         {28, 29, 30, 31, 32, 82, 83, 85, 84, 86, 87, 88, 89, 90, 91, 92, 93}}, // 2 tamilSpiritual
        {"Botanical",
         "Flowers and leaves from the garden and the forest.",
         RopeStyle::silverCord,
         {33, 34, 35, 36, 37, 38, 39}}, // 3 botanical
        {"Football Legends",
         "Icons of world football.",
         RopeStyle::goldChain,
         {40, 41, 42, 43, 44, 77, 78, 81, 79, 80}}, // 4 footballLegends
        {"Music Legends",
         "Artists who shaped modern music.",
         RopeStyle::silverChain,
         {45, 46, 47, 48, 49, 50}}, // 5 musicLegends
        {"Garden Bugs",
         "The small crawlers and fliers of a summer garden.",
         RopeStyle::thread,
         {51, 52, 53, 54, 55, 56}}, // 6 gardenBugs
        {"Trail",
         "Gear and keepsakes for the path outdoors.",
         RopeStyle::leather,
         {57, 58, 59, 60, 61, 62, 63}}, // 7 trail
        {"Arcade",
         "Pixel creatures and coin-op classics.",
         RopeStyle::neon,
         {64, 65, 66, 67, 68, 69, 75, 76}}, // 8 arcade
        {"Woodland",
         "Forest animals and finds from the woodland floor.",
         RopeStyle::leather,
         {94, 95, 96, 97, 98, 99, 100, 101}}, // 9 woodland
        {"Treasure",
         "Crowns, keys, gems and gold from the treasure chest.",
         RopeStyle::goldChain,
         {102, 103, 104, 105, 106, 107, 108, 109}}, // 10 treasure
        {"Cosmos",
         "Planets, stars and travellers of outer space.",
         RopeStyle::neon,
         {110, 111, 112, 113, 114, 115, 116, 117, 118}}, // 11 cosmos
        {"Bakery",
         "Sweet and savoury treats fresh from the oven.",
         RopeStyle::leather,
         {119, 120, 121, 122, 123, 124, 125, 126}}, // 12 bakery
        {"Ocean Friends",
         "Friendly creatures and finds from the sea.",
         RopeStyle::thread,
         {127, 128, 129, 130, 131, 132, 133, 134}}, // 13 oceanFriends
        {"Midnight Hollow",
         "Bats, pumpkins, ravens and potions for spooky nights.",
         RopeStyle::midnightCord,
         {135, 136, 137, 138, 139, 140, 141, 142}}, // 14 midnightHollow
        {"Retro Tech",
         "Gadgets from the days of tapes, dials and disks.",
         RopeStyle::silverChain,
         {143, 144, 145, 146, 147, 148, 149, 150}}, // 15 retroTech
        {"Snow and Frost",
         "Crisp winter charms of snow and ice.",
         RopeStyle::silverCord,
         {151, 152, 153, 154, 155, 156, 157, 158, 159, 160}}, // 16 snowAndFrost
    }};
    return table;
}

const CollectionRow& row(CharmCollection collection) {
    return rows()[caseNumber(collection)];
}

} // namespace

// The span refers to a static list that is never changed after it is built, so callers may hold on
// to it.
std::span<const CharmKind> charms(CharmCollection collection) {
    static const auto members = [] {
        std::array<std::vector<CharmKind>, caseCount<CharmCollection>()> lists;
        for (std::size_t i = 0; i < lists.size(); ++i) {
            // The numbers are cast without a check, so each must be a real CharmKind case; a wrong
            // but valid number would silently put another charm in the collection.
            for (std::uint8_t number : rows()[i].members)
                lists[i].push_back(static_cast<CharmKind>(number));
        }
        return lists;
    }();
    return members[caseNumber(collection)];
}

std::string_view chipName(CharmCollection collection) {
    return row(collection).chipName;
}

std::string_view displayName(CharmCollection collection) {
    // The joined strings need a lasting owner because the function returns a view; a string built
    // on each call would be gone before the caller read it. Row 0 gives "Web Weavers Collection".
    static const auto names = [] {
        std::array<std::string, caseCount<CharmCollection>()> list;
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i] = std::string(rows()[i].chipName) + " Collection";
        return list;
    }();
    return names[caseNumber(collection)];
}

std::string_view summary(CharmCollection collection) {
    return row(collection).summary;
}

RopeStyle defaultRope(CharmCollection collection) {
    return row(collection).defaultRope;
}

std::array<CharmKind, 3> coverCharms(CharmCollection collection) {
    // The spirituality card shows its three most widely recognised symbols.
    if (collection == CharmCollection::tamilSpiritual)
        return {CharmKind::omSymbol, CharmKind::cross, CharmKind::crescentAndStar};
    // Reads three entries without checking the length, so a collection needs at least three
    // members. The shortest row, nightOwls, has five. For webWeavers the result is kinds 17, 22
    // and 18.
    const auto list = charms(collection);
    return {list[0], list[1], list[2]};
}

std::optional<CharmCollection> containing(CharmKind kind) {
    // A linear search through the collections in case order. Kind 85 is found in the third list
    // and gives tamilSpiritual; kind 16 is in no list and gives nothing.
    for (CharmCollection collection : allCases<CharmCollection>()) {
        const auto list = charms(collection);
        if (std::find(list.begin(), list.end(), kind) != list.end()) return collection;
    }
    return std::nullopt;
}

std::optional<CharmCollection> containing(const CharmID& id) {
    // A custom charm has no kind, so it falls through to the empty result.
    if (auto kind = id.kind()) return containing(*kind);
    return std::nullopt;
}

} // namespace tovrel
