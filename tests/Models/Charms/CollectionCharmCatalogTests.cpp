/*
 * Holds the built-in charm catalogue to its fixed data: the order of its 161 rows, the mass and
 * radius ranges of its groups, exact values for selected kinds, the palettes and the artwork
 * paths. The expected data is keyed by case number, and the helpers turn it into kind lists and
 * find rows by number. The last tests follow the rows onwards, first into the SVGCharm objects
 * built from them, then into the shared charms that BuiltInCharms hands out by kind.
 */
#include "Models/CharmCollection.h"
#include "Models/Charms/BuiltInCharms.h"
#include "Models/Charms/CollectionCharmCatalog.h"
#include "Models/Charms/SVGArtworkSource.h"
#include "Models/Charms/SVGCharm.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace tovrel;
using Entry = CollectionCharmCatalog::Entry;

namespace {

// Both ends are included, so span(5, 16) gives twelve kinds. A from above to gives an empty list.
std::vector<int> span(int from, int to) {
    std::vector<int> kinds;
    for (int k = from; k <= to; ++k)
        kinds.push_back(k);
    return kinds;
}

// Keeps the order of the parts without sorting, which the groups need because some list a later
// range of kinds before an earlier one.
std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One run of neighbouring catalogue rows, with its kinds in row order. The four limits are values
// that rows of the group actually reach, not loose bounds.
struct Group {
    std::vector<int> kinds;
    double minMass, maxMass, minRadius, maxRadius;
};

// The order of the groups and of the kinds inside them is the order of the catalogue, not that of
// the case numbers: kinds 0 to 4 come last and 151 to 160 precede 143 to 150. The sizes 12, 23,
// 11, 19, 24, 24, 25, 18 and 5 add up to 161. A moved row has to be moved here as well.
const std::vector<Group>& groups() {
    static const std::vector<Group> table{
        {span(5, 16), 2.35, 4.05, 0.145, 0.255},
        {span(17, 39), 2.65, 3.91, 0.1468, 0.1645},
        {span(40, 50), 2.62, 3.23, 0.1652, 0.1694},
        {span(51, 69), 2.24, 3.58, 0.1692, 0.1766},
        {span(70, 93), 2.70, 4.14, 0.1602, 0.1790},
        {join({span(94, 101), span(119, 134)}), 2.73, 3.64, 0.1607, 0.1661},
        {join({span(102, 109), span(135, 142), span(110, 118)}), 2.93, 3.76, 0.1618, 0.1675},
        {join({span(151, 160), span(143, 150)}), 3.90, 4.09, 0.1697, 0.1720},
        {span(0, 4), 2.20, 4.20, 0.14, 0.17},
    };
    return table;
}

// Finds a row by case number, whatever its place in the catalogue. The map is built once and lives
// until the program ends, so the returned reference stays valid. A number without a row makes at()
// throw, which fails the test.
const Entry& row(int kind) {
    static const auto byKind = [] {
        std::map<int, Entry> map;
        for (const Entry& e : CollectionCharmCatalog::entries())
            map.emplace(static_cast<int>(caseNumber(e.kind)), e);
        return map;
    }();
    return byKind.at(kind);
}

// Weighted brightness with the Rec. 709 factors, which add up to 1, applied to the components as
// stored. For kind 0 the primary (0.12, 0.2, 0.66) gives about 0.216 and the deep colour (0.03,
// 0.06, 0.24) about 0.067.
double luminance(const CharmColor& c) {
    return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue;
}

TEST(CollectionCharmCatalogTests, NineGroupsInCatalogueOrder) {
    const auto& entries = CollectionCharmCatalog::entries();
    ASSERT_EQ(entries.size(), 161u);
    std::vector<int> expected;
    for (const Group& g : groups())
        expected.insert(expected.end(), g.kinds.begin(), g.kinds.end());
    std::vector<int> actual;
    for (const Entry& e : entries)
        actual.push_back(static_cast<int>(caseNumber(e.kind)));
    EXPECT_EQ(actual, expected);
    // The set drops repeats, so a size of 161 means that no kind occurs twice, in the catalogue or
    // in the table above.
    std::set<int> unique(actual.begin(), actual.end());
    EXPECT_EQ(unique.size(), 161u) << "every kind exactly once";
    EXPECT_EQ(entries.front().kind, CharmKind::nazar);
    EXPECT_EQ(entries.back().kind, CharmKind::diamond);
}

TEST(CollectionCharmCatalogTests, GroupRangesAndTheirExactExtremes) {
    // Runs on through the whole catalogue and is not reset between groups: the first group takes
    // rows 0 to 11, and the second starts at row 12.
    std::size_t at = 0;
    const auto& entries = CollectionCharmCatalog::entries();
    for (std::size_t g = 0; g < groups().size(); ++g) {
        SCOPED_TRACE("group " + std::to_string(g + 1));
        const Group& group = groups()[g];
        // Starting values far outside the real ranges, so that the first row of the group replaces
        // them.
        double minMass = 1e9, maxMass = -1e9, minRadius = 1e9, maxRadius = -1e9;
        for (std::size_t i = 0; i < group.kinds.size(); ++i, ++at) {
            const Entry& e = entries[at];
            EXPECT_GE(e.mass, group.minMass) << rawValue(e.kind);
            EXPECT_LE(e.mass, group.maxMass) << rawValue(e.kind);
            EXPECT_GE(e.radiusRatio, group.minRadius) << rawValue(e.kind);
            EXPECT_LE(e.radiusRatio, group.maxRadius) << rawValue(e.kind);
            minMass = std::min(minMass, e.mass), maxMass = std::max(maxMass, e.mass);
            minRadius = std::min(minRadius, e.radiusRatio), maxRadius = std::max(maxRadius, e.radiusRatio);
        }
        // The range checks alone would still pass if the extreme row changed to a value inside the
        // range. Requiring the exact extremes catches that. Plain equality is right because the
        // values are stored constants, not results of arithmetic.
        EXPECT_EQ(minMass, group.minMass);
        EXPECT_EQ(maxMass, group.maxMass);
        EXPECT_EQ(minRadius, group.minRadius);
        EXPECT_EQ(maxRadius, group.maxRadius);
    }
}

// The rows the catalogue gives whole (kinds 0–16) and those of Spirituality, whose palettes are ours.
TEST(CollectionCharmCatalogTests, GivenRowsAreAsGiven) {
    using Palette = std::array<std::array<double, 3>, 4>;
    // A row of expected values. The palette is optional, and leaving it empty means the colours of
    // that kind are not compared.
    struct Given {
        int kind;
        double mass, radius;
        CharmSound sound;
        int beads;
        std::optional<Palette> palette;
    };
    using S = CharmSound;
    // Each palette lists primary, secondary, deep and light, in that order. Kinds 28 to 32 and 82
    // to 93 have an empty palette, so only their mass, radius, sound and bead count are held.
    const Given given[] = {
        {0, 2.6, 0.14, S::glass, 0,
         Palette{{{0.12, 0.2, 0.66}, {0.07, 0.12, 0.44}, {0.03, 0.06, 0.24}, {0.46, 0.58, 0.95}}}},
        {1, 4.2, 0.17, S::metal, 0,
         Palette{{{0.36, 0.38, 0.43}, {0.2, 0.22, 0.26}, {0.09, 0.1, 0.12}, {0.74, 0.77, 0.82}}}},
        {2, 2.2, 0.157, S::soft, 0,
         Palette{{{1, 0.78, 0.25}, {0.93, 0.58, 0.1}, {0.62, 0.35, 0.03}, {1, 0.93, 0.7}}}},
        {3, 2.9, 0.149, S::soft, 0,
         Palette{{{0.93, 0.7, 0.74}, {0.82, 0.51, 0.57}, {0.54, 0.29, 0.34}, {1, 0.9, 0.92}}}},
        {4, 3.4, 0.142, S::glass, 0,
         Palette{{{0.62, 0.88, 0.97}, {0.35, 0.68, 0.88}, {0.18, 0.42, 0.62}, {0.9, 0.98, 1}}}},
        {5, 2.75, 0.145, S::glass, 1,
         Palette{{{0.1, 0.22, 0.68}, {0.06, 0.12, 0.42}, {0.03, 0.06, 0.25}, {0.42, 0.58, 0.95}}}},
        {6, 3.05, 0.158, S::metal, 2,
         Palette{{{0.15, 0.24, 0.6}, {0.09, 0.14, 0.42}, {0.05, 0.08, 0.26}, {0.5, 0.62, 0.95}}}},
        {7, 2.85, 0.152, S::soft, 0,
         Palette{{{0.98, 0.84, 0.18}, {0.85, 0.62, 0.08}, {0.55, 0.38, 0.03}, {1, 0.96, 0.62}}}},
        {8, 4.05, 0.15, S::bell, 1,
         Palette{{{0.76, 0.45, 0.22}, {0.55, 0.3, 0.13}, {0.32, 0.17, 0.07}, {0.98, 0.78, 0.55}}}},
        {9, 3.25, 0.164, S::wood, 1,
         Palette{{{0.86, 0.14, 0.12}, {0.62, 0.08, 0.08}, {0.36, 0.04, 0.05}, {1, 0.55, 0.45}}}},
        {10, 2.45, 0.22, S::soft, 0,
         Palette{{{0.88, 0.14, 0.18}, {0.62, 0.08, 0.1}, {0.36, 0.04, 0.06}, {1, 0.62, 0.6}}}},
        {11, 3.65, 0.255, S::wood, 0,
         Palette{{{0.88, 0.12, 0.12}, {0.62, 0.06, 0.06}, {0.38, 0.03, 0.03}, {1, 0.5, 0.4}}}},
        {12, 3.45, 0.167, S::wood, 4,
         Palette{{{0.97, 0.95, 0.9}, {0.82, 0.78, 0.7}, {0.55, 0.5, 0.42}, {1, 1, 1}}}},
        {13, 3.85, 0.151, S::metal, 0,
         Palette{{{0.58, 0.6, 0.64}, {0.38, 0.4, 0.44}, {0.2, 0.21, 0.24}, {0.88, 0.9, 0.93}}}},
        {14, 3.15, 0.146, S::glass, 1,
         Palette{{{0.2, 0.74, 0.76}, {0.1, 0.5, 0.55}, {0.05, 0.3, 0.34}, {0.7, 0.95, 0.94}}}},
        {15, 2.35, 0.169, S::soft, 0,
         Palette{{{0.82, 0.64, 0.26}, {0.6, 0.44, 0.14}, {0.36, 0.26, 0.07}, {0.99, 0.9, 0.6}}}},
        {16, 2.52, 0.1686, S::wood, 0,
         Palette{{{0.62, 0.49, 0.32}, {0.38, 0.3, 0.2}, {0.07, 0.03, 0.01}, {0.84, 0.75, 0.63}}}},
        {28, 3.11, 0.162, S::metal, 1, {}},
        {29, 3.16, 0.1468, S::metal, 1, {}},
        {30, 2.97, 0.163, S::metal, 1, {}},
        {31, 3.61, 0.1635, S::wood, 1, {}},
        {32, 3.41, 0.1645, S::bell, 1, {}},
        {82, 3.77, 0.1677, S::wood, 0, {}},
        {83, 3.78, 0.1678, S::metal, 0, {}},
        {84, 3.79, 0.1679, S::metal, 0, {}},
        {85, 3.8, 0.1681, S::metal, 0, {}},
        {86, 3.81, 0.1682, S::metal, 0, {}},
        {87, 3.82, 0.1683, S::metal, 0, {}},
        {88, 3.83, 0.1685, S::metal, 0, {}},
        {89, 3.84, 0.1687, S::metal, 0, {}},
        {90, 3.86, 0.1689, S::metal, 0, {}},
        {91, 3.87, 0.1691, S::soft, 0, {}},
        {92, 3.88, 0.1693, S::soft, 0, {}},
        {93, 3.89, 0.1695, S::metal, 0, {}},
    };
    for (const Given& g : given) {
        SCOPED_TRACE("kind " + std::to_string(g.kind));
        const Entry& e = row(g.kind);
        EXPECT_EQ(e.mass, g.mass);
        EXPECT_EQ(e.radiusRatio, g.radius);
        EXPECT_EQ(e.sound, g.sound);
        EXPECT_EQ(e.beadCount, g.beads);
        if (!g.palette) continue;
        // Must be in the same order as the colours in the table, since the two are matched by
        // index.
        const CharmColor colours[] = {e.palette.primary, e.palette.secondary, e.palette.deep,
                                      e.palette.light};
        for (int c = 0; c < 4; ++c) {
            const auto& rgb = (*g.palette)[c];
            // The table holds no alpha, so the expected colour is made opaque here.
            EXPECT_EQ(colours[c], CharmColor(rgb[0], rgb[1], rgb[2], 1)) << "colour " << c;
        }
    }
    EXPECT_EQ(row(0).sourceFileName, "Bead.svg");
}

TEST(CollectionCharmCatalogTests, OverallRangesAndDistributions) {
    const auto& entries = CollectionCharmCatalog::entries();
    std::map<CharmSound, int> sounds;
    // Lists the kinds under each bead count, so a failure shows which kinds moved and not merely
    // how many.
    std::map<std::int64_t, std::vector<int>> beads;
    std::vector<int> cordDrawn, ownCord;
    for (const Entry& e : entries) {
        EXPECT_GE(e.mass, 2.2);
        EXPECT_LE(e.mass, 4.2);
        EXPECT_GE(e.radiusRatio, 0.14);
        EXPECT_LE(e.radiusRatio, 0.255);
        // The body run equals the bead count in each row, also where there are no beads and both
        // are 0.
        EXPECT_EQ(e.bodyRun, e.beadCount) << rawValue(e.kind);
        ++sounds[e.sound];
        beads[e.beadCount].push_back(static_cast<int>(caseNumber(e.kind)));
        if (e.cordDrawn) cordDrawn.push_back(static_cast<int>(caseNumber(e.kind)));
        if (e.hangsByOwnCord) ownCord.push_back(static_cast<int>(caseNumber(e.kind)));
    }
    // The whole list is compared, so this also fails when a second kind gets its cord drawn. The
    // same holds for the own cord below.
    EXPECT_EQ(cordDrawn, std::vector<int>{22});
    EXPECT_EQ(ownCord, std::vector<int>{70});
    std::vector<int> one = beads[1];
    // Sorted so that the expected list does not depend on the order of the catalogue.
    std::sort(one.begin(), one.end());
    EXPECT_EQ(one, (std::vector<int>{5, 8, 9, 14, 28, 29, 30, 31, 32}));
    EXPECT_EQ(beads[2], std::vector<int>{6});
    EXPECT_EQ(beads[4], std::vector<int>{12});
    EXPECT_EQ(beads[0].size(), 150u);
    // Indexing a map adds missing keys, so this count comes after the reads of 1, 2, 4 and 0.
    // Those four are known to be filled by then, so a size of four means that no row has three
    // beads or more than four. Together they hold 9 + 1 + 1 + 150 = 161 rows.
    EXPECT_EQ(beads.size(), 4u);

    EXPECT_EQ(row(22).mass, 3.01);
    EXPECT_EQ(row(22).radiusRatio, 0.1528);
    EXPECT_EQ(row(22).sound, CharmSound::soft);
    EXPECT_EQ(row(70).mass, 2.7);
    EXPECT_EQ(row(70).radiusRatio, 0.179);
    EXPECT_EQ(row(70).sound, CharmSound::soft);

    // The five counts add up to 161, so each row has one of these sounds. Changing the sound of
    // one charm alters two of the numbers.
    EXPECT_EQ(sounds[CharmSound::soft], 90);
    EXPECT_EQ(sounds[CharmSound::metal], 52);
    EXPECT_EQ(sounds[CharmSound::wood], 9);
    EXPECT_EQ(sounds[CharmSound::glass], 8);
    EXPECT_EQ(sounds[CharmSound::bell], 2);
}

TEST(CollectionCharmCatalogTests, PalettesAreOpaqueOrderedAndAllDiffer) {
    std::vector<CharmPalette> seen;
    // Kinds that break the finer order are collected and compared as a list at the end, so the one
    // accepted exception is named and a new one still fails.
    std::vector<CharmKind> outOfOrder;
    for (const Entry& e : CollectionCharmCatalog::entries()) {
        SCOPED_TRACE(std::string(rawValue(e.kind)));
        const CharmPalette& p = e.palette;
        for (const CharmColor& c : {p.primary, p.secondary, p.deep, p.light}) {
            EXPECT_EQ(c.alpha, 1);
            for (double v : {c.red, c.green, c.blue}) {
                EXPECT_GE(v, 0);
                EXPECT_LE(v, 1);
            }
        }
        // Only these three relations hold for all rows. Equal brightness is allowed in each of
        // them.
        EXPECT_GE(luminance(p.light), luminance(p.primary)) << "light is the lightest";
        EXPECT_GE(luminance(p.light), luminance(p.secondary)) << "light is the lightest";
        EXPECT_GE(luminance(p.primary), luminance(p.deep)) << "deep is darker than primary";
        // Then primary, secondary and deep, in nearly every row.
        if (luminance(p.primary) < luminance(p.secondary) || luminance(p.secondary) < luminance(p.deep))
            outOfOrder.push_back(e.kind);
        // Compares with the palettes of the rows before this one, so a repeat is reported at the
        // later of the two.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), p), 0) << "palette repeated";
        seen.push_back(p);
    }
    // The cocoa's dark red enamel and its brown drink are equally dark.
    EXPECT_EQ(outOfOrder, std::vector<CharmKind>{CharmKind::hotCocoa});
}

TEST(CollectionCharmCatalogTests, ArtworkFileLayout) {
    std::map<std::string, std::set<int>> folders; // folder → collections
    for (const Entry& e : CollectionCharmCatalog::entries()) {
        SCOPED_TRACE(e.sourceFileName);
        const std::string& name = e.sourceFileName;
        // At least one character before the four of ".svg". It also stops the test before substr
        // is given a start position that would wrap below zero.
        ASSERT_GE(name.size(), 5u);
        EXPECT_EQ(name.substr(name.size() - 4), ".svg");
        const auto slash = name.find('/');
        const auto collection = containing(e.kind);
        // Charms outside a collection have their file at the top level, as "Bead.svg" does, and
        // take no part in the folder counts.
        if (!collection) {
            EXPECT_EQ(slash, std::string::npos);
            continue;
        }
        ASSERT_NE(slash, std::string::npos);
        EXPECT_EQ(name.find('/', slash + 1), std::string::npos) << "one folder level";
        folders[name.substr(0, slash)].insert(static_cast<int>(caseNumber(*collection)));
    }
    // Seventeen collections with one folder each, plus the second folder of tamilSpiritual, make
    // eighteen.
    EXPECT_EQ(folders.size(), 18u);
    std::map<int, int> foldersPerCollection;
    for (const auto& [folder, collections] : folders) {
        EXPECT_EQ(collections.size(), 1u) << folder << " holds more than one collection";
        ++foldersPerCollection[*collections.begin()];
    }
    // A collection without a folder reads as 0 from the map and so fails here, which the total
    // above might not show.
    for (CharmCollection c : allCases<CharmCollection>())
        EXPECT_EQ(foldersPerCollection[static_cast<int>(caseNumber(c))],
                  c == CharmCollection::tamilSpiritual ? 2 : 1)
            << rawValue(c);
    // Spirituality is split between its first five members and the other twelve.
    const auto folderOf = [](int kind) {
        return row(kind).sourceFileName.substr(0, row(kind).sourceFileName.find('/'));
    };
    // Kinds 28 to 32 must share one folder and 82 to 93 another. The names themselves are left
    // open, and only the split is checked.
    for (int k = 29; k <= 32; ++k)
        EXPECT_EQ(folderOf(k), folderOf(28));
    for (int k = 83; k <= 93; ++k)
        EXPECT_EQ(folderOf(k), folderOf(82));
    EXPECT_NE(folderOf(28), folderOf(82));
}

TEST(CollectionCharmCatalogTests, LookupsByKind) {
    const auto circle = CollectionCharmCatalog::entry(CharmKind::circle);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->sourceFileName, "Bead.svg");
    EXPECT_EQ(circle->mass, 2.6);
    EXPECT_EQ(circle->radiusRatio, 0.14);
    EXPECT_EQ(circle->sound, CharmSound::glass);
    // Goes through the enum, not the rows, so a kind that was added without a catalogue row fails
    // here.
    for (CharmKind kind : allCases<CharmKind>()) {
        const auto entry = CollectionCharmCatalog::entry(kind);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->kind, kind);
        EXPECT_EQ(CollectionCharmCatalog::sourceFileName(kind), entry->sourceFileName);
    }
}

TEST(CollectionCharmCatalogTests, CharmsCopyTheirRows) {
    test::TemporaryFolder empty;
    // The directory is missing, which must not prevent the charms from being built: there is still
    // one per row, in row order, each without a picture.
    const auto charms = CollectionCharmCatalog::charms(SVGArtworkSource::directory(empty.path() / "missing"));
    const auto& entries = CollectionCharmCatalog::entries();
    ASSERT_EQ(charms.size(), entries.size());
    for (std::size_t i = 0; i < charms.size(); ++i) {
        // The list holds charms by their common base, and the row's values can only be read
        // through SVGCharm.
        const auto* charm = dynamic_cast<const SVGCharm*>(charms[i].get());
        ASSERT_TRUE(charm);
        const Entry& e = entries[i];
        EXPECT_EQ(charm->kind(), e.kind);
        EXPECT_EQ(charm->mass(), e.mass);
        EXPECT_EQ(charm->radiusRatio(), e.radiusRatio);
        EXPECT_EQ(charm->palette(), e.palette);
        EXPECT_EQ(charm->sound(), e.sound);
        EXPECT_EQ(charm->beadCount(), e.beadCount);
        EXPECT_EQ(charm->bodyRun(), e.bodyRun);
        EXPECT_EQ(charm->cordDrawn(), e.cordDrawn);
        EXPECT_EQ(charm->hangsByOwnCord(), e.hangsByOwnCord);
        // No artwork folder: every charm still hangs, without a picture.
        EXPECT_FALSE(charm->vector());
        EXPECT_EQ(charm->metrics().knotInset, 0.96);
    }
}

// Unlike the test above, this one uses the shipped artwork, so a kind whose file is absent fails.
// The list follows catalogue order, while charm() looks up by kind, and both must agree on the
// ids.
TEST(BuiltInCharmsTests, EveryKindResolvesToItsOwnSharedCharm) {
    const auto& all = BuiltInCharms::all();
    ASSERT_EQ(all.size(), 161u);
    const auto& entries = CollectionCharmCatalog::entries();
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i]->id(), CharmID::builtIn(entries[i].kind));
    for (CharmKind kind : allCases<CharmKind>()) {
        // Asked for twice on purpose: both results must refer to the same picture, which shows
        // that a lookup does not load the artwork again.
        const CharmRef first = BuiltInCharms::charm(kind);
        const CharmRef second = BuiltInCharms::charm(kind);
        EXPECT_EQ(first->id(), CharmID::builtIn(kind));
        EXPECT_EQ(first->displayName(), displayName(kind));
        EXPECT_EQ(first->symbolName(), symbolName(kind));
        const auto* a = dynamic_cast<const SVGCharm*>(first.get());
        const auto* b = dynamic_cast<const SVGCharm*>(second.get());
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(a->vector()) << rawValue(kind) << " has no picture";
        EXPECT_EQ(a->vector(), b->vector()) << "one picture per kind";
    }
}

} // namespace
