#pragma once

#include "Physics/DisplayLink.h"

#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace tovrel {

// The display link on Linux: a main-thread precise timer paced from the screen's refresh rate
// within the preferred range, with timestamps from the steady clock. Keeps firing inside nested
// event loops (a drag, a menu), like a display link in the common run-loop modes.
class TimerDisplayLink final : public DisplayLink {
public:
    // Paces by the refresh rate of the window's screen, or the primary screen's.
    explicit TimerDisplayLink(QWindow* window = nullptr);
    ~TimerDisplayLink() override;
    TimerDisplayLink(const TimerDisplayLink&) = delete;
    TimerDisplayLink& operator=(const TimerDisplayLink&) = delete;

    void setHandler(std::function<void(double timestamp)> handler) override;
    void setPreferredFrameRateRange(const FrameRateRange& range) override;
    double now() const override;

    // Frames per second in force.
    double frameRate() const { return 1 / pacer_.period(); }

private:
    void fire();
    void schedule();
    double refreshRate() const;

    QPointer<QWindow> window_;
    QTimer* timer_; // deleted later, so the link may be dropped from inside its own frame
    FramePacing::Pacer pacer_;
    std::function<void(double)> handler_;
};

} // namespace tovrel
