#pragma once

#include "Models/Charms/Charm.h"
#include "Models/CustomCharmEntry.h"

#include <QImage>

namespace tovrel {

// A charm the user made from a picture: its stored record and the picture the store loaded.
class CustomCharm final : public Charm {
public:
    CustomCharm(CustomCharmEntry entry, QImage bitmap)
        : entry_(std::move(entry)), bitmap_(std::move(bitmap)) {}

    const CustomCharmEntry& entry() const { return entry_; }
    const QImage& bitmap() const { return bitmap_; }

    CharmID id() const override { return CharmID::custom(entry_.id); }
    std::string displayName() const override { return entry_.name; }
    std::string symbolName() const override { return "photo.fill"; }
    CharmMetrics metrics() const override { return entry_.metrics; }
    CharmPalette palette() const override { return entry_.palette; }
    // The picture on the whole unit square, not the subject's outline.
    CharmArtwork artwork() const override { return CharmArtwork(bitmap_); }

private:
    CustomCharmEntry entry_;
    QImage bitmap_;
};

} // namespace tovrel
