#pragma once

#include "Models/OverlaySettings.h"
#include "Physics/RopeSimulation.h"
#include "Physics/SimulationClock.h"
#include "Platform/Screens.h"
#include "Platform/WindowList.h"
#include "Platform/X11Overlay.h"
#include "Platform/X11PointerWatch.h"
#include "Services/AutomaticTerminationGuard.h"
#include "Services/OverlayPlacement.h"
#include "Services/PointerRest.h"
#include "Services/SettingsStore.h"
#include "Utilities/ObservationStream.h"
#include "Views/Overlay/OverlayPanel.h"
#include "Views/Overlay/OverlayRootView.h"
#include "Views/Overlay/OverlayServices.h"
#include "Views/Overlay/OverlayViewModel.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QRectF>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace tovrel {

// Callbacks of the application shell and the notification card; each runs on the main thread.
struct OverlayNotificationHooks {
    std::function<void()> onCharmMoved;            // after every placement, and when the rope falls asleep
    std::function<void(bool shown)> onPresenceChange; // on every applied settings value
    std::optional<CharmMenuActions> charmMenu;     // the context menu, read when a panel is made
    std::function<void()> onFrame;                 // at the end of every frame tick
    bool wasSleeping = false;                      // the last sleep state the tick saw
};

// Owns the overlay panel in which the rope hangs: decides from the settings and the full-screen
// video state whether the rope shows, creates, places, fades and tears down the panel, runs the
// frame clock and the view model, and decides every frame from the pointer whether the panel
// takes the mouse. Built once by the composition root; nothing starts before `start()`.
// Main thread only.
class OverlayWindowController {
public:
    static constexpr double kFadeSeconds = 0.28;
    static constexpr double kCoverCacheSeconds = 0.25; // seconds of uptime
    static constexpr double kRepelMaximumGap = 0.1;    // seconds between pointer samples
    // How long a pointer whose own events say it has not moved is taken as still before the X
    // server is asked again (a program that moves the pointer sends no such event).
    static constexpr double kStillPointerSeconds = 0.05;

    // `windowList` serves the desktop mode's cover test; the X server's when none is given.
    OverlayWindowController(SettingsStore& settingsStore, ScreenObserver& screenObserver, OverlayServices services,
                            AutomaticTerminationGuard& terminationGuard,
                            std::unique_ptr<WindowList> windowList = nullptr);
    ~OverlayWindowController();
    OverlayWindowController(const OverlayWindowController&) = delete;
    OverlayWindowController& operator=(const OverlayWindowController&) = delete;

    // Begins watching the settings, the screens and the video state; a second call does nothing.
    void start();
    // Ends everything at once: writes the counted swings, tears the panel down without a fade,
    // releases the termination hold. Final.
    void stop();
    bool isStarted() const { return started_; }
    // Writes the swings counted so far.
    void saveSwings() { viewModel_.saveSwings(); }

    OverlayPanel* panel() const { return panel_; }
    OverlayNotificationHooks& notificationHooks() { return hooks_; }
    OverlayViewModel& viewModel() { return viewModel_; }
    const SimulationClock& clock() const { return clock_; }

    // For the notification card: the pendulum offset of a point `length` below the anchor (dy
    // positive upwards), and the strip under the anchor the charm takes, in screen points.
    Point charmSwing(double length) const;
    std::optional<QRectF> charmColumn() const;

    // The whole settings pass, also run for every change of the settings, the video state and
    // the screens; repeatable.
    void apply(const OverlaySettings& settings);
    void reposition();
    // One frame of the clock.
    void handleTick(double dt);
    void updateInteractivity();

    // The panel takes the mouse: where, as the last frame decided.
    OverlayPointer::InputArea inputArea() const { return inputArea_; }

private:
    OverlayPanel& ensurePanel();
    void showPath(const OverlaySettings& settings);
    void position(OverlayPanel& panel, const OverlaySettings& settings);
    void fade(OverlayPanel& panel, double target, std::function<void()> completion);
    void fadeOutAndTeardown();
    void teardownPanel();
    void updateCursor(bool hovering);
    bool isCoveredOnDesktop(Point pointer); // logical pixels
    void repelIfReactive(Point local, const QRectF& frame, Point pointer, bool buttonsDown);
    void noteSettling();
    // While the rope sleeps and the pointer rests off the charms, the clock slows to its
    // resting range and the pointer's own events bring it back.
    void updateRest();
    void endRest();
    // The pointer as the X server has it, asked only when it may have moved.
    std::optional<X11Overlay::Pointer> readPointer();
    void setInputArea(OverlayPointer::InputArea area);
    void checkCompositor();
    static double uptime();

    SettingsStore& settingsStore_;
    ScreenObserver& screenObserver_;
    OverlayServices services_;
    AutomaticTerminationGuard& terminationGuard_;
    std::unique_ptr<WindowList> windowList_;
    SimulationClock clock_;
    RopeSimulation simulation_;
    OverlayViewModel viewModel_;
    std::unique_ptr<ObservationStream<OverlaySettings>> settingsStream_;
    std::unique_ptr<ObservationStream<bool>> videoStream_;
    ChangeSignal::Subscription screenSubscription_;
    QPointer<OverlayPanel> panel_;
    QPointer<QPropertyAnimation> fadeAnimation_;
    std::unique_ptr<QTimer> compositorTimer_;
    bool started_ = false;
    bool stopped_ = false;
    bool isFadingOut_ = false;
    std::uint64_t fadeGeneration_ = 0;
    bool cursorIsPushed_ = false;
    bool pushedCursorIsClosedHand_ = false;
    struct Cover {
        double at;
        bool covered;
    };
    std::optional<Cover> lastCover_;
    struct Poll {
        Point location;
        double at;
    };
    std::optional<Poll> lastPoll_;
    OverlayNotificationHooks hooks_;
    OverlayPointer::InputArea inputArea_ = OverlayPointer::InputArea::none;
    std::vector<X11Overlay::IntRect> inputRegion_;
    bool inputRegionSet_ = false;
    std::optional<bool> compositor_;
    PointerRest pointerRest_;
    PointerRest::Frame pointerFrame_; // what the last frame saw of the pointer
    std::unique_ptr<X11PointerWatch> pointerWatch_; // made at the first rest
    // Where the pointer stands still: while this watch stays armed, every frame reads the pointer
    // here instead of asking the X server again.
    std::unique_ptr<X11PointerWatch> stillWatch_;
    std::optional<X11Overlay::Pointer> stillPointer_;
    double stillAt_ = 0;     // when the X server last confirmed it
    bool readStill_ = false; // this frame's pointer is the still one, not asked
    std::optional<X11Overlay::Pointer> lastReading_; // the frame before's, asked of the X server
};

} // namespace tovrel
