#pragma once

#include "Models/AppSettings.h"

#include <initializer_list>
#include <ostream>
#include <span>

// Readable failure messages for the settings records: their JSON form. (Only for types that
// no other test prints, so every instantiation of the printer sees these.)
namespace tovrel {

inline void PrintTo(const AppSettings& settings, std::ostream* out) { *out << settings.encode().dump(); }
inline void PrintTo(const OverlaySettings& overlay, std::ostream* out) { *out << overlay.encode().dump(); }
inline void PrintTo(const AppMilestones& milestones, std::ostream* out) { *out << milestones.encode().dump(); }
inline void PrintTo(const PrivacySettings& privacy, std::ostream* out) { *out << privacy.encode().dump(); }

} // namespace tovrel

// Small builders shared by the settings tests.
namespace tovrel::test {

inline CharmID kind(CharmKind k) { return CharmID::builtIn(k); }
inline CharmID id(const char* storage) { return *CharmID::fromStorageValue(storage); }

inline CharmStack stackOf(std::initializer_list<RopeCharm> slots, int count) {
    return CharmStack::fromSlots(std::span(slots.begin(), slots.size()), count);
}

inline CharmStack stackOf(std::initializer_list<CharmID> ids) { return CharmStack(std::span(ids.begin(), ids.size())); }

} // namespace tovrel::test
