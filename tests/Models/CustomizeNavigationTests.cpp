/*
 * Checks the navigation state of the customize window: which section is open, and a library route
 * that waits until someone consumes it. Each of the two values has its own change signal, and a
 * setter notifies only if the new value differs from the current one. The tests subscribe a
 * counter to one signal and follow its count through a series of calls. The first two tests cover
 * the section names and the equality of routes, on which that comparison rests.
 */
#include "Models/CustomizeNavigation.h"

#include <gtest/gtest.h>

using namespace tovrel;

namespace {

// Counts the notifications of one signal. The callback holds this object's address, so a Counter
// must stay where it was built and not be copied or moved. In the tests it is declared after the
// navigation object and is therefore destroyed before it.
struct Counter {
    int count = 0;
    ChangeSignal::Subscription subscription;
    explicit Counter(ChangeSignal& signal) : subscription(signal.subscribe([this] { ++count; })) {}
};

} // namespace

TEST(CustomizeSectionTests, RawValuesAreExactAndCaseSensitive) {
    struct Case {
        const char* raw;
        std::optional<CustomizeSection> section;
    };
    // Parsing neither folds case nor trims: "Library" and "about " with its trailing space give
    // nothing.
    const Case cases[] = {{"library", CustomizeSection::library}, {"create", CustomizeSection::create},
                          {"appearance", CustomizeSection::appearance}, {"about", CustomizeSection::about},
                          {"Library", std::nullopt}, {"", std::nullopt}, {"about ", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(fromRawValue<CustomizeSection>(c.raw), c.section) << c.raw;
    const auto all = allCases<CustomizeSection>();
    // The whole list is compared, so the order of the sections is fixed along with their number.
    EXPECT_EQ(std::vector(all.begin(), all.end()),
              (std::vector{CustomizeSection::library, CustomizeSection::create, CustomizeSection::appearance,
                           CustomizeSection::about}));
    EXPECT_EQ(displayName(CustomizeSection::appearance), "Appearance");
    EXPECT_EQ(symbolName(CustomizeSection::create), "wand.and.sparkles");
}

TEST(LibraryRouteTests, RoutesCompareByCaseAndPayload) {
    const CharmID first = CharmID::builtIn(CharmKind::circle);
    const CharmID second = CharmID::builtIn(CharmKind::camera);
    EXPECT_EQ(LibraryRoute::charm(first), LibraryRoute::charm(first));
    EXPECT_NE(LibraryRoute::charm(first), LibraryRoute::charm(second));
    EXPECT_EQ(LibraryRoute::everything(), LibraryRoute::everything());
    // Routes of different kinds are never equal, whatever they carry.
    EXPECT_NE(LibraryRoute::collection(CharmCollection::cosmos), LibraryRoute::everything());
    EXPECT_NE(LibraryRoute::collection(CharmCollection::cosmos), LibraryRoute::collection(CharmCollection::bakery));
}

TEST(CustomizeNavigationTests, SectionNotifiesOnlyWhenItChanges) {
    CustomizeNavigation navigation;
    EXPECT_EQ(navigation.section(), CustomizeSection::library);
    EXPECT_FALSE(navigation.libraryRoute());
    Counter changes(navigation.sectionChanged());
    // Library is already the section at the start, so setting it must stay silent.
    navigation.setSection(CustomizeSection::library);
    EXPECT_EQ(changes.count, 0);
    navigation.setSection(CustomizeSection::appearance);
    navigation.setSection(CustomizeSection::appearance);
    // Two calls but one notification, because the second call finds the section already set.
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(navigation.section(), CustomizeSection::appearance);
}

TEST(CustomizeNavigationTests, AnEqualPendingRouteIsNoChangeButAConsumedOneIsNew) {
    CustomizeNavigation navigation;
    // Route changes have a signal of their own, separate from the one for sections.
    Counter changes(navigation.libraryRouteChanged());
    const auto route = LibraryRoute::collection(CharmCollection::nightOwls);
    navigation.setLibraryRoute(route);
    navigation.setLibraryRoute(route);
    EXPECT_EQ(changes.count, 1);
    navigation.setLibraryRoute(LibraryRoute::everything()); // replaces the unconsumed one
    EXPECT_EQ(changes.count, 2);
    EXPECT_EQ(navigation.libraryRoute(), LibraryRoute::everything());
    navigation.setLibraryRoute(std::nullopt); // consumed
    navigation.setLibraryRoute(std::nullopt);
    // Consuming the route is a change and notifies, but clearing it again when nothing is pending
    // does not.
    EXPECT_EQ(changes.count, 3);
    // The same route as before it was consumed, yet it counts as new, because the comparison is
    // with the empty value now held. Without this, asking for the same page twice would do nothing
    // the second time.
    navigation.setLibraryRoute(LibraryRoute::everything());
    EXPECT_EQ(changes.count, 4);
}
