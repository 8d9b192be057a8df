/*
 * Keeps the rope's simulation in step with the stored settings and publishes what the canvas
 * draws. Each frame `advance` first carries changed charms, style and motion into the simulation,
 * then steps it, plays collision sounds, counts swings and takes a new snapshot. Observers hear of
 * changes through `changed_`, which is mostly held back when nothing differs so that a resting
 * rope causes no redraw. Drags act on the simulation directly, while drop hovers are kept as flags
 * here until `handleDrop` shares the files or passes a picture to the studio.
 */
#include "Views/Overlay/OverlayViewModel.h"

#include "Models/Charms/CircleCharm.h"
#include "Models/Charms/PictureParts.h"
#include "Models/IntroTable.h"
#include "Models/RopeTimeProfile.h"
#include "Services/SoundPolicy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovrel {

// `stack_` is built by `resolvedStack`, which already calls `services_.charm`, so that callback
// must be filled before construction and the two references must stay declared ahead of `stack_`.
OverlayViewModel::OverlayViewModel(SettingsStore& settingsStore, OverlayServices& services, RopeSimulation& simulation,
                                   std::function<int()> hour)
    : settingsStore_(settingsStore), services_(services), simulation_(simulation),
      ambient_(settingsStore, simulation, hour), stack_(resolvedStack(), settingsStore.settings().overlay.stack.sizes()),
      styleTransition_(settingsStore.settings().overlay.ropeStyle) {}

std::vector<CharmRef> OverlayViewModel::resolvedStack() const {
    std::vector<CharmRef> charms;
    for (const CharmID& id : settingsStore_.settings().overlay.stack.charms())
        charms.push_back(services_.charm(id));
    return charms;
}

RopeMotion OverlayViewModel::resolvedMotion() const {
    return resolve(services_.motionPreference(), services_.systemReducesMotion());
}

RopeCanvasView OverlayViewModel::canvas() const {
    RopeCanvasView canvas;
    canvas.snapshot = snapshot_;
    canvas.charmSlots = charmSlots_;
    canvas.ropeAppearance = styleTransition_.appearance();
    canvas.ropeStyleLayers = styleTransition_.layers();
    canvas.glow = glow();
    canvas.isDropTargeted = isDropTargeted_;
    canvas.isAirDropTargeted = isAirDropTargeted_;
    canvas.airDropTargetSlot = airDropTargetSlot_;
    canvas.airDropLabel = airDropLabel_;
    canvas.importSpinnerAngle = importSpinnerAngle_;
    canvas.artworkUsage = ArtworkUsage::overlay;
    canvas.startsClear = true;
    return canvas;
}

// An equal snapshot is dropped without a notification, which spares a repaint.
void OverlayViewModel::setSnapshot(RopeSnapshot snapshot) {
    if (snapshot == snapshot_) return;
    snapshot_ = std::move(snapshot);
    changed_.notify();
}

// Runs again each time the controller applies settings while the overlay shows, not just when the
// panel is new, so whatever is added here must bear repetition.
void OverlayViewModel::start() {
    simulation_.setCharmStack(stack_.metrics());
    simulation_.setBeads(stack_.beads());
    simulation_.setStyle(styleTransition_.style);
    simulation_.setTimeProfile(RopeTimeProfiles::forHour(AmbientCoordinator::localHour()));
    charmSlots_ = stack_.layers();
    simulation_.setMotion(resolvedMotion());
    simulation_.setRopePhysics(settingsStore_.settings().overlay.ropePhysics);
    simulation_.start();
    // Cleared before the introduction begins, so later calls of `start` do not replay it.
    if (introPending_) {
        introPending_ = false;
        simulation_.beginIntro();
        services_.playEntrance();
    }
    snapshot_ = simulation_.snapshot();
    changed_.notify();
}

void OverlayViewModel::stop() {
    simulation_.stop();
}

void OverlayViewModel::resize(Size size) {
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    if (!(size.width > 0) || !(size.height > 0)) return;
    canvasSize_ = size;
    const OverlaySettings& settings = settingsStore_.settings().overlay;
    const std::optional<double> picture = PictureParts::ropeLength(settings);
    // A length from `PictureParts` takes precedence over the setting and brings a second value 1.3
    // times as large: 200 is passed with 260. Without one, the setting is passed and the second
    // value stays empty.
    simulation_.setRopeLength(picture.value_or(settings.ropeLength), picture ? std::optional(*picture * 1.3) : std::nullopt,
                              size);
    simulation_.setCharmSize(settings.charmSize, size);
    simulation_.resize(size);
    setSnapshot(simulation_.snapshot());
}

// The order matters: settings go in before the step so that this frame already moves by them, and
// collisions and swings are read from the step just made.
void OverlayViewModel::advance(double dt) {
    elapsed_ += dt;
    syncCharmStack(dt);
    syncRopeStyle(dt);
    syncMotion();
    ambient_.update(elapsed_, canvasSize_);
    updateImportIndicator();
    // Read after the syncs, since these may wake the rope. A rope that falls asleep during this
    // step still publishes its final snapshot; one asleep before and after skips it.
    const bool sleptBefore = simulation_.isSleeping();
    simulation_.step(dt);
    soundCollisions();
    if (!simulation_.isSleeping()) countSwing();
    if (sleptBefore && simulation_.isSleeping()) return; // nothing moved: nothing to redraw
    setSnapshot(simulation_.snapshot());
}

void OverlayViewModel::syncCharmStack(double dt) {
    const CharmStack& stored = settingsStore_.settings().overlay.stack;
    bool changedStack = false;
    // Comparing the stored stack with the last one seen costs nothing per frame; its charm and
    // size lists are built only when it changed.
    if (!seenStack_ || !(*seenStack_ == stored)) {
        seenStack_ = stored;
        const std::vector<double> sizes = stored.sizes();
        // The first frame has no `seenStack_`, yet the presenter was filled by the constructor;
        // comparing with its sources keeps an unchanged stack from being applied again.
        changedStack = stored.charms() != stack_.sourceIDs() || sizes != stack_.sourceSizes();
        if (changedStack) {
            const std::vector<CharmRef> arrived = stack_.apply(resolvedStack(), sizes, services_.reducesMotion());
            simulation_.setBeads(stack_.beads());
            simulation_.wake();
            // Several charms may arrive at once, but just the last of them is heard.
            if (!arrived.empty()) services_.play(arrived.back()->sound(), 0.6);
        }
    }
    const bool moved = stack_.advance(dt);
    // The presenter can go on moving for frames after the stored stack changed, and the simulation
    // needs its new metrics for each of those frames.
    if (!changedStack && !moved) return;
    simulation_.setCharmStack(stack_.metrics());
    const std::vector<CharmID> ids = stored.charms();
    // Without an entrance charm in the stack the web has nothing to belong to. This step can only
    // switch it off.
    if (std::none_of(ids.begin(), ids.end(), [](const CharmID& id) { return IntroTable::isEntranceCharm(id); }))
        simulation_.setHasWeb(false);
    charmSlots_ = stack_.layers();
    changed_.notify();
}

void OverlayViewModel::syncRopeStyle(double dt) {
    const RopeStyle style = settingsStore_.settings().overlay.ropeStyle;
    // The simulation took the new style when the transition began, so what remains on later frames
    // is the blend of appearances until progress reaches 1.
    if (style == styleTransition_.style) {
        if (styleTransition_.progress < 1) {
            styleTransition_.advance(dt);
            changed_.notify();
        }
        return;
    }
    styleTransition_.begin(style, services_.reducesMotion());
    simulation_.setStyle(style);
    changed_.notify();
}

void OverlayViewModel::syncMotion() {
    simulation_.setRopePhysics(settingsStore_.settings().overlay.ropePhysics);
    const RopeMotion motion = resolvedMotion();
    // Compared first because waking the rope on every frame would keep it from ever falling
    // asleep.
    if (motion != simulation_.motion()) {
        simulation_.setMotion(motion);
        simulation_.wake();
    }
}

void OverlayViewModel::updateImportIndicator() {
    if (services_.isImporting()) {
        // The controller throttles its clock while the rope sleeps, so the rope is woken on each
        // frame of an import to keep the spinner turning smoothly.
        simulation_.wake();
        // Follows elapsed time, not a frame count, and wraps at a full turn: after 2 seconds 9.0
        // radians become about 2.72.
        importSpinnerAngle_ = std::fmod(elapsed_ * kSpinnerTurnRate, 2 * std::numbers::pi);
        changed_.notify();
    } else if (importSpinnerAngle_) {
        importSpinnerAngle_.reset();
        changed_.notify();
    }
}

void OverlayViewModel::soundCollisions() {
    // Taken from the simulation on every frame, even when no sound results, so that old collisions
    // are not heard later.
    const std::vector<CharmCollision> collisions = simulation_.takeCollisions();
    if (collisions.empty()) return;
    const std::vector<CharmRef> charms = stack_.charms();
    const auto count = static_cast<int>(charms.size());
    for (const CharmCollision& collision : collisions) {
        // The slots come from the simulation and the charms from the presenter, so an index is
        // checked before it is used on the other list.
        if (collision.first < 0 || collision.second < 0 || collision.first >= count || collision.second >= count)
            continue;
        const std::optional<double> intensity = SoundPolicy::collisionIntensity(collision.speed, simulation_.motion());
        if (!intensity) continue;
        services_.play(SoundPolicy::carrier(charms[static_cast<std::size_t>(collision.first)]->sound(),
                                                  charms[static_cast<std::size_t>(collision.second)]->sound()),
                       *intensity);
    }
}

void OverlayViewModel::countSwing() {
    const std::vector<RopePoint>& points = simulation_.points();
    if (points.empty()) return;
    // A swing is judged by how far the last rope point stands sideways from the anchor, in
    // relation to the rope's length: 20 segments of 10 points count as 200.
    const double offset = points.back().position.x - simulation_.anchor().x;
    const RopeConfiguration& configuration = simulation_.configuration();
    if (!swingCounter_.observe(offset, configuration.segmentCount * configuration.segmentLength)) return;
    ++pendingSwings_;
    // The interval is looked at only when a swing is counted. With a save at 0, a swing at 310
    // seconds stores all pending ones; the next at 400 waits for a swing at 610 or later, or for
    // the controller's stop.
    if (elapsed_ - lastSwingSave_ >= kSwingSaveInterval) saveSwings();
}

void OverlayViewModel::saveSwings() {
    lastSwingSave_ = elapsed_;
    if (pendingSwings_ <= 0) return;
    // The count is emptied before the store is updated, so a call that came back here during the
    // update would add nothing twice.
    const int swings = std::exchange(pendingSwings_, 0);
    settingsStore_.update([swings](AppSettings& settings) { settings.milestones.swingsSurvived += swings; });
}

void OverlayViewModel::decideIntro(const OverlaySettings& settings, bool shows) {
    // The first call settles it for good: if the overlay is hidden at that moment, showing it
    // later brings no introduction.
    if (introDecided_) return;
    introDecided_ = true;
    introPending_ = shows && IntroTable::plays(settings.startupAnimation, settings.stack.charms(), services_.reducesMotion());
}

// The charm whose sound a throw makes: the dragged slot's if it is in range, otherwise the lowest
// in the list, and a plain circle for an empty stack so that callers get a charm in every case.
CharmRef OverlayViewModel::grabbedCharm() const {
    const std::vector<CharmRef> charms = stack_.charms();
    if (const std::optional<int> slot = simulation_.draggedCharmSlot();
        slot && *slot >= 0 && *slot < static_cast<int>(charms.size()))
        return charms[static_cast<std::size_t>(*slot)];
    if (!charms.empty()) return charms.back();
    return std::make_shared<CircleCharm>();
}

void OverlayViewModel::dragChanged(Point location, Point velocity) {
    // There is no separate press event: the first movement starts the drag.
    if (!simulation_.isDragging()) simulation_.beginDrag(location);
    simulation_.updateDrag(location, velocity);
}

void OverlayViewModel::dragEnded(Point location, Point velocity) {
    if (!simulation_.isDragging()) return;
    // Looked up before the drag ends, because the choice rests on the simulation's dragged slot.
    const CharmRef charm = grabbedCharm();
    simulation_.updateDrag(location, velocity);
    simulation_.endDrag();
    // A throw for which the policy gives no intensity stays silent.
    if (const std::optional<double> intensity = SoundPolicy::throwIntensity(velocity.magnitude()))
        services_.play(charm->sound(), *intensity);
}

bool OverlayViewModel::sharesDrops() const {
    return settingsStore_.settings().overlay.airdropOnDrop && services_.canShare();
}

void OverlayViewModel::setDropTargeted(bool targeted) {
    if (!targeted) {
        // Both flags end together, whichever the setting was when the hover began.
        const bool was = isDropTargeted_;
        isDropTargeted_ = false;
        clearAirDropTargeting();
        if (was) changed_.notify();
        return;
    }
    // A hover begins: the devices are asked for once, and the hover shows the share label as
    // soon as their answer names one.
    if (!isDropTargeted_ && !isAirDropTargeted_ && settingsStore_.settings().overlay.airdropOnDrop) services_.refreshSharing();
    if (sharesDrops()) {
        // A device may become reachable while a plain hover is showing; the hover then changes
        // over to the share label.
        if (isDropTargeted_) {
            isDropTargeted_ = false;
            changed_.notify();
        }
        setAirDropTargeted(true);
    } else if (!isDropTargeted_) {
        isDropTargeted_ = true;
        changed_.notify();
    }
}

void OverlayViewModel::setAirDropTargeted(bool targeted) {
    if (targeted == isAirDropTargeted_) return;
    isAirDropTargeted_ = targeted;
    if (!targeted) {
        clearAirDropTargeting();
    } else {
        // The last slot is the target. With no slots this gives -1, which the range check in
        // `applyDropImpulse` turns away.
        airDropTargetSlot_ = static_cast<int>(simulation_.charmLayout().slots.size()) - 1;
        airDropLabel_ = kShareLabel;
    }
    changed_.notify();
}

void OverlayViewModel::clearAirDropTargeting() {
    if (!isAirDropTargeted_ && !airDropTargetSlot_ && !airDropLabel_) return;
    isAirDropTargeted_ = false;
    airDropTargetSlot_.reset();
    airDropLabel_.reset();
    changed_.notify();
}

// Returns whether the drop was taken. Sharing, when possible, wins over the studio, and the two do
// not mix: files no device takes are not offered to the studio instead.
bool OverlayViewModel::handleDrop(const std::vector<std::filesystem::path>& urls, std::optional<Point> location) {
    const bool share = sharesDrops();
    setDropTargeted(false);
    clearAirDropTargeting();
    if (share) {
        std::vector<std::filesystem::path> kept;
        for (const auto& url : urls)
            if (services_.isShareable(url)) kept.push_back(url);
        // With nothing to share the rope gets no push either, so a refused drop leaves it still.
        if (kept.empty()) return false;
        applyDropImpulse(location);
        return services_.share(kept);
    }
    // Only the first supported picture is opened; the rest of the drop is ignored, and the
    // studio's answer becomes the result.
    for (const auto& url : urls)
        if (services_.isSupportedPicture(url)) return services_.presentStudio(url);
    return false;
}

// Pushes the targeted charm's node, or the last rope point when no valid slot is targeted. An
// empty rope without a slot gives index -1 and is left alone.
void OverlayViewModel::applyDropImpulse(std::optional<Point> location) {
    const std::vector<RopePoint>& points = simulation_.points();
    const auto& slots = simulation_.charmLayout().slots;
    int index = static_cast<int>(points.size()) - 1;
    if (airDropTargetSlot_ && *airDropTargetSlot_ >= 0 && *airDropTargetSlot_ < static_cast<int>(slots.size()))
        index = slots[static_cast<std::size_t>(*airDropTargetSlot_)].node;
    if (index < 0) return;
    if (!location) {
        simulation_.applyImpulse({0, 200}, index);
        return;
    }
    // A charm's node can lie beyond the rope's own points; the charm centre then stands for its
    // position.
    const Point position = index < static_cast<int>(points.size()) ? points[static_cast<std::size_t>(index)].position
                                                                     : simulation_.charmCenter();
    // The push leads away from the drop and has the same strength at any distance: a drop at (100,
    // 50) on a node at (100, 80) gives (0, 800).
    simulation_.applyImpulse((position - *location).normalized() * 800, index);
}

} // namespace tovrel
