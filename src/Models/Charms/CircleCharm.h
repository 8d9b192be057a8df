#pragma once

#include "Models/Charms/BuiltInCharm.h"

namespace tovrel {

// The plain round charm that stands in wherever no better charm is found. Whatever it
// replaces, its identity is the circle kind's.
class CircleCharm final : public BuiltInCharm {
public:
    CircleCharm() = default;

    CharmKind kind() const override { return kind_; }
    CharmMetrics metrics() const override { return metrics_; }
    CharmPalette palette() const override { return palette_; }
    CharmSound sound() const override { return sound_; }
    // A filled disc: the ellipse inscribed in the unit square.
    CharmArtwork artwork() const override;

    // Its own fixed palette, not the catalogue row of the circle kind.
    static const CharmPalette& fixedPalette();

private:
    CharmKind kind_ = CharmKind::circle;
    CharmSound sound_ = CharmSound::glass;
    CharmMetrics metrics_ = CharmMetrics::standard();
    CharmPalette palette_ = fixedPalette();
};

} // namespace tovrel
