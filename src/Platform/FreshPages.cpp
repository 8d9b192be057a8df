#include "Platform/FreshPages.h"

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace tovrel::FreshPages {

bool bringIn(void* start, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (!start || page == 0 || (page & (page - 1)) != 0) return false;
    const auto from = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t begin = (from + page - 1) & ~(page - 1);
    const std::uintptr_t end = (from + bytes) & ~(page - 1);
    if (end <= begin) return false;
    // A buffer reused from freed memory is usually in memory already, where the call still walks
    // every page at several times what asking which are in costs: only the stretch from the first
    // page missing to the last is brought in.
    std::uintptr_t bringFrom = begin, bringTo = end;
    constexpr std::size_t kAsked = 1024; // pages, a buffer's worth of what this program makes
    const std::size_t pages = (end - begin) / page;
    if (pages <= kAsked) {
        unsigned char resident[kAsked];
        if (mincore(reinterpret_cast<void*>(begin), end - begin, resident) == 0) {
            std::size_t first = 0, last = pages;
            while (first < pages && (resident[first] & 1)) ++first;
            if (first == pages) return true;
            while (last > first && (resident[last - 1] & 1)) --last;
            bringFrom = begin + first * page;
            bringTo = begin + last * page;
        }
    }
    // Written, not only read: a read would map the shared zero page, and the write then fault again.
    return madvise(reinterpret_cast<void*>(bringFrom), bringTo - bringFrom, MADV_POPULATE_WRITE) == 0;
#else
    (void)start;
    (void)bytes;
    return false;
#endif
}

} // namespace tovrel::FreshPages
