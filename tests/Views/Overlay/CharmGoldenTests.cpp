#include "CharmScenes.h"
#include "GoldenSupport.h"

#include <gtest/gtest.h>

using namespace tovrel::test;

TEST(CharmGoldenTests, ScenesMatchTheirGoldenImages) {
    expectScenesMatchGoldens({
        {"one-charm", oneCharmScene},
        {"three-charms-beads", threeCharmsScene},
        {"hooked-charm", hookedScene},
        {"picture-charm", pictureScene},
    });
}
