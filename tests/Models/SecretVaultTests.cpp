/*
 * Exercises the vault that hands out short messages. A reveal given a count returns the note tied
 * to that count if there is one; a reveal given a roll and a selection uses the first to pick the
 * rarity and the second to pick a common line. Both kinds of call raise revealedCount, while
 * lastCommon is left alone by notes and rare draws and keeps the next common draw from repeating a
 * line.
 */
#include "Models/SecretVault.h"

#include <gtest/gtest.h>

#include <set>

using namespace tovrel;

namespace {
const std::vector<Secret>& deck() { return SecretVault::commonDeck(); }
} // namespace

TEST(SecretVault, Catalogue) {
    ASSERT_EQ(deck().size(), 32u);
    EXPECT_EQ(SecretVault::trivia().size(), 14u);
    EXPECT_EQ(deck()[0].message, "The charm believes in you.");
    EXPECT_EQ(deck()[7].message, "This app began as: \"What if desktop icons needed emotional support?\"");
    EXPECT_EQ(deck()[31].message, "Every charm on the rope is drawn at the size it hangs at. None of them is scaled to fit.");
    // A set drops duplicates, so a size of 32 proves that no two lines in the deck are the same.
    std::set<std::string> messages;
    for (const Secret& s : deck()) {
        EXPECT_EQ(s.rarity, Secret::Rarity::common);
        EXPECT_FALSE(s.title || s.attribution);
        messages.insert(s.message);
    }
    EXPECT_EQ(messages.size(), 32u);
    EXPECT_TRUE(SecretVault::notes()[1].secret.message.ends_with("Yours hangs from the top of a screen."));
}

TEST(SecretVault, NotesArriveAtTheirCounts) {
    const std::pair<std::int64_t, const char*> notes[] = {
        {5, "Note from the maker"}, {15, "Note from the maker"}, {40, "Note from the maker"}, {100, "The last note"}};
    for (const auto& [count, title] : notes) {
        SecretVault vault;
        const Secret secret = vault.reveal(count);
        EXPECT_EQ(secret.rarity, Secret::Rarity::creatorNote) << count;
        EXPECT_EQ(secret.title, title);
        EXPECT_EQ(vault.revealedCount, 1);
        EXPECT_FALSE(vault.lastCommon);
    }
    for (std::int64_t count : {1, 4, 6, 41, 99, 101}) {
        SecretVault vault;
        EXPECT_NE(vault.reveal(count).rarity, Secret::Rarity::creatorNote) << count;
        EXPECT_FALSE(SecretVault::note(count)) << count;
        EXPECT_EQ(vault.revealedCount, 1);
    }
}

TEST(SecretVault, NextNote) {
    // The next note lies strictly beyond the count: 5 gives 15, not 5, and from 100 on there is
    // none.
    const std::pair<std::int64_t, std::optional<std::int64_t>> cases[] = {
        {-3, 5}, {0, 5}, {4, 5}, {5, 15}, {39, 40}, {40, 100}, {99, 100}, {100, std::nullopt}, {250, std::nullopt}};
    for (const auto& [count, next] : cases) EXPECT_EQ(SecretVault::nextNote(count), next) << count;
}

TEST(SecretVault, RollsAndSelections) {
    struct Case {
        double roll;
        double selection;
        std::optional<int> lastCommonLine; // 1-based
        Secret expected;
    };
    const Case cases[] = {
        {0.0009, 0.5, std::nullopt, SecretVault::ultraRare()},
        {0.0, 0.5, std::nullopt, SecretVault::ultraRare()},
        {0.001, 0.5, std::nullopt, SecretVault::rare()},
        {0.0109, 0.5, std::nullopt, SecretVault::rare()},
        {0.011, 0.0, std::nullopt, deck()[0]},
        {0.5, 0.999, std::nullopt, deck()[31]},
        {0.5, 0.0, 1, deck()[1]},
        {0.5, 0.999, 32, deck()[30]},
        {0.5, 1.0, std::nullopt, deck()[31]},  // clamped at the end
        {0.5, -0.2, std::nullopt, deck()[0]},  // and at the start
    };
    for (const auto& c : cases) {
        SecretVault vault;
        if (c.lastCommonLine) vault.lastCommon = deck()[std::size_t(*c.lastCommonLine - 1)];
        EXPECT_EQ(vault.reveal(c.roll, c.selection), c.expected) << c.roll << " " << c.selection;
        EXPECT_EQ(vault.revealedCount, 1);
    }
}

TEST(SecretVault, NoCommonLineTwiceInARowEvenAcrossRareDraws) {
    SecretVault vault;
    const Secret first = vault.reveal(0.5, 0.0);
    EXPECT_EQ(vault.reveal(0.005, 0.0), SecretVault::rare());
    EXPECT_EQ(vault.reveal(0.0005, 0.0), SecretVault::ultraRare());
    // The rare draws in between leave the remembered line in place; if they cleared it, selection
    // 0.0 would return the same first line again below.
    EXPECT_EQ(vault.lastCommon, first);
    EXPECT_NE(vault.reveal(0.5, 0.0), first);
    for (int i = 0; i < 2000; ++i) {
        const auto before = vault.lastCommon;
        const Secret next = vault.reveal();
        if (next.rarity == Secret::Rarity::common) {
            EXPECT_NE(std::optional<Secret>(next), before);
        }
    }
    EXPECT_EQ(vault.revealedCount, 2004);
}

TEST(SecretVault, ProgressLine) {
    // The number is the distance to the next note, so 5 gives 15 - 5 = 10, and a distance of 1 has
    // its own wording. Nothing is shown before the first find or after the last note.
    const std::pair<std::int64_t, std::optional<std::string>> cases[] = {
        {0, std::nullopt},
        {1, "4 more until something else"},
        {4, "One more for a note from the maker"},
        {5, "10 more until something else"},
        {39, "One more for a note from the maker"},
        {40, "60 more until something else"},
        {99, "One more for a note from the maker"},
        {100, std::nullopt},
        {500, std::nullopt},
    };
    for (const auto& [found, line] : cases) EXPECT_EQ(SecretVault::progressLine(found), line) << found;
}

TEST(Secret, BlockElements) {
    EXPECT_TRUE(isBlockElement("\u2588"));
    EXPECT_TRUE(isBlockElement("\u2591"));
    EXPECT_FALSE(isBlockElement("a"));
    // The two bytes are a combining acute accent, which joins the block into one visible character
    // that no longer counts as a plain block element.
    EXPECT_FALSE(isBlockElement("\u2588\xCC\x81"));
    EXPECT_FALSE(isBlockElement(""));
    EXPECT_TRUE(containsBlockElement(deck()[9].message));
    EXPECT_FALSE(containsBlockElement(deck()[0].message));
    EXPECT_FALSE(containsBlockElement("x\u2588\xCC\x81y"));
}

TEST(Secret, EqualityAndHashCoverEveryField) {
    const Secret a{"T", "M", std::nullopt, Secret::Rarity::rare};
    Secret b = a;
    EXPECT_EQ(std::hash<Secret>{}(a), std::hash<Secret>{}(b));
    // An empty attribution differs from an absent one.
    b.attribution = "";
    EXPECT_NE(a, b);
    b = a;
    b.rarity = Secret::Rarity::common;
    EXPECT_NE(a, b);
    EXPECT_EQ(Secret::makerAttribution(""), std::nullopt);
    EXPECT_EQ(Secret::makerAttribution("Sam"), "\u2013 Sam");
}
