/*
 * Supplies a minimal charm for tests that returns the id, metrics and sound it was given and fixed
 * values for the rest. testCharm hands it out as a CharmRef, ready to return from a charm lookup.
 */
#pragma once

#include "Models/Charms/Charm.h"
#include "Utilities/UUID.h"

#include <QPainterPath>
#include <memory>

namespace tovrel::test {

// A plain charm with a chosen identity, measures and sound, drawn as a disc.
class TestCharm final : public Charm {
public:
    TestCharm(CharmID id, CharmMetrics metrics = CharmMetrics::standard(), CharmSound sound = CharmSound::soft)
        : id_(std::move(id)), metrics_(metrics), sound_(sound) {}

    CharmID id() const override { return id_; }
    std::string displayName() const override { return "Test"; }
    std::string symbolName() const override { return "circle"; }
    CharmMetrics metrics() const override { return metrics_; }
    CharmPalette palette() const override { return {}; }
    CharmSound sound() const override { return sound_; }
    CharmArtwork artwork() const override {
        // The disc fills the unit square from (0, 0) to (1, 1).
        QPainterPath disc;
        disc.addEllipse(0, 0, 1, 1);
        return CharmArtwork(disc, {});
    }

private:
    CharmID id_;
    CharmMetrics metrics_;
    CharmSound sound_;
};

// The defaults repeat the constructor's, because make_shared passes all three arguments on; change
// both together.
inline CharmRef testCharm(CharmID id, CharmMetrics metrics = CharmMetrics::standard(),
                          CharmSound sound = CharmSound::soft) {
    return std::make_shared<TestCharm>(std::move(id), metrics, sound);
}

} // namespace tovrel::test
