/*
 * Exercises CharmStack, which keeps three stored slots and shows the last count of them, from top
 * to bottom. Construction, moving, adding and removing fill the hidden slots in front with copies
 * of the top place, whereas fromSlots can keep a different charm hidden there. The tests therefore
 * compare stored slots as well as shown charms, since equality depends on both. Most are tables of
 * cases run through shared helpers.
 */
#include "Models/CharmStack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace tovrel;

namespace {

const CharmID A = CharmID::builtIn(CharmKind::star);
const CharmID B = CharmID::builtIn(CharmKind::heart);
const CharmID C = CharmID::builtIn(CharmKind::diamond);
const CharmID D = CharmID::builtIn(CharmKind::camera);
const CharmID X = CharmID::builtIn(CharmKind::circle);
// The charm that fills a stack built from nothing; Construction checks that it is kind 17.
const CharmID& S = CharmID::shipped();

std::vector<RopeCharm> placesOf(std::vector<CharmID> charms) {
    std::vector<RopeCharm> places;
    for (const CharmID& charm : charms)
        places.emplace_back(charm);
    return places;
}

// Slots X, A, B with count 2: A and B shown, X hidden.
CharmStack hidingX() {
    // The hidden X differs from the top charm, so a test can tell whether an operation kept the
    // hidden slot or rebuilt it.
    return CharmStack::fromSlots(placesOf({X, A, B}), 2);
}
CharmStack showingABC() {
    return CharmStack(std::vector<CharmID>{A, B, C});
}

std::vector<CharmID> slotCharms(const CharmStack& stack) {
    std::vector<CharmID> result;
    for (const RopeCharm& slot : stack.storedSlots())
        result.push_back(slot.charm());
    return result;
}

// Slots are given in full, hidden ones first, and the shown charms are derived as the last count
// entries: {X, A, B} with count 2 must show {A, B}. The count must not exceed the number of slots.
void expectStack(const CharmStack& stack, const std::vector<CharmID>& slots, int count,
                 const std::string& what) {
    EXPECT_EQ(slotCharms(stack), slots) << what;
    EXPECT_EQ(stack.count(), count) << what;
    EXPECT_EQ(stack.charms(), std::vector<CharmID>(slots.end() - count, slots.end())) << what;
}

} // namespace

TEST(CharmStackTests, Construction) {
    // The two factories cut a long list at opposite ends: from A, B, C, D, fromPlaces keeps A, B,
    // C and fromSlots keeps B, C, D. Short lists are padded in front with their first entry, so A,
    // B becomes A, A, B. A count outside 1 to 3 is clamped, 7 to 3 and -2 to 1.
    const struct {
        const char* what;
        CharmStack stack;
        std::vector<CharmID> slots;
        int count;
    } cases[] = {
        {"no identities", CharmStack(std::vector<CharmID>{}), {S, S, S}, 1},
        {"default", CharmStack(), {S, S, S}, 1},
        {"one identity", CharmStack(A), {A, A, A}, 1},
        {"two identities", CharmStack(std::vector<CharmID>{A, B}), {A, A, B}, 2},
        {"four places keep the top three", CharmStack::fromPlaces(placesOf({A, B, C, D})), {A, B, C}, 3},
        {"no places", CharmStack::fromPlaces({}), {S, S, S}, 1},
        {"four slots keep the bottom three", CharmStack::fromSlots(placesOf({A, B, C, D}), 3), {B, C, D}, 3},
        {"one slot shown three times", CharmStack::fromSlots(placesOf({A}), 3), {A, A, A}, 3},
        {"no slots", CharmStack::fromSlots({}, 2), {S, S, S}, 2},
        {"two slots padded in front", CharmStack::fromSlots(placesOf({A, B}), 1), {A, A, B}, 1},
        {"count above three", CharmStack::fromSlots(placesOf({A, B, C}), 7), {A, B, C}, 3},
        {"count below one", CharmStack::fromSlots(placesOf({A, B, C}), -2), {A, B, C}, 1},
    };
    for (const auto& c : cases)
        expectStack(c.stack, c.slots, c.count, c.what);

    const CharmStack empty;
    for (const RopeCharm& slot : empty.storedSlots())
        EXPECT_EQ(slot.size(), 1);
    EXPECT_EQ(S, CharmID::builtIn(static_cast<CharmKind>(17)));

    // Sizes travel with their places, hidden copies included.
    const CharmStack sized =
        CharmStack::fromPlaces(std::vector<RopeCharm>{RopeCharm(A, 1.2), RopeCharm(B, 0.8)});
    EXPECT_EQ(sized.sizes(), (std::vector<double>{1.2, 0.8}));
    // The padding copies the whole place, size 1.2 included, and not just the charm.
    EXPECT_EQ(sized.storedSlots()[0], RopeCharm(A, 1.2));
}

TEST(CharmStackTests, MoveRebuildsFromTheShownPlaces) {
    // A target out of range is clamped, so 9 acts as 2 and -4 as 0. A source out of range makes
    // the move do nothing. For 0 to 2, A is taken out, leaving B, C, and goes back in at the end:
    // B, C, A.
    const struct {
        int from, to;
        std::vector<CharmID> shown;
    } cases[] = {
        {0, 2, {B, C, A}}, {2, 0, {C, A, B}}, {1, 9, {A, C, B}},  {0, -4, {A, B, C}},
        {1, 0, {B, A, C}}, {3, 0, {A, B, C}}, {-1, 0, {A, B, C}}, {1, 1, {A, B, C}},
    };
    for (const auto& c : cases) {
        CharmStack stack = showingABC();
        stack.move(c.from, c.to);
        EXPECT_EQ(stack.charms(), c.shown) << c.from << " -> " << c.to;
        EXPECT_EQ(stack.count(), 3);
    }

    // Same shown order, yet the hidden slot now copies the top place: no longer equal.
    CharmStack stack = hidingX();
    // Position 1 is the bottom of two and 5 clamps to 1, so B stays put, but the rebuild still
    // replaces the hidden X with A.
    stack.move(1, 5);
    expectStack(stack, {A, A, B}, 2, "move to past the end");
    EXPECT_NE(stack, hidingX());

    CharmStack unchanged = hidingX();
    // With two shown, position 2 is no valid source. The call returns without a rebuild, so X
    // survives.
    unchanged.move(2, 0);
    EXPECT_EQ(unchanged, hidingX());
}

TEST(CharmStackTests, AddAndRemove) {
    // Each change works on the shown places and then refills the front. Adding C to the stack
    // hiding X gives {A, B, C}, and removing its bottom gives {A, A, A}; X is gone either way. A
    // full stack ignores an add, a stack of one keeps its charm, and a position out of range
    // removes nothing.
    const struct {
        const char* what;
        CharmStack start;
        std::function<void(CharmStack&)> change;
        std::vector<CharmID> slots;
        int count;
    } cases[] = {
        {"add below one", CharmStack(A), [](CharmStack& s) { s.add(B); }, {A, A, B}, 2},
        {"add below two hides a copy of the top", hidingX(), [](CharmStack& s) { s.add(C); }, {A, B, C}, 3},
        {"add to a full stack", showingABC(), [](CharmStack& s) { s.add(D); }, {A, B, C}, 3},
        {"remove the last charm", CharmStack(A), [](CharmStack& s) { s.remove(0); }, {A, A, A}, 1},
        {"remove the top", showingABC(), [](CharmStack& s) { s.remove(0); }, {B, B, C}, 2},
        {"remove the middle", showingABC(), [](CharmStack& s) { s.remove(1); }, {A, A, C}, 2},
        {"remove the bottom", hidingX(), [](CharmStack& s) { s.remove(1); }, {A, A, A}, 1},
        {"remove past the end", showingABC(), [](CharmStack& s) { s.remove(3); }, {A, B, C}, 3},
        {"remove before the top", showingABC(), [](CharmStack& s) { s.remove(-1); }, {A, B, C}, 3},
    };
    for (const auto& c : cases) {
        // The table is const, so the change runs on a copy.
        CharmStack stack = c.start;
        c.change(stack);
        expectStack(stack, c.slots, c.count, c.what);
    }

    CharmStack sized = CharmStack::fromPlaces(std::vector<RopeCharm>{RopeCharm(A, 1.3)});
    sized.add(B);
    // The charm already there keeps 1.3, and the new one comes in at the default size of 1.
    EXPECT_EQ(sized.sizes(), (std::vector<double>{1.3, 1}));
}

TEST(CharmStackTests, ReplaceReachesHiddenSlotsAndKeepsSizes) {
    // Count 2 hides the first A. The two A places have different sizes, so a replacement that
    // reset or mixed them up would show.
    CharmStack stack =
        CharmStack::fromSlots(std::vector<RopeCharm>{RopeCharm(A, 0.7), RopeCharm(B), RopeCharm(A, 1.5)}, 2);
    stack.replace(A, D);
    expectStack(stack, {D, B, D}, 2, "replace");
    EXPECT_EQ(stack.storedSlots()[0].size(), 0.7);
    EXPECT_EQ(stack.storedSlots()[2].size(), 1.5);
    const CharmStack before = stack;
    // C is in no slot, so nothing may change.
    stack.replace(C, A);
    EXPECT_EQ(stack, before);
}

TEST(CharmStackTests, PositionsReadClampedAndWriteOnlyWhenShown) {
    const CharmStack stack = hidingX();
    // Two charms are shown, so valid positions are 0 and 1. Reading clamps to them: -3 gives the
    // top and 7 the bottom.
    const struct {
        int position;
        CharmID read;
    } reads[] = {{-3, A}, {0, A}, {1, B}, {2, B}, {7, B}};
    for (const auto& r : reads)
        EXPECT_EQ(stack[r.position], r.read) << r.position;
    EXPECT_TRUE(stack.contains(A));
    EXPECT_FALSE(stack.contains(X)); // hidden
    EXPECT_EQ(stack.bottom(), B);

    // Unlike reads, writes to a position that is not shown are ignored, not clamped. Sizes are
    // held to 0.6 to 1.6, so 3 becomes 1.6 and 0.1 becomes 0.6, and NaN leaves the size at 1. Note
    // that setSize takes the size first and the position second.
    const struct {
        const char* what;
        std::function<void(CharmStack&)> change;
        std::vector<RopeCharm> slots;
    } writes[] = {
        {"write past the end",
         [](CharmStack& s) { s.set(2, D); },
         {RopeCharm(X), RopeCharm(A), RopeCharm(B)}},
        {"write before the top",
         [](CharmStack& s) { s.set(-1, D); },
         {RopeCharm(X), RopeCharm(A), RopeCharm(B)}},
        {"write the top", [](CharmStack& s) { s.set(0, D); }, {RopeCharm(X), RopeCharm(D), RopeCharm(B)}},
        {"size too big",
         [](CharmStack& s) { s.setSize(3, 0); },
         {RopeCharm(X), RopeCharm(A, 1.6), RopeCharm(B)}},
        {"size too small",
         [](CharmStack& s) { s.setSize(0.1, 1); },
         {RopeCharm(X), RopeCharm(A), RopeCharm(B, 0.6)}},
        {"size NaN",
         [](CharmStack& s) { s.setSize(std::nan(""), 1); },
         {RopeCharm(X), RopeCharm(A), RopeCharm(B)}},
        {"size elsewhere",
         [](CharmStack& s) { s.setSize(1.2, 2); },
         {RopeCharm(X), RopeCharm(A), RopeCharm(B)}},
        {"size then bottom",
         [](CharmStack& s) {
             s.setSize(1.4, 1);
             // Changing the bottom charm keeps the size of its place, so C takes over 1.4.
             s.setBottom(C);
         },
         {RopeCharm(X), RopeCharm(A), RopeCharm(C, 1.4)}},
    };
    for (const auto& w : writes) {
        CharmStack changed = stack;
        w.change(changed);
        // Whole places are compared here, so sizes and the hidden X count too.
        EXPECT_EQ(std::vector<RopeCharm>(changed.storedSlots().begin(), changed.storedSlots().end()), w.slots)
            << w.what;
        EXPECT_EQ(changed.count(), 2) << w.what;
    }
}

TEST(CharmStackTests, EqualityIncludesHiddenSlotsAndSizes) {
    EXPECT_EQ(hidingX(), hidingX());
    EXPECT_NE(hidingX(), CharmStack::fromSlots(placesOf({A, A, B}), 2));
    // These two stacks look alike on the rope yet are unequal, because one hides X and the other
    // A.
    EXPECT_EQ(hidingX().charms(), CharmStack::fromSlots(placesOf({A, A, B}), 2).charms());
    // Same slots, different count: the third charm is shown here, so the stacks differ.
    EXPECT_NE(hidingX(), CharmStack::fromSlots(placesOf({X, A, B}), 3));
    EXPECT_NE(CharmStack(A), CharmStack::fromPlaces(std::vector<RopeCharm>{RopeCharm(A, 1.1)}));
}

TEST(CharmStackTests, SlotNames) {
    // With a count of 0 or 1 the name is "Charm", whatever the position. With three, a position
    // other than 0 or 2 gives "Middle", even -1 or 5.
    const struct {
        int position, count;
        const char* name;
    } cases[] = {{0, 1, "Charm"},  {3, 0, "Charm"},  {0, 2, "Top"},     {1, 2, "Bottom"}, {0, 3, "Top"},
                 {1, 3, "Middle"}, {2, 3, "Bottom"}, {-1, 3, "Middle"}, {5, 3, "Middle"}};
    for (const auto& c : cases)
        EXPECT_EQ(CharmStack::slotName(c.position, c.count), c.name) << c.position;
}
