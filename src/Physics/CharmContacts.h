#pragma once

#include <array>
#include <vector>

namespace tovrel {

// Two charms that came into contact in a step.
struct CharmCollision {
    int first = 0;      // upper slot index
    int second = 0;     // lower slot index
    double speed = 0;   // points per second

    friend bool operator==(const CharmCollision&, const CharmCollision&) = default;
};

// Contact bookkeeping of the six pairs of up to four charms; an event is raised only when a
// contact begins.
struct CharmContacts {
    static constexpr int pairCount = 6;
    static constexpr std::size_t maximumPending = 8;

    std::array<bool, pairCount> touching{};
    std::array<double, pairCount> depth{-1, -1, -1, -1, -1, -1}; // −1: no contact in this step
    std::vector<CharmCollision> pending;

    friend bool operator==(const CharmContacts&, const CharmContacts&) = default;

    // Index of the pair a < b among `count` charms.
    static int pairIndex(int a, int b, int count);
    // Keeps the first depth of a pair in a step.
    void note(int pair, double depth);
    // Turns this step's contacts into events for contacts that just began.
    void close(int count, double timeStep);
    void forget();
    std::vector<CharmCollision> take();
};

} // namespace tovrel
