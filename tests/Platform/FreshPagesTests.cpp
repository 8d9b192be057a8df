#include "Platform/FreshPages.h"

#include <cstring>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "ResidentMemory.h"

using namespace tovrel;

namespace {

long faultsSoFar() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

} // namespace

// Pages brought in take no fault at their first write; only the two a buffer's ends share with
// its neighbours are left, and nothing beyond it is touched.
TEST(FreshPagesTest, BroughtInPagesTakeNoFaultWhenWrittenAndNothingAroundThemIsTouched) {
    TOVREL_SKIP_UNDER_ASAN();
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    constexpr std::size_t kPages = 64;
    auto* mapped = static_cast<unsigned char*>(
        mmap(nullptr, (kPages + 2) * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(mapped, MAP_FAILED);
    // A buffer from the middle of the first page to the middle of the last but one.
    unsigned char* start = mapped + page / 2;
    const std::size_t bytes = kPages * page;
    if (!FreshPages::bringIn(start, bytes)) {
        munmap(mapped, (kPages + 2) * page);
        GTEST_SKIP() << "this system cannot bring pages in ahead";
    }
    std::vector<unsigned char> resident(kPages + 2);
    ASSERT_EQ(mincore(mapped, (kPages + 2) * page, resident.data()), 0);
    EXPECT_FALSE(resident.front() & 1) << "the page the buffer's start shares";
    for (std::size_t i = 1; i < kPages; ++i) EXPECT_TRUE(resident[i] & 1) << "page " << i;
    EXPECT_FALSE(resident[kPages] & 1) << "the page the buffer's end shares";
    EXPECT_FALSE(resident.back() & 1) << "the page beyond the buffer";

    const long before = faultsSoFar();
    std::memset(start, 1, bytes);
    EXPECT_LE(faultsSoFar() - before, 2);
    munmap(mapped, (kPages + 2) * page);
}

// A reused buffer holds pages in memory at its ends and in its middle: those between are brought
// in all the same, and those in memory keep what they hold.
TEST(FreshPagesTest, PagesMissingBetweenPagesInMemoryAreBroughtIn) {
    TOVREL_SKIP_UNDER_ASAN();
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    constexpr std::size_t kPages = 64;
    auto* mapped = static_cast<unsigned char*>(
        mmap(nullptr, kPages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(mapped, MAP_FAILED);
    for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{30}, kPages - 1})
        mapped[at * page] = static_cast<unsigned char>(at + 1);
    if (!FreshPages::bringIn(mapped, kPages * page)) {
        munmap(mapped, kPages * page);
        GTEST_SKIP() << "this system cannot bring pages in ahead";
    }
    std::vector<unsigned char> resident(kPages);
    ASSERT_EQ(mincore(mapped, kPages * page, resident.data()), 0);
    for (std::size_t i = 0; i < kPages; ++i) EXPECT_TRUE(resident[i] & 1) << "page " << i;
    for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{30}, kPages - 1})
        EXPECT_EQ(mapped[at * page], at + 1) << "page " << at;
    // All in memory: nothing to do, and done.
    const long before = faultsSoFar();
    EXPECT_TRUE(FreshPages::bringIn(mapped, kPages * page));
    std::memset(mapped, 1, kPages * page);
    EXPECT_EQ(faultsSoFar() - before, 0);
    munmap(mapped, kPages * page);
}

TEST(FreshPagesTest, NothingToBringInWithinOnePage) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    auto* mapped = static_cast<unsigned char*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(mapped, MAP_FAILED);
    EXPECT_FALSE(FreshPages::bringIn(mapped + page / 2, page)); // across a boundary, no page whole
    EXPECT_FALSE(FreshPages::bringIn(nullptr, 4 * page));
    munmap(mapped, 2 * page);
}
