#include "Platform/FreshPages.h"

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
    // Written, not only read: a read would map the shared zero page, and the write then fault again.
    return madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) == 0;
#else
    (void)start;
    (void)bytes;
    return false;
#endif
}

} // namespace tovrel::FreshPages
