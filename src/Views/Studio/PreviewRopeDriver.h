#pragma once

#include "Models/RopeSnapshot.h"
#include "Physics/RopeSimulation.h"
#include "Utilities/ChangeSignal.h"
#include "Utilities/Geometry.h"
#include "Views/Overlay/RopeCanvasView.h"

#include <optional>
#include <vector>

namespace tovrel {

// A small private rope with one charm, for previews (the studio's "On the Rope", the About and
// welcome heroes). It has no clock: the view showing it calls tick() once a frame while
// isPaused() is false, and stops its frames when the rope comes to rest. Main thread only.
class PreviewRopeDriver {
public:
    PreviewRopeDriver();
    PreviewRopeDriver(const PreviewRopeDriver&) = delete;
    PreviewRopeDriver& operator=(const PreviewRopeDriver&) = delete;

    // The latest frame; starts as the empty snapshot.
    const RopeSnapshot& snapshot() const { return snapshot_; }
    // What is drawn at the rope's one charm place: nothing, or the hanging charm.
    const std::vector<CharmLayer>& layers() const { return layers_; }
    // True while the preview needs no frames.
    bool isPaused() const { return isPaused_; }

    // Notified when the snapshot changes to a different value.
    ChangeSignal& snapshotChanged() { return snapshotChanged_; }
    // Notified on every assignment of the layers.
    ChangeSignal& layersChanged() { return layersChanged_; }
    // Notified when isPaused changes.
    ChangeSignal& pausedChanged() { return pausedChanged_; }

    // First showing (may be repeated): fits the rope to `size` (points), hangs `charm`, and
    // with reduced motion lays the rope straight. `charmSize` is the charm-size factor;
    // `settlesEarly` makes the rope count as still at six times the usual rest speed.
    void configure(Size size, const CharmRef& charm, bool reducesMotion, double charmSize = 1,
                   bool settlesEarly = false);
    // A frame at `seconds` on a monotonic clock. The first tick, and the first after a rest or a
    // push, only records the time; an interval outside (0, 0.25) s does not step.
    void tick(double seconds);
    // A new canvas size, points; a side that is not positive, or the size already applied, is
    // ignored.
    void resize(Size size);
    // The charm or its metrics changed; none empties the layers and keeps the rope's physics.
    void setCharm(const CharmRef& charm);
    // The reel-out introduction; nothing under reduced motion.
    void playEntrance();
    // A push: the rope is laid out afresh at its starting tilt; nothing under reduced motion.
    void swing();
    void setReducesMotion(bool value);

    bool reducesMotion() const { return reducesMotion_; }
    const RopeSimulation& simulation() const { return simulation_; }

private:
    void publish();
    void applyTuning();
    void setPaused(bool paused);
    void restart();

    RopeSimulation simulation_;
    RopeSnapshot snapshot_;
    std::vector<CharmLayer> layers_;
    bool isPaused_ = true;
    std::optional<double> lastTime_; // seconds, of the previous tick
    std::optional<Size> lastSize_;
    bool reducesMotion_ = false;
    bool settlesEarly_ = false;
    ChangeSignal snapshotChanged_;
    ChangeSignal layersChanged_;
    ChangeSignal pausedChanged_;
};

} // namespace tovrel
