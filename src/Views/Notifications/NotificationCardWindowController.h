#pragma once

#include "Services/AccessibilityPreferences.h"
#include "Services/Notifications/NotificationPresenter.h"
#include "Views/Notifications/NotificationCardPanel.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QTimer>

#include <memory>
#include <optional>

namespace tovrel {

class OverlayWindowController;

// Hangs the card under the charm: shows and hides the card panel as the presenter puts cards up
// and takes them down, places it beside the charm's column, lets it float and swing with the
// rope, and announces each new card. Main thread.
class NotificationCardWindowController {
public:
    static constexpr QSizeF kCardSize{296, 240};
    static constexpr double kGap = 8;
    static constexpr double kSwingX = 220, kSwingY = 170; // room around the hosting view, points

    struct Rest {
        QPointF hostingTopLeft; // global, y-down
        double hangLength;      // from the column's top down to the card's top
    };
    // For a charm column and its screen's geometry and available area (global, y-down).
    static Rest restFor(const QRectF& column, const QRectF& screen, const QRectF& available);
    // dx within ±220, dy (upwards) within 0…170.
    static QPointF clamped(QPointF swing);

    NotificationCardWindowController(NotificationPresenter& presenter, OverlayWindowController& overlay,
                                     AccessibilityPreferences& accessibility);
    ~NotificationCardWindowController();
    NotificationCardWindowController(const NotificationCardWindowController&) = delete;
    NotificationCardWindowController& operator=(const NotificationCardWindowController&) = delete;

    void start();
    void stop();

    NotificationCardPanel* panel() const { return panel_.get(); }
    // The swing offset and placement in force, for tests and the benchmark.
    QPointF swing() const { return swing_; }
    std::optional<Rest> rest() const { return rest_; }
    void followSwing();

private:
    void presenterChanged();
    void update();
    bool place(bool animated);
    NotificationCardPanel& ensurePanel();
    void moveCard();
    void announce();
    double mediaTime() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e9; }

    NotificationPresenter& presenter_;
    OverlayWindowController& overlay_;
    AccessibilityPreferences& accessibility_;
    std::unique_ptr<NotificationCardPanel> panel_;
    ChangeSignal::Subscription subscription_;
    bool pending_ = false;
    bool started_ = false;
    std::optional<UUID> shownToken_;
    QTimer hiding_; // the delayed hide, or the delayed retry
    std::optional<QRectF> placedFor_;
    std::optional<Rest> rest_;
    QPointF swing_;
    std::optional<double> lastFollow_;
    QPoint lastPointer_;
    double pointerMovedAt_ = 0;
    std::optional<UUID> lastAnnounced_;
    QElapsedTimer clock_;
    double floatStartedAt_ = 0;
    double swingMovedAt_ = 0; // when the swing last moved the card
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tovrel
