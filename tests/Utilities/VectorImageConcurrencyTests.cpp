/*
 * Puts one shared picture under load from many threads at once. The first test mixes renders,
 * shadows, glows and analyses of changing size with a thread that keeps purging and unloading,
 * while the second lets eight threads ask for the same key. The workers just count what went wrong
 * in atomics, and the main thread states the expectations after joining them.
 */
#include "RasterTestSupport.h"

#include "Utilities/VectorImage.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace tovrel;
using namespace tovrel::test;

TEST(VectorImageConcurrencyTests, ManyThreadsRenderWhileAnotherUnloads) {
    auto picture = rasterFixture("quadrants.svg");
    constexpr Rgba kRed{255, 0, 0, 255};
    std::atomic<bool> rendering{true};
    std::atomic<int> failures{0}, unloads{0};

    // Purging comes first because a stored raster can keep the document loaded. The rasters asked
    // for here are all of interface usage, which a purge removes; an overlay raster would make
    // unloadDocument refuse.
    std::thread unloader([&] {
        while (rendering.load()) {
            picture->purgeInterfaceRasters();
            if (picture->unloadDocument()) unloads.fetch_add(1);
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> renderers;
    for (int t = 0; t < 8; ++t) {
        renderers.emplace_back([&, t] {
            for (int i = 0; i < 120; ++i) {
                // Sides run from 8 to 55. As 7 and 48 share no factor, a thread meets all 48 sides
                // in 48 rounds, more than the cache holds, so evictions happen too. Example: t =
                // 2, i = 10 gives 76 % 48 = 28, so side 36.
                const int side = 8 + (i * 7 + t * 3) % 48;
                const bool quadrant = (i + t) % 2 == 0;
                const auto image = quadrant ? picture->raster(Rect{0, 0, 0.5, 0.5}, side, side, false,
                                                              std::nullopt, ArtworkUsage::interface)
                                            : picture->raster(side, false);
                // The quadrant image is red all over, so its middle will do. In the whole picture
                // just the top left quarter is red, and a quarter of the side lands in the middle
                // of that.
                const int probe = quadrant ? side / 2 : side / 4;
                if (!image || image->width() != side || pixelAt(*image, probe, probe) != kRed)
                    failures.fetch_add(1);
                if (i % 8 == 0 &&
                    !picture->shadowRaster(std::nullopt, side, side, false, VectorImage::kShadowOpacity,
                                           ArtworkUsage::interface))
                    failures.fetch_add(1);
                if (i % 12 == 0 && !picture->glowRaster(std::nullopt, side, side, false,
                                                        {0.1, 0.8, {1, 1, 1, 1}}, ArtworkUsage::interface))
                    failures.fetch_add(1);
                // The left edge shifts with the thread, from 0 to 0.0875, so each thread analyses
                // a region of its own.
                if (i % 20 == 0 && !picture->axisInkRun(Rect{0.1 * t / 8, 0, 0.5, 1})) failures.fetch_add(1);
                // The answer is dropped on purpose: the call is here to run against the purges and
                // unloads.
                if (i % 30 == 0) picture->regions(0, t % 2, false, t % 3 == 0);
            }
        });
    }
    for (auto& thread : renderers)
        thread.join();
    // Cleared after the renderers are done, so unloading goes on for as long as they draw, and
    // before the join, which would otherwise never return.
    rendering = false;
    unloader.join();

    EXPECT_EQ(failures.load(), 0);
    // Without a single successful unload the run would have proved nothing about reloading.
    EXPECT_GT(unloads.load(), 0);
    EXPECT_LE(picture->purgeInterfaceRasters(), static_cast<int>(VectorImage::kRasterLimit));
    EXPECT_EQ(picture->naturalSize(), (Size{100, 100}));
}

TEST(VectorImageConcurrencyTests, ConcurrentMissesOfOneKeyAllGetTheImage) {
    auto picture = rasterFixture("quadrants.svg");
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 40; ++i) {
                const auto image =
                    picture->raster(std::nullopt, 64, 64, false, std::nullopt, ArtworkUsage::overlay);
                // In a 64 pixel image, (48, 48) is the middle of the bottom right quarter, which
                // is yellow.
                if (!image || pixelAt(*image, 48, 48) != Rgba{255, 255, 0, 255}) failures.fetch_add(1);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_LE(picture->renderCount(), 8); // at most one miss per thread before the first store
}
