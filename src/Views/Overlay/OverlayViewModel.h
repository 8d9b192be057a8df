#pragma once

#include "Models/OverlaySettings.h"
#include "Models/RopeSnapshot.h"
#include "Models/SwingCounter.h"
#include "Physics/RopeSimulation.h"
#include "Services/AmbientCoordinator.h"
#include "Services/OverlayPointer.h"
#include "Services/SettingsStore.h"
#include "Utilities/ChangeSignal.h"
#include "Views/Overlay/CharmStackPresenter.h"
#include "Views/Overlay/OverlayServices.h"
#include "Views/Overlay/RopeStyleTransition.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tovrel {

// The rope on screen: carries settings changes into the simulation frame by frame, steps it,
// turns collisions and throws into sounds, counts swings, runs the introduction once, and holds
// the drop-hover state. Main thread only.
class OverlayViewModel {
public:
    static constexpr double kSwingSaveInterval = 300; // seconds of overlay time
    static constexpr double kSpinnerTurnRate = 4.5;   // radians per second
    static constexpr const char* kShareLabel = "Drop to Share";

    OverlayViewModel(SettingsStore& settingsStore, OverlayServices& services, RopeSimulation& simulation,
                     std::function<int()> hour = AmbientCoordinator::localHour);
    OverlayViewModel(const OverlayViewModel&) = delete;
    OverlayViewModel& operator=(const OverlayViewModel&) = delete;

    // --- What the canvas draws; `changed()` follows every change of these.
    const RopeSnapshot& snapshot() const { return snapshot_; }
    const std::vector<std::vector<CharmLayer>>& charmSlots() const { return charmSlots_; }
    const RopeStyleTransition& styleTransition() const { return styleTransition_; }
    bool isDropTargeted() const { return isDropTargeted_; }
    bool isAirDropTargeted() const { return isAirDropTargeted_; }
    std::optional<int> airDropTargetSlot() const { return airDropTargetSlot_; }
    const std::optional<std::string>& airDropLabel() const { return airDropLabel_; }
    std::optional<double> importSpinnerAngle() const { return importSpinnerAngle_; }
    ChangeSignal& changed() { return changed_; }
    // The frame of all the above as the overlay paints it: onto its cleared repaint region.
    RopeCanvasView canvas() const;

    double opacity() const { return settingsStore_.settings().overlay.opacity; }
    GlowLevel glow() const { return settingsStore_.settings().overlay.glow; }
    bool isSleeping() const { return simulation_.isSleeping(); }
    bool isDragging() const { return simulation_.isDragging(); }
    std::vector<OverlayPointer::Disc> grabDiscs() const { return OverlayPointer::grabDiscs(snapshot_); }
    const CharmStackPresenter& stack() const { return stack_; }
    RopeSimulation& simulation() { return simulation_; }
    double elapsed() const { return elapsed_; }
    Size canvasSize() const { return canvasSize_; }
    int pendingSwings() const { return pendingSwings_; }

    // --- Driven by the overlay controller.
    void start();
    void stop();
    void resize(Size size);
    // One frame of `dt` seconds.
    void advance(double dt);
    // Once per controller life: whether the introduction plays at the next start.
    void decideIntro(const OverlaySettings& settings, bool shows);
    bool isIntroPending() const { return introPending_; }
    void saveSwings();

    // --- Pointer, canvas coordinates; velocity in points per second.
    void dragChanged(Point location, Point velocity);
    void dragEnded(Point location, Point velocity);
    bool repel(Point from, Point velocity) { return simulation_.repel(from, velocity); }

    // --- Drops.
    void setDropTargeted(bool targeted);
    bool handleDrop(const std::vector<std::filesystem::path>& urls, std::optional<Point> location);
    void applyDropImpulse(std::optional<Point> location);
    // Drops go to a sharing device: the setting is on and a device can take them now.
    bool sharesDrops() const;

private:
    void syncCharmStack(double dt);
    void syncRopeStyle(double dt);
    void syncMotion();
    void updateImportIndicator();
    void soundCollisions();
    void countSwing();
    void setAirDropTargeted(bool targeted);
    void clearAirDropTargeting();
    RopeMotion resolvedMotion() const;
    CharmRef grabbedCharm() const;
    std::vector<CharmRef> resolvedStack() const;
    void setSnapshot(RopeSnapshot snapshot);

    SettingsStore& settingsStore_;
    OverlayServices& services_;
    RopeSimulation& simulation_;
    AmbientCoordinator ambient_;
    CharmStackPresenter stack_;

    RopeSnapshot snapshot_ = RopeSnapshot::empty();
    std::vector<std::vector<CharmLayer>> charmSlots_;
    RopeStyleTransition styleTransition_;
    bool isDropTargeted_ = false;
    bool isAirDropTargeted_ = false;
    std::optional<int> airDropTargetSlot_;
    std::optional<std::string> airDropLabel_;
    std::optional<double> importSpinnerAngle_;
    ChangeSignal changed_;

    bool introDecided_ = false;
    bool introPending_ = false;
    double elapsed_ = 0;
    Size canvasSize_;
    std::optional<CharmStack> seenStack_; // the stored stack the last frame saw
    SwingCounter swingCounter_;
    int pendingSwings_ = 0;
    double lastSwingSave_ = 0;
};

} // namespace tovrel
