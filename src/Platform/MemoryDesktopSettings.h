#pragma once

#include "Platform/DesktopSettings.h"

namespace tovrel {

// Desktop settings held in memory: for tests, and for a program without a desktop portal.
class MemoryDesktopSettings final : public DesktopSettings {
public:
    explicit MemoryDesktopSettings(bool reducesMotion = false, ColorScheme scheme = ColorScheme::noPreference)
        : reducesMotion_(reducesMotion), scheme_(scheme) {}

    bool reducesMotion() const override { return reducesMotion_; }
    ColorScheme colorScheme() const override { return scheme_; }
    ChangeSignal& changed() override { return changed_; }

    // Each notifies only when the value differs.
    void setReducesMotion(bool reduces) {
        if (reduces == reducesMotion_) return;
        reducesMotion_ = reduces;
        changed_.notify();
    }
    void setColorScheme(ColorScheme scheme) {
        if (scheme == scheme_) return;
        scheme_ = scheme;
        changed_.notify();
    }

private:
    bool reducesMotion_;
    ColorScheme scheme_;
    ChangeSignal changed_;
};

} // namespace tovrel
