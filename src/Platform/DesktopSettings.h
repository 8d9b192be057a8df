#pragma once

#include "Utilities/ChangeSignal.h"

#include <cstdint>

namespace tovrel {

// The desktop's light or dark preference.
enum class ColorScheme : std::uint8_t { noPreference, dark, light };

// The desktop's appearance settings that the program follows: the system's reduced-motion flag
// and its colour scheme. Main thread only.
class DesktopSettings {
public:
    virtual ~DesktopSettings() = default;

    // The system asks for reduced motion; false when nothing says so.
    virtual bool reducesMotion() const = 0;
    virtual ColorScheme colorScheme() const = 0;
    // Notified after either value changed.
    virtual ChangeSignal& changed() = 0;
};

} // namespace tovrel
