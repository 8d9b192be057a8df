#pragma once

#include <string_view>

namespace tovrel::VersionOrder {

// Whether dotted version `a` is newer than `b`: pieces compared as whole numbers from the left,
// a missing piece counting 0 (1.10 > 1.9; 1.2 equals 1.2.0; 2.0b3 equals 2.0).
bool isNewer(std::string_view a, std::string_view b);

} // namespace tovrel::VersionOrder
