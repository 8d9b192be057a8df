#pragma once

#include "Models/Secret.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tovrel {

// Which secret comes next: a note from the maker at the 5th, 15th, 40th and 100th secret ever
// asked for; otherwise one in a thousand the ultra-rare secret, one in a hundred the rare one,
// else a common line that is never the one handed out just before. A plain value.
struct SecretVault {
    struct Note {
        std::int64_t threshold;
        Secret secret;
    };

    std::int64_t revealedCount = 0;
    std::optional<Secret> lastCommon;

    friend bool operator==(const SecretVault&, const SecretVault&) = default;

    // The catalogue for the build's maker signature (empty: no attribution line).
    static const std::vector<Note>& notes();
    static const Secret& rare();
    static const Secret& ultraRare();
    static const std::vector<Secret>& commonDeck();
    // The deck's last 14 lines: 13 about the program's own charms and collections, then one.
    static const std::vector<std::string>& trivia();

    // `lifetimeCount` counts this request (1 on the first press ever).
    Secret reveal(std::int64_t lifetimeCount);
    // Two uniform draws in [0, 1): the rarity roll, then the selection.
    Secret reveal();
    Secret reveal(double rarityRoll, double selection);

    static std::optional<Secret> note(std::int64_t unlockedAt);
    // The smallest note threshold above `count`; none from 100 on.
    static std::optional<std::int64_t> nextNote(std::int64_t after);
    // The card's countdown under its button; none before the first secret and after the last note.
    static std::optional<std::string> progressLine(std::int64_t secretsFound);
};

} // namespace tovrel
