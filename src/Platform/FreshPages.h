#pragma once

#include <cstddef>

namespace tovrel::FreshPages {

// Brings in, in one call, the pages lying wholly within [start, start + bytes) that are not in
// memory yet, as a first write to each would one fault at a time, for a fraction of the cost
// (about 1.6 µs a page against 2.8 in this program's virtual machines). For a buffer about to be
// written whole; pages already in memory stay as they are. False where the system has no such
// call or refuses it: the pages then come in at their first write, as before.
bool bringIn(void* start, std::size_t bytes);

} // namespace tovrel::FreshPages
