#include "Platform/FreedMemory.h"

#include <cstdlib> // defines __GLIBC__, which nothing above does

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tovrel::FreedMemory {

void giveBack() {
#if defined(__GLIBC__)
    // Every arena, and the free pages inside them, not only the top of the main heap.
    malloc_trim(0);
#endif
}

} // namespace tovrel::FreedMemory
