#pragma once

#include <functional>

namespace tovrel {

// Qt's raster engine splits every fill taller than about a hundred rows across the global thread
// pool, unless it already runs on one of that pool's threads. A frame of the overlay is a few
// hundred thousand pixels: the hand-offs cost more than the parallel work saves (on a virtual
// machine many times more), so frames are painted serially on one pool thread instead.
namespace SerialPainting {

// Runs `paint` on the global pool's thread kept for painting (taken while frames keep coming) and
// returns when it has finished; inline when called on a pool thread already or when no pool
// thread is free.
void run(const std::function<void()>& paint);

} // namespace SerialPainting

} // namespace tovrel
