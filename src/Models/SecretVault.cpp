/*
 * Chooses which secret to show and counts the reveals. A lifetime count that lands on a threshold
 * yields the maker's note; otherwise two random numbers pick first the rarity and then the line
 * within the common deck. The last common secret is remembered so that the next common draw can
 * avoid it. The fixed texts are built on first use and then shared, while the reveal count and the
 * last common secret change with reveals.
 */
#include "Models/SecretVault.h"

#include "Utilities/AppConstants.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace tovrel {

namespace {

// Worked out once and reused, so the signature is read at the first call and not again.
std::optional<std::string> attribution() {
    static const std::optional<std::string> line = Secret::makerAttribution(AppConstants::Creator::signature());
    return line;
}

Secret maker(std::string title, std::string message) {
    return Secret{std::move(title), std::move(message), attribution(), Secret::Rarity::creatorNote};
}

} // namespace

// Keep the thresholds ascending: the search for the next note returns the first larger one it
// meets, and a misplaced row would make the progress line count towards the wrong note.
const std::vector<SecretVault::Note>& SecretVault::notes() {
    static const std::vector<Note> table = {
        {5, maker("Note from the maker", "I built this because my desk was too tidy. It is not any more.")},
        {15, maker("Note from the maker", "The charms are real objects. People hang them on doors, mirrors, rear-view "
                                          "mirrors and babies. Yours hangs from the top of a screen.")},
        {40, maker("Note from the maker", "Forty. At this point you have spent longer here than I spent naming the "
                                          "app. Thank you for that, genuinely.")},
        {100, maker("The last note", "There are no more notes. There is still a charm. Go and look at it.")},
    };
    return table;
}

const Secret& SecretVault::rare() {
    static const Secret secret{"Achievement Unlocked", "You found the rare secret.", attribution(), Secret::Rarity::rare};
    return secret;
}

const Secret& SecretVault::ultraRare() {
    static const Secret secret{"There is no secret.", "You just really like clicking buttons.", std::nullopt,
                               Secret::Rarity::ultraRare};
    return secret;
}

const std::vector<std::string>& SecretVault::trivia() {
    static const std::vector<std::string> lines = {
        // The Football Legends collection.
        "The Number Ten Shirt carries the number of the playmaker, the creative heart of the side.",
        "The Captain's Armband's player tosses the coin and is the first to lift a trophy.",
        "The Golden Ball's panels are pentagons and hexagons, raised like stitched leather.",
        "A Corner Flag stands at each of the pitch's four corners. Only four ever fit on a pitch.",
        // The Music Legends collection.
        "One side of the Vinyl Record turns at thirty-three and a third revolutions a minute for about twenty "
        "minutes.",
        "The Piano Keys keep their black sharps in groups of two and three, so a hand finds its place blind.",
        // The Night Owls collection.
        "The Barn Owl's heart-shaped face works like a dish, gathering the faintest sounds.",
        "The Snowy Owl often hunts by day. Under the midnight sun, there is little else to do.",
        // The Ocean Friends collection.
        "The Octopus has three hearts and blue blood, and squeezes through any gap wider than its beak.",
        "The Whale feeds on krill a few centimetres long. Its spout is warm breath turning to mist.",
        // The Web Weavers collection.
        "The Peacock Spider is no bigger than a grain of rice, and dances to court.",
        "The Jumping Spider hunts by sight, and often turns to watch whoever is watching it.",
        "The Dewy Web shows up on misty mornings: dew gathers on the sticky silk that is invisible by day.",
        "Every charm on the rope is drawn at the size it hangs at. None of them is scaled to fit.",
    };
    return lines;
}

// Joins the general lines and the trivia into one deck with no title or attribution, built once.
// The general lines come first, so a selection of 0 on a first draw gives the first of them. The
// deck must outlive each draw, because the draw holds pointers into it.
const std::vector<Secret>& SecretVault::commonDeck() {
    static const std::vector<Secret> deck = [] {
        const std::vector<std::string> general = {
            "The charm believes in you.",
            "No charms were harmed during testing.",
            "This rope has survived more swings than most relationships.",
            "Physics simulation: 97%. The remaining 3% is hope.",
            "Every swing is calculated. The luck is not.",
            "The rope knows where it is. The rope knows where it isn't.",
            "You're supposed to be working right now.",
            "This app began as: \"What if desktop icons needed emotional support?\"",
            "Warning: Excessive charm staring may reduce productivity.",
            "Today's luck level: \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2591\u2591",
            "Your charm has been silently judging your desktop organization.",
            "The charm has witnessed every tab you've left open.",
            "The physics engine is working harder than it looks.",
            "Gravity is doing most of the work.",
            "Somewhere, a charm is swinging perfectly.",
            "This rope secretly prefers neon.",
            "Physics does most of the work. The charm takes the credit.",
            "Some charms swing longer when nobody is watching.",
        };
        std::vector<Secret> all;
        for (const auto& line : general) all.push_back(Secret{std::nullopt, line, std::nullopt, Secret::Rarity::common});
        for (const auto& line : trivia()) all.push_back(Secret{std::nullopt, line, std::nullopt, Secret::Rarity::common});
        return all;
    }();
    return deck;
}

// The count must equal a note's threshold for the note to appear; 15 gives the second note, 16 an
// ordinary draw.
Secret SecretVault::reveal(std::int64_t lifetimeCount) {
    if (auto secret = note(lifetimeCount)) {
        // Counted here because this path skips the overload that does the counting for ordinary
        // draws. The last common secret stays as it was.
        ++revealedCount;
        return *secret;
    }
    return reveal();
}

Secret SecretVault::reveal() {
    // One engine serves all calls and is seeded once, at the first.
    static std::mt19937_64 engine{std::random_device{}()};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double roll = unit(engine);
    const double selection = unit(engine);
    return reveal(roll, selection);
}

// Does the choosing with both numbers supplied, so the same numbers and the same last common
// secret give the same result. The random overload ends here, which is why the count rises here
// and not there.
Secret SecretVault::reveal(double rarityRoll, double selection) {
    ++revealedCount;
    // With a uniform roll this is a 0.1% chance, and the next test adds 1% for the range from
    // 0.001 up to 0.011. The order matters: testing the rare bound first would swallow the
    // ultra-rare range. A NaN roll fails both tests and goes on to the common deck.
    if (rarityRoll < 0.001) return ultraRare();
    if (rarityRoll < 0.011) return rare();
    const auto& deck = commonDeck();
    // Leaves out the previous common secret, so two common draws in a row differ. A rare or
    // ultra-rare result in between does not reset this, because those return before the memory is
    // updated.
    std::vector<const Secret*> eligible;
    for (const Secret& secret : deck)
        if (!lastCommon || secret != *lastCommon) eligible.push_back(&secret);
    // A deck holding nothing but the last secret would leave no choice, so repeating is allowed
    // then.
    if (eligible.empty())
        for (const Secret& secret : deck) eligible.push_back(&secret);
    if (eligible.empty()) return rare();
    const auto n = static_cast<std::int64_t>(eligible.size());
    // On a first draw 32 lines are eligible, so 0.5 gives index 16. Later draws have 31, where 0.5
    // gives 15.5, cut to 15. The value is clamped as a double before the cast, since converting
    // one too large for the integer type is undefined.
    const double scaled = selection * double(n);
    // NaN and out-of-range selections land on the nearest end.
    std::int64_t index = std::isfinite(scaled) ? static_cast<std::int64_t>(std::clamp(scaled, -1.0, double(n))) : 0;
    // A selection of exactly 1 scales to n, one past the end, and is brought back to the last
    // entry.
    index = std::clamp<std::int64_t>(index, 0, n - 1);
    // Stores a copy, which the next draw compares by value.
    lastCommon = *eligible[std::size_t(index)];
    return *lastCommon;
}

std::optional<Secret> SecretVault::note(std::int64_t unlockedAt) {
    for (const Note& note : notes())
        if (note.threshold == unlockedAt) return note.secret;
    return std::nullopt;
}

// Strictly greater, so at 5 the next note is at 15. From 100 on there is none.
std::optional<std::int64_t> SecretVault::nextNote(std::int64_t after) {
    for (const Note& note : notes())
        if (note.threshold > after) return note.threshold;
    return std::nullopt;
}

// Gives no line before the first secret or once the last note is reached. A count of 4 gives the
// "One more" line, and 7 gives "8 more until something else".
std::optional<std::string> SecretVault::progressLine(std::int64_t secretsFound) {
    if (secretsFound <= 0) return std::nullopt;
    const auto threshold = nextNote(secretsFound);
    if (!threshold) return std::nullopt;
    const std::int64_t remaining = *threshold - secretsFound;
    if (remaining == 1) return "One more for a note from the maker";
    return std::to_string(remaining) + " more until something else";
}

} // namespace tovrel
