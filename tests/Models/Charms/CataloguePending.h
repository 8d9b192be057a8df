#pragma once

#include "Models/CharmKind.h"

#include <set>

namespace tovrel::test {

// Kinds whose artwork and catalogue rows are still being drawn: their rows hold the values the
// catalogue fixes or stand-ins, and the checks that need the final art or values skip them.
inline const std::set<CharmKind>& pendingKinds() {
    static const std::set<CharmKind> kinds = [] {
        std::set<CharmKind> set;
        auto add = [&](int from, int to) {
            for (int k = from; k <= to; ++k)
                set.insert(static_cast<CharmKind>(k));
        };
        add(0, 16);
        add(28, 32);
        add(82, 93);
        add(127, 160);
        return set;
    }();
    return kinds;
}

inline bool isPending(CharmKind kind) {
    return pendingKinds().contains(kind);
}

} // namespace tovrel::test
