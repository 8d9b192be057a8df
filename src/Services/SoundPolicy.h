#pragma once

#include "Models/CharmSound.h"
#include "Models/RopeMotion.h"

#include <optional>

namespace tovrel::SoundPolicy {

// The shortest spacing between two charm sounds, in seconds.
inline constexpr double minimumSpacing = 0.12;

// The effective volume (0…1) of a sound, or nothing when it must not play: sounds off, the
// system quiet, less than `minimumSpacing` seconds since the last sound, or 0.005 or softer.
std::optional<double> volume(bool enabled, double userVolume, double intensity, double sinceLast, bool systemQuiet);

// The intensity (0.25…1) of a throw at `speed` points per second; nothing at 500 or slower.
std::optional<double> throwIntensity(double speed);

// The intensity (0.14…0.7) of a contact at `speed` as the simulation reports it; nothing at
// 300 or slower, or with reduced motion.
std::optional<double> collisionIntensity(double speed, RopeMotion motion);

// Of two colliding charms' sounds, the one that plays: bell, glass, metal, wood, soft.
CharmSound carrier(CharmSound a, CharmSound b);

} // namespace tovrel::SoundPolicy
