#pragma once

#include "Models/RopeStyle.h"
#include "Platform/DesktopSettings.h"
#include "Platform/MonotonicClock.h"
#include "Utilities/ChangeSignal.h"
#include "Views/Studio/PreviewRopeDriver.h"

#include <QWidget>
#include <cstdint>

class QTimer;

namespace tovrel {

// A live rope with one charm that swings when its host raises the nudge counter. Frames come
// from a timer that runs only while the rope moves; the rope steps on a monotonic clock.
// Reduced motion here is the system's flag. Main thread only.
class AboutHero : public QWidget {
    Q_OBJECT
public:
    struct Options {
        double height = 152;
        RopeStyle ropeStyle = RopeStyle::thread;
        double charmSize = 1.9;
        bool playsEntrance = false;
    };
    static constexpr int frameMilliseconds = 17;
    static constexpr double narrowWidth = 300; // without the entrance

    AboutHero(Options options, CharmRef charm, const MonotonicClock& clock, DesktopSettings* desktop,
              QWidget* parent = nullptr);

    // Hangs another charm when its identity differs.
    void setCharm(const CharmRef& charm);
    const CharmRef& charm() const { return charm_; }
    // Each change of the counter swings the rope (never under reduced motion).
    void setNudge(std::int64_t nudge);
    std::int64_t nudge() const { return nudge_; }
    bool reducesMotion() const;

    const PreviewRopeDriver& driver() const { return driver_; }
    bool isTicking() const;
    // The frame the timer would run now (tests).
    void frame();
    int framesPainted() const { return framesPainted_; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void configureOnce();
    void followPause();
    void updateAccessibleName();

    Options options_;
    CharmRef charm_;
    const MonotonicClock& clock_;
    DesktopSettings* desktop_;
    PreviewRopeDriver driver_;
    QTimer* timer_;
    std::int64_t nudge_ = 0;
    bool configured_ = false;
    int framesPainted_ = 0;
    ChangeSignal::Subscription paused_;
    ChangeSignal::Subscription snapshot_;
    ChangeSignal::Subscription layers_;
    ChangeSignal::Subscription desktopChanged_;
};

} // namespace tovrel
