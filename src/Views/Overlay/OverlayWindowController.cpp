/*
 * Owns the overlay's window from first show to teardown and drives the rope inside it. Settings
 * and video changes both end in `apply`, which either shows the panel, building it if needed, or
 * fades it out and tears it down. While a panel exists, a clock calls `handleTick`, which advances
 * the view model, reads the pointer, adjusts the cursor and the window's input region, and slows
 * the clock when rope and pointer rest. `panel_` being set marks the panel's lifetime, and most
 * callbacks check it. After `stop` the controller cannot be started again.
 */
#include "Views/Overlay/OverlayWindowController.h"

#include "Models/Charms/PictureParts.h"
#include "Platform/FreedMemory.h"
#include "Platform/TimerDisplayLink.h"
#include "Platform/X11WindowList.h"
#include "Services/WindowCover.h"
#include "Utilities/Logger.h"
#include "Views/Overlay/DeviceImageCache.h"

#include <QCursor>
#include <QGuiApplication>
#include <chrono>
#include <cmath>

namespace tovrel {

namespace {

// The position is rounded but the size goes up, so content is not cut short: x 10.4 with width
// 100.2 becomes 10 and 101.
QRect pixelRect(const Rect& r) {
    const int x = static_cast<int>(std::round(r.x));
    const int y = static_cast<int>(std::round(r.y));
    return {x, y, static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height))};
}

} // namespace

// The view model is given the member `services_`, not the parameter, which has been moved from by
// then; it keeps references to members, so they must be ready before it.
OverlayWindowController::OverlayWindowController(SettingsStore& settingsStore, ScreenObserver& screenObserver,
                                                 OverlayServices services,
                                                 AutomaticTerminationGuard& terminationGuard,
                                                 std::unique_ptr<WindowList> windowList)
    : settingsStore_(settingsStore), screenObserver_(screenObserver), services_(std::move(services)),
      terminationGuard_(terminationGuard), windowList_(std::move(windowList)),
      simulation_(RopeConfiguration::standard(), {}, CharmMetrics::standard(), std::nullopt, RopeStyle::thread,
                  RopeTimeProfile::afternoon),
      viewModel_(settingsStore_, services_, simulation_) {
    // Without a list from the caller, the X11 one is used, with its device rectangles converted to
    // the coordinates the rest of this class works in.
    if (!windowList_)
        windowList_ = std::make_unique<X11WindowList>([](const Rect& r) { return Screens::fromDevice(r); });
}

OverlayWindowController::~OverlayWindowController() {
    if (started_ && !stopped_) stop();
    teardownPanel();
}

// Seconds on a monotonic clock, so a change of the wall clock disturbs no interval. Only
// differences between two readings mean anything.
double OverlayWindowController::uptime() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void OverlayWindowController::start() {
    if (started_ || stopped_) return;
    started_ = true;
    screenObserver_.start();
    if (settingsStore_.settings().overlay.hidesDuringFullscreenVideo) services_.startVideoWatch();
    // The stream's value says only whether a video plays, so the settings are read afresh and the
    // full decision is made again in `apply`.
    if (services_.videoChanged) {
        videoStream_ = std::make_unique<ObservationStream<bool>>([this] { return services_.videoIsActive(); },
                                                                 std::vector<ChangeSignal*>{services_.videoChanged});
        videoStream_->values().forEach([this](const bool&) { apply(settingsStore_.settings().overlay); });
        videoStream_->start();
    }
    settingsStream_ = std::make_unique<ObservationStream<OverlaySettings>>(
        [this] { return settingsStore_.settings().overlay; }, std::vector<ChangeSignal*>{&settingsStore_.changed()});
    settingsStream_->values().forEach([this](const OverlaySettings& settings) { apply(settings); });
    settingsStream_->start();
    screenSubscription_ = screenObserver_.changes().subscribe([this] { reposition(); });
}

void OverlayWindowController::stop() {
    if (stopped_) return;
    // Set before the swings are saved: saving updates the settings store, and a change arriving
    // through the stream must find `apply` closed or it could bring the panel back.
    stopped_ = true;
    viewModel_.saveSwings();
    settingsStream_.reset();
    screenSubscription_.reset();
    videoStream_.reset();
    services_.stopVideoWatch();
    screenObserver_.stop();
    teardownPanel();
    terminationGuard_.update(false);
}

// The single place where showing or hiding is decided. It runs for every settings or video change,
// however small, so each step has to tolerate being repeated with the same outcome.
void OverlayWindowController::apply(const OverlaySettings& settings) {
    if (stopped_) return;
    if (settings.hidesDuringFullscreenVideo) {
        services_.startVideoWatch();
    } else {
        services_.stopVideoWatch();
    }
    // A playing video hides the overlay only while the setting asks for it. The watch is started
    // above, before its answer is read here.
    const bool shows = settings.isEnabled && !(settings.hidesDuringFullscreenVideo && services_.videoIsActive());
    // Must come before `showPath`, whose call to the view model's `start` plays an introduction
    // that is pending.
    viewModel_.decideIntro(settings, shows);
    if (hooks_.onPresenceChange) hooks_.onPresenceChange(shows);
    terminationGuard_.update(!shows);
    if (shows) {
        endRest(); // the next throttled frame carries the new value into the rope
        showPath(settings);
    } else {
        fadeOutAndTeardown();
    }
}

void OverlayWindowController::showPath(const OverlaySettings& settings) {
    // Noted before `ensurePanel` creates one, since it decides at the end between appearing at
    // once and fading in.
    const bool existed = panel_ != nullptr;
    OverlayPanel& panel = ensurePanel();
    // Cancels a fade-out in progress: its completion checks this flag before tearing down.
    isFadingOut_ = false;
    if (settings.windowMode != panel.level()) {
        panel.setLevel(settings.windowMode);
        // The remembered cover answer was taken at the old window level and may not hold at the
        // new one.
        lastCover_.reset();
    }
    // Placed before the view model starts, so the simulation already has its canvas size and rope
    // length when it runs.
    position(panel, settings);
    viewModel_.start();
    updateInteractivity();
    if (!panel.isVisible()) {
        panel.show();
        inputRegionSet_ = false; // showing may reset the window's shapes
        setInputArea(inputArea_);
    }
    panel.applyStates();
    if (settings.windowMode == WindowMode::onTop) panel.raise();
    // An existing panel may be half faded, so it is made opaque at once. A new one was created
    // with opacity 0 and fades in.
    if (existed) {
        ++fadeGeneration_; // a fade-out in flight no longer ends in teardown
        if (fadeAnimation_) fadeAnimation_->stop();
        panel.setWindowOpacity(1);
    } else {
        fade(panel, 1, nullptr);
    }
}

// Returns the panel, creating and wiring it on first need. The clock, the wake hook and the
// compositor timer set up here are undone in `teardownPanel`, so an addition on one side needs its
// counterpart on the other.
OverlayPanel& OverlayWindowController::ensurePanel() {
    if (panel_) return *panel_;
    const OverlaySettings& settings = settingsStore_.settings().overlay;
    auto* panel = new OverlayPanel(settings.windowMode, viewModel_, services_, hooks_.charmMenu);
    panel->resize(static_cast<int>(OverlayPlacement::kBaseWidth), static_cast<int>(OverlayPlacement::kBaseHeight));
    panel->setWindowOpacity(0);
    panel->winId(); // the native window, for its input region and the clock's screen
    panel_ = panel;
    // Without this reset `setInputArea` would take the area `none` as already set and send
    // nothing, leaving the new window to catch clicks.
    inputRegionSet_ = false;
    inputArea_ = OverlayPointer::InputArea::none;
    setInputArea(OverlayPointer::InputArea::none); // click-through from the first frame
    clock_.onTick = [this](double dt) { handleTick(dt); };
    // A throttled or resting clock has to speed up as soon as something sets the rope moving, not
    // at its next slow tick.
    simulation_.onWake = [this] { clock_.wake(); };
    clock_.start(std::make_unique<TimerDisplayLink>(panel->windowHandle()));
    panel->onMapped = [this] {
        inputRegionSet_ = false;
        setInputArea(inputArea_);
    };
    panel->rootView().onDrawnShape = [this](const std::vector<X11Overlay::IntRect>& shape) {
        if (panel_) X11Overlay::setBoundingShape(panel_->windowID(), shape);
    };
    // Emptied so that the check below counts as the first for this panel and sets the shape
    // tracking whatever it finds.
    compositor_.reset();
    checkCompositor();
    compositorTimer_ = std::make_unique<QTimer>();
    compositorTimer_->setInterval(2000);
    QObject::connect(compositorTimer_.get(), &QTimer::timeout, [this] { checkCompositor(); });
    compositorTimer_->start();
    return *panel;
}

// Without a compositor the window cannot be translucent, so its shape is made to follow the drawn
// pixels. Checked every 2000 milliseconds because a compositor may start or quit while the overlay
// shows.
void OverlayWindowController::checkCompositor() {
    if (!panel_ || !X11Overlay::isAvailable()) return;
    const bool present = X11Overlay::hasCompositor();
    // An empty optional equals neither answer, so the first check gets through; later ones act
    // only on a change.
    if (compositor_ == present) return;
    const bool first = !compositor_.has_value();
    compositor_ = present;
    panel_->rootView().setTracksDrawnShape(!present);
    if (!present) {
        Logger::overlay().notice("No compositor: the overlay's window shape follows the drawn rope.");
    } else if (!first) {
        X11Overlay::setBoundingShape(panel_->windowID(), std::nullopt);
        Logger::overlay().notice("A compositor is running: the overlay is translucent again.");
    }
}

// Moves the opacity to `target` and then runs `completion`, unless a newer fade or a teardown has
// raised the generation meanwhile.
void OverlayWindowController::fade(OverlayPanel& panel, double target, std::function<void()> completion) {
    const std::uint64_t generation = ++fadeGeneration_;
    if (fadeAnimation_) fadeAnimation_->stop();
    // With reduced motion the completion runs inside this call, so a fade-out has already torn the
    // panel down when it returns; callers must not use the panel afterwards.
    if (services_.reducesMotion()) {
        panel.setWindowOpacity(target);
        if (completion) completion();
        return;
    }
    auto* animation = new QPropertyAnimation(&panel, "windowOpacity", &panel);
    animation->setDuration(static_cast<int>(kFadeSeconds * 1000));
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // Starts from the present opacity, so hiding during a fade-in continues from there without a
    // jump.
    animation->setStartValue(panel.windowOpacity());
    animation->setEndValue(target);
    QObject::connect(animation, &QPropertyAnimation::finished, [this, generation, completion] {
        // Only the fade that is still the latest may act: a quick hide–show–hide never tears
        // down the panel of the later fade.
        if (generation == fadeGeneration_ && completion) completion();
    });
    fadeAnimation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void OverlayWindowController::fadeOutAndTeardown() {
    // Further settings changes while hiding leave the running fade alone; restarting it each time
    // would put off the teardown.
    if (!panel_ || isFadingOut_) return;
    isFadingOut_ = true;
    fade(*panel_, 0, [this] {
        if (isFadingOut_) teardownPanel();
    });
}

// Undoes everything `ensurePanel` set up and can be called with no panel. Clock and simulation
// hooks are cut first, then `panel_` is cleared, and only then is the window hidden and handed to
// Qt for deletion.
void OverlayWindowController::teardownPanel() {
    if (!panel_) return;
    // The override cursor belongs to the whole application, so it would outlast the panel if it
    // were not taken back here.
    if (cursorIsPushed_) {
        QGuiApplication::restoreOverrideCursor();
        cursorIsPushed_ = false;
    }
    isFadingOut_ = false;
    ++fadeGeneration_;
    if (fadeAnimation_) fadeAnimation_->stop();
    compositorTimer_.reset();
    endRest();
    clock_.stop();
    clock_.onTick = nullptr;
    simulation_.onWake = nullptr;
    viewModel_.stop();
    OverlayPanel* panel = panel_;
    panel_ = nullptr;
    // The panel is deleted later: nothing of it may call back into the controller meanwhile.
    panel->onMapped = nullptr;
    panel->rootView().onDrawnShape = nullptr;
    panel->hide();
    panel->deleteLater();
    inputRegionSet_ = false;
    // Forgotten along with the still-pointer state below, so a later panel does not compute a
    // speed from a position read for this one.
    lastPoll_.reset();
    if (stillWatch_) stillWatch_->disarm();
    stillPointer_.reset();
    lastReading_.reset();
    readStill_ = false;
}

void OverlayWindowController::reposition() {
    if (panel_) position(*panel_, settingsStore_.settings().overlay);
}

// Places the panel on the chosen screen and passes the resulting canvas size on. With no screen
// both the window and the rope keep their last size.
void OverlayWindowController::position(OverlayPanel& panel, const OverlaySettings& settings) {
    QScreen* screen = Screens::chosen(settings.displayID);
    if (!screen) {
        Logger::overlay().error("No screen available; leaving overlay where it is.");
        return;
    }
    const QRectF bounds = Screens::placementBounds(*screen, true);
    const OverlayPlacement::Frame frame =
        OverlayPlacement::frame(settings, {bounds.x(), bounds.y(), bounds.width(), bounds.height()},
                                PictureParts::ropeLength(settings), RopeConfiguration::standard().maximumReachRatio);
    const QRect geometry = pixelRect(frame.panel);
    // Skips a needless window change, but the view model is still resized below, since rope length
    // or charm size may have changed within the same frame.
    if (panel.geometry() != geometry) panel.setGeometry(geometry);
    // The margin between panel and canvas is kept exact and the canvas takes the rounding: a panel
    // height of 500.5 with a canvas of 460.5 gives 501 - 40 = 461.
    viewModel_.resize({static_cast<double>(geometry.width()),
                       geometry.height() - (frame.panel.height - frame.canvas.height)});
    if (hooks_.onCharmMoved) hooks_.onCharmMoved();
}

// One frame, in a fixed order: the rope moves first, the pointer is then compared with its new
// place, and `updateRest` comes after both because it judges the readings they left.
void OverlayWindowController::handleTick(double dt) {
    viewModel_.advance(dt);
    clock_.setThrottled(viewModel_.isSleeping());
    updateInteractivity();
    noteSettling();
    updateRest();
    if (hooks_.onFrame) hooks_.onFrame();
}

// Completes `pointerFrame_`, whose pointer, charm and button fields `updateInteractivity` has just
// filled, and lets the clock rest once nothing is going on.
void OverlayWindowController::updateRest() {
    pointerFrame_.now = uptime();
    pointerFrame_.sleeping = viewModel_.isSleeping();
    pointerFrame_.dragging = viewModel_.isDragging();
    pointerFrame_.dropHovers = viewModel_.isDropTargeted() || viewModel_.isAirDropTargeted();
    // `observe` stands first so that it sees every frame, also those in which the clock is not
    // throttled.
    if (!pointerRest_.observe(pointerFrame_) || !clock_.isThrottled()) {
        endRest();
        return;
    }
    if (!pointerWatch_) {
        pointerWatch_ = std::make_unique<X11PointerWatch>();
        // Activity ends the clock's rest without disarming the watch; the next tick reads the
        // pointer and decides again.
        pointerWatch_->onActivity = [this] {
            pointerRest_.noteActivity(uptime());
            clock_.setResting(false);
        };
    }
    if (!pointerWatch_->isAvailable()) return; // no events to wait for: keep reading every frame
    pointerWatch_->arm();
    clock_.setResting(true);
}

// Returns to ticking without rest and stops waiting for pointer events. Harmless when no rest was
// on.
void OverlayWindowController::endRest() {
    clock_.setResting(false);
    if (pointerWatch_) pointerWatch_->disarm();
}

// Reads the pointer once and derives everything that depends on it. Three forms of the position
// are in play: device pixels for the rest check, logical screen coordinates for the cover check,
// and panel coordinates for finding the charm.
void OverlayWindowController::updateInteractivity() {
    if (!panel_) return;
    Point device;
    bool buttonsDown = false;
    if (const std::optional<X11Overlay::Pointer> pointer = readPointer()) {
        device = pointer->root;
        buttonsDown = pointer->buttonsDown;
    } else {
        // Qt reports logical coordinates; they are turned into device pixels so that both sources
        // feed the same path below.
        const QPoint position = QCursor::pos();
        const QPointF converted = Screens::toDevice(QPointF(position));
        device = {converted.x(), converted.y()};
        buttonsDown = QGuiApplication::mouseButtons() != Qt::NoButton;
    }
    const QPointF logical = Screens::fromDevice(QPointF(device.x, device.y));
    const QRectF frame(panel_->geometry());
    const Point local = OverlayPointer::localPoint({logical.x(), logical.y()}, {frame.x(), frame.y(), frame.width(), frame.height()});
    const Point pointer{logical.x(), logical.y()};
    const bool overCharm = simulation_.charm(local).has_value();
    // The window list is consulted only when the pointer is over a charm, as that look-up costs
    // more than the hit test.
    const bool hovering = overCharm && !isCoveredOnDesktop(pointer);
    pointerFrame_.pointer = device;
    pointerFrame_.overCharm = overCharm;
    pointerFrame_.buttonsDown = buttonsDown;
    // A pointer known to stand still pushes nothing, and the last sample stays the last one asked,
    // so a pointer found moved (by a program) is pushed by its speed over the time since.
    if (!readStill_) repelIfReactive(local, frame, pointer, buttonsDown);
    updateCursor(hovering);
    setInputArea(OverlayPointer::inputArea(viewModel_.isDragging(),
                                           viewModel_.isDropTargeted() || viewModel_.isAirDropTargeted(), hovering));
}

std::optional<X11Overlay::Pointer> OverlayWindowController::readPointer() {
    // While the pointer's own events say it has not moved, it is where it was: the X server is
    // asked again only now and then, for a pointer moved by a program (a warp sends no event).
    const double now = uptime();
    const bool watched = stillWatch_ && stillWatch_->isArmed();
    // All three must hold: a known position, a watch still armed to report movement, and a reading
    // recent enough. If the watch is no longer armed, the server is asked again.
    readStill_ = stillPointer_ && watched && now - stillAt_ < kStillPointerSeconds;
    if (readStill_) return stillPointer_;
    stillPointer_.reset();
    std::optional<X11Overlay::Pointer> pointer = X11Overlay::queryPointer();
    // Two readings alike with no button held: the pointer rests, and a round trip to the X server
    // on every frame is spared until it moves.
    if (pointer && pointer == lastReading_ && !pointer->buttonsDown) {
        // The watch is still armed and only the time limit ran out, so the fresh reading simply
        // renews the position.
        if (watched) {
            stillPointer_ = pointer;
        } else {
            if (!stillWatch_) stillWatch_ = std::make_unique<X11PointerWatch>();
            // The position is read again as the watch is armed, because the pointer may have moved
            // since the query above. If arming fails or a button is now down, no still position is
            // kept and the next frame asks again.
            const std::optional<X11Overlay::Pointer> armed = stillWatch_->armAndRead();
            if (armed) pointer = armed;
            if (armed && stillWatch_->isArmed() && !armed->buttonsDown) stillPointer_ = armed;
        }
        stillAt_ = now;
    }
    // Kept even when empty, so a failed query breaks the pair of equal readings and the pointer
    // has to prove its rest anew.
    lastReading_ = pointer;
    return pointer;
}

// Decides which part of the window takes the mouse: nothing, the whole panel, or discs around the
// parts that can be grabbed. Input outside the region goes to the windows below.
void OverlayWindowController::setInputArea(OverlayPointer::InputArea area) {
    if (!panel_) return;
    // Discs follow the rope while it moves; the other areas change only with the area itself.
    if (inputRegionSet_ && area == inputArea_ && area != OverlayPointer::InputArea::discs) return;
    // The region is in device pixels while the panel measures in logical ones; at ratio 1.5 a
    // width of 401 gives 601.5, rounded up to 602.
    const double ratio = panel_->devicePixelRatioF();
    std::vector<X11Overlay::IntRect> region;
    switch (area) {
    case OverlayPointer::InputArea::none:
        break;
    case OverlayPointer::InputArea::whole:
        region.push_back({0, 0, static_cast<int>(std::ceil(panel_->width() * ratio)),
                          static_cast<int>(std::ceil(panel_->height() * ratio))});
        break;
    case OverlayPointer::InputArea::discs:
        for (const OverlayPointer::Disc& disc : viewModel_.grabDiscs()) {
            for (const Rect& row : OverlayPointer::discRows({disc.center * ratio, disc.radius * ratio}, 4)) {
                // Edges are rounded outwards so that no part of a disc is lost: a row from 10.6 to
                // 20.2 starts at 10 and is 21 - 10 = 11 wide.
                region.push_back({static_cast<int>(std::floor(row.x)), static_cast<int>(std::floor(row.y)),
                                  static_cast<int>(std::ceil(row.maxX()) - std::floor(row.x)),
                                  static_cast<int>(std::ceil(row.maxY()) - std::floor(row.y))});
            }
        }
        break;
    }
    inputArea_ = area;
    // Discs are worked out on every call, but an unchanged region is not sent again, so a still
    // rope costs no request.
    if (inputRegionSet_ && region == inputRegion_) return;
    inputRegion_ = std::move(region);
    inputRegionSet_ = true;
    X11Overlay::setInputRegion(panel_->windowID(), inputRegion_);
}

// Keeps at most one entry of its own on Qt's stack of override cursors: the first is set, a switch
// between open and closed hand changes it in place, and leaving restores it. A second set would
// need a second restore.
void OverlayWindowController::updateCursor(bool hovering) {
    const bool dragging = viewModel_.isDragging();
    if (!hovering && !dragging) {
        if (cursorIsPushed_) {
            QGuiApplication::restoreOverrideCursor();
            cursorIsPushed_ = false;
        }
        return;
    }
    const bool closed = dragging;
    const QCursor cursor(closed ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
    if (cursorIsPushed_) {
        if (closed == pushedCursorIsClosedHand_) return;
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        cursorIsPushed_ = true;
    }
    pushedCursorIsClosedHand_ = closed;
}

// Whether another window lies over the overlay at the pointer, so that a charm out of sight does
// not react. An overlay kept on top counts as uncovered.
bool OverlayWindowController::isCoveredOnDesktop(Point pointer) {
    if (!panel_ || panel_->level() == WindowMode::onTop) return false;
    const double now = uptime();
    // Within this time the last answer serves for any pointer position, trading a short delay for
    // far fewer look-ups.
    if (lastCover_ && now - lastCover_->at < kCoverCacheSeconds) return lastCover_->covered;
    std::vector<Rect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.push_back({static_cast<double>(screen->geometry().x()), static_cast<double>(screen->geometry().y()),
                           static_cast<double>(screen->geometry().width()),
                           static_cast<double>(screen->geometry().height())});
    const bool covered = WindowCover::isCovered(*windowList_, pointer, panel_->windowID(), screens);
    lastCover_ = Cover{now, covered};
    return covered;
}

void OverlayWindowController::repelIfReactive(Point local, const QRectF& frame, Point pointer, bool buttonsDown) {
    const double now = uptime();
    const std::optional<Poll> previous = lastPoll_;
    // Stored before any of the early returns, so the next speed is measured from the latest sample
    // even after a drag or a change of interaction mode.
    lastPoll_ = Poll{local, now};
    if (settingsStore_.settings().overlay.interaction != InteractionMode::reactive) return;
    if (buttonsDown || viewModel_.isDragging() || !previous) return;
    const double dt = now - previous->at;
    // Refuses a gap of zero, which would divide by zero, and one so long that the two samples no
    // longer describe a single movement.
    if (!(dt > 0) || dt > kRepelMaximumGap) return;
    if (!QRectF(QPointF(0, 0), frame.size()).contains(QPointF(local.x, local.y))) return;
    if (isCoveredOnDesktop(pointer)) return;
    // Distance over time: 12 points in 0.02 seconds push with 600 points per second.
    viewModel_.repel(local, (local - previous->location) / dt);
}

void OverlayWindowController::noteSettling() {
    const bool sleeping = viewModel_.isSleeping();
    // Acts on the change alone, so the cleaning up below happens once for each time the rope comes
    // to rest, not on every sleeping frame.
    if (sleeping == hooks_.wasSleeping) return;
    hooks_.wasSleeping = sleeping;
    if (!sleeping) return;
    // The swing's turned images would only hold memory until the next throw.
    DeviceImageCache::shared().trim(DeviceImageCache::kRestingBytes);
    // Follows the trim, so that the memory of the dropped images is already free when it is given
    // back.
    FreedMemory::giveBack();
    if (hooks_.onCharmMoved) hooks_.onCharmMoved();
}

Point OverlayWindowController::charmSwing(double length) const {
    return OverlayPointer::charmSwing(viewModel_.snapshot(), length);
}

std::optional<QRectF> OverlayWindowController::charmColumn() const {
    if (!panel_ || !panel_->isVisible()) return std::nullopt;
    const std::vector<CharmRef> charms = viewModel_.stack().charms();
    // The last charm in the stack decides, and an empty stack counts as having no cord of its own.
    const bool ownCord = !charms.empty() && charms.back()->hangsByOwnCord();
    const QRectF frame(panel_->geometry());
    const std::optional<Rect> column = OverlayPointer::charmColumn(
        viewModel_.snapshot(), {frame.x(), frame.y(), frame.width(), frame.height()}, ownCord);
    if (!column) return std::nullopt;
    return QRectF(column->x, column->y, column->width, column->height);
}

} // namespace tovrel
