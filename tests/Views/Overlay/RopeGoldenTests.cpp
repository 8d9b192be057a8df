/*
 * Checks the chain, neon and web rope scenes against golden images.
 */
#include "GoldenSupport.h"
#include "RopeScenes.h"

#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

TEST(RopeGoldenTest, ScenesMatchTheirGoldenImages) {
    // Each name is paired with a function, so no scene is built here.
    expectScenesMatchGoldens({
        {"chain-gold", chainScene},
        {"neon", neonScene},
        {"intro-web", webScene},
    });
}
