/*
 * Draws whole rope scenes offscreen, first against stored golden images, then twice in a row to
 * show that a second frame is served from the caches that the first one filled.
 */
#include "CharmScenes.h"
#include "GoldenSupport.h"
#include "Views/Overlay/CharmSpriteCache.h"
#include "Views/Overlay/GlowCache.h"

#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

TEST(CharmGoldenTests, ScenesMatchTheirGoldenImages) {
    expectScenesMatchGoldens({
        {"one-charm", oneCharmScene},
        {"three-charms-beads", threeCharmsScene},
        {"hooked-charm", hookedScene},
        {"picture-charm", pictureScene},
    });
}

// Once a frame has been drawn, the next one only draws cached images.
TEST(CharmGoldenTests, AWarmFrameRendersAndBlursNothing) {
    for (const auto& make : {threeCharmsScene, hookedScene}) {
        // Built once per case, since both frames must use the same picture objects: a new scene
        // would load new ones, with render counts of their own.
        const RopeScene scene = make();
        const auto frame = [&] { return renderScene(scene, 2); };
        const QImage first = frame();
        std::vector<int> renders;
        for (const auto& slot : scene.canvas.charmSlots)
            for (const CharmLayer& layer : slot) renders.push_back(layer.artwork.vector->renderCount());
        const int glows = GlowCache::shared().builds();
        const std::size_t sprites = CharmSpriteCache::shared().count();
        // The counters were read before this second frame, so the checks below see just its work.
        EXPECT_EQ(frame(), first);
        std::size_t i = 0;
        for (const auto& slot : scene.canvas.charmSlots)
            for (const CharmLayer& layer : slot) EXPECT_EQ(layer.artwork.vector->renderCount(), renders[i++]);
        EXPECT_EQ(GlowCache::shared().builds(), glows);
        EXPECT_EQ(CharmSpriteCache::shared().count(), sprites);
    }
}
