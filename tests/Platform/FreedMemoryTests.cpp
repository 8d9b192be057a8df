#include "Platform/FreedMemory.h"

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ResidentMemory.h"

using namespace tovrel;
using tovrel::test::residentAnonymous;

// The painting thread makes and frees its images in a heap of its own; what it freed stays
// resident until it is handed back.
TEST(FreedMemoryTest, GivesBackWhatAnotherThreadFreed) {
    TOVREL_SKIP_UNDER_ASAN();
    constexpr std::size_t kBlock = 64 << 10; // below the allocator's smallest mapping threshold
    constexpr int kBlocks = 800;             // 50 MB
    constexpr long long kFreed = static_cast<long long>(kBlock) * (kBlocks - 1);
    void* kept = nullptr;
    std::thread([&] {
        std::vector<void*> blocks;
        for (int i = 0; i < kBlocks; ++i) {
            blocks.push_back(std::malloc(kBlock));
            std::memset(blocks.back(), 1, kBlock);
        }
        // The newest stays, so the freed ones cannot simply fall off the end of the heap.
        kept = blocks.back();
        blocks.pop_back();
        for (void* block : blocks) std::free(block);
    }).join();

    const long long held = residentAnonymous();
    FreedMemory::giveBack();
    const long long after = residentAnonymous();
    std::free(kept);
    ASSERT_GT(held, kFreed) << "the freed blocks should still be resident before they are given back";
    EXPECT_LT(after, held - kFreed * 8 / 10);
}
