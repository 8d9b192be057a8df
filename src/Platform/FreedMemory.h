#pragma once

namespace tovrel::FreedMemory {

// Hands the pages the allocator holds free back to the system. Freeing large images leaves
// them with the allocator, in the heap of whichever thread made them, counted in the process's
// resident memory until it reuses them; call this after letting go of a large set of them.
// Costs a walk over the heaps (well under a millisecond for this program's); main thread.
void giveBack();

} // namespace tovrel::FreedMemory
