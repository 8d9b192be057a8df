/*
 * Keeps one notification card panel in step with the presenter and the charm. A presenter change
 * is put off to the next loop turn, refreshes the panel's content, and, when a different card
 * token is up, runs the show or hide path. Placement works out a resting spot from the charm's
 * column. From then on a per-frame hook eases the swing offset after the rope and shifts the card
 * inside its larger, otherwise still window. One single-shot timer serves both the delayed hide
 * and the retry when there is no column yet, so each update clears it first.
 */
#include "Views/Notifications/NotificationCardWindowController.h"

#include "Platform/X11Overlay.h"
#include "Services/Notifications/CardPlacement.h"
#include "Views/Overlay/OverlayWindowController.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>

#include <cmath>
#include <numbers>

namespace tovrel {

namespace {

constexpr double kHideDelay = 0.32;  // seconds: lets the exit transition play
constexpr double kRetryDelay = 0.5;  // seconds between tries to find the charm
constexpr double kFollowTime = 0.045; // seconds: the swing's smoothing
constexpr double kHoldAfterPointer = 2;
constexpr double kRestAfter = 0.3;    // seconds without following the rope before the card rests
// Measured per followed frame: a smaller step does not count as movement, so the card can come to
// rest while the rope still trembles.
constexpr double kRestTolerance = 0.05; // points

Rect toRect(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Read once, when the panel is made; the panel keeps that glass for its lifetime.
CardGlass glassOfThisDesktop() {
    if (!X11Overlay::hasCompositor()) return CardGlass::opaque;
    return X11Overlay::supportsBlurBehind() ? CardGlass::blurred : CardGlass::tinted;
}

} // namespace

NotificationCardWindowController::Rest NotificationCardWindowController::restFor(const QRectF& column, const QRectF& screen,
                                                                                 const QRectF& available) {
    // The column is y-down already: measure from the screen's top, the one flip there is.
    const double top = screen.top();
    QRectF columnFromTop = column.translated(0, -top);
    QRectF areaFromTop = available.translated(0, -top);
    CardPlacement::Placement placement = CardPlacement::place({kCardSize.width(), kCardSize.height()},
                                                              toRect(columnFromTop), toRect(areaFromTop), kGap);
    QPointF hosting(placement.origin.x - NotificationCardPanel::kCardInHosting.x(),
                    top + placement.origin.y - NotificationCardPanel::kCardInHosting.y());
    // The card's offset in the hosting view cancels out here, leaving the card's top minus the
    // column's top: with the screen's top at 0, a card at y 150 and a column starting at y 30 hang
    // 120. A card placed above the column's top gives 0 instead of a negative length.
    double hang = std::max(0.0, hosting.y() + NotificationCardPanel::kCardInHosting.y() - column.top());
    return {hosting, hang};
}

QPointF NotificationCardWindowController::clamped(QPointF swing) {
    // std::clamp would pass a NaN through, so any non-finite value becomes 0 first. A swing of
    // (300, -5) comes out as (220, 0).
    auto limit = [](double v, double lo, double hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0; };
    return {limit(swing.x(), -kSwingX, kSwingX), limit(swing.y(), 0, kSwingY)};
}

NotificationCardWindowController::NotificationCardWindowController(NotificationPresenter& presenter,
                                                                   OverlayWindowController& overlay,
                                                                   AccessibilityPreferences& accessibility)
    : presenter_(presenter), overlay_(overlay), accessibility_(accessibility) {
    hiding_.setSingleShot(true);
    clock_.start();
}

NotificationCardWindowController::~NotificationCardWindowController() {
    *alive_ = false;
    stop();
}

void NotificationCardWindowController::start() {
    if (started_) return;
    started_ = true;
    subscription_ = presenter_.changed().subscribe([this] {
        // Delivered on the next loop turn, the newest value only: never inside the presenter.
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, [this, alive = std::weak_ptr<bool>(alive_)] {
            auto living = alive.lock();
            if (!living || !*living) return;
            // Cleared before the work, so a change raised while presenterChanged() runs schedules
            // another turn instead of being dropped.
            pending_ = false;
            presenterChanged();
        });
    });
    overlay_.notificationHooks().onCharmMoved = [this, alive = std::weak_ptr<bool>(alive_)] {
        if (auto living = alive.lock(); living && *living) place(true);
    };
    // Picks up a card that was already up before the subscription existed.
    presenterChanged();
}

void NotificationCardWindowController::stop() {
    if (!started_) return;
    // A turn queued before this point still arrives, and presenterChanged() then returns at its
    // started_ check.
    started_ = false;
    subscription_.reset();
    hiding_.stop();
    overlay_.notificationHooks().onCharmMoved = nullptr;
    overlay_.notificationHooks().onFrame = nullptr;
    if (panel_) panel_->hide();
}

void NotificationCardWindowController::presenterChanged() {
    if (!started_) return;
    const std::optional<CardPresentation>& card = presenter_.card();
    std::optional<UUID> token = card ? std::optional(card->token) : std::nullopt;
    // No panel is built until the first card comes. After that the panel also hears of a card
    // going away, at once, while its window stays up for the exit transition.
    if (panel_ || card) ensurePanel().setCard(card, accessibility_.systemReducesMotion());
    // New content under the same token needs no new show or placement. The second half covers a
    // card whose token is known but whose panel is hidden with no timer running, as after stop()
    // and start() with the same card; an active timer means a retry is already on its way.
    if (token != shownToken_ || (token && !panel_->isVisible() && !hiding_.isActive())) {
        shownToken_ = token;
        update();
    }
}

NotificationCardPanel& NotificationCardWindowController::ensurePanel() {
    if (!panel_) {
        panel_ = std::make_unique<NotificationCardPanel>(glassOfThisDesktop());
        panel_->onHover = [this](bool hovering) { presenter_.setHovering(hovering); };
        panel_->onClose = [this] { presenter_.closeBroadcast(); };
        panel_->onButton = [this] {
            // The card may have gone since the button was drawn, so it is looked up at the time of
            // the press.
            if (!presenter_.card()) return;
            if (presenter_.card()->broadcast()) {
                presenter_.openBroadcast();
            } else {
                presenter_.updateInBackground();
            }
        };
    }
    return *panel_;
}

void NotificationCardWindowController::update() {
    // The timer carries either a hide or a retry. Without the disconnect the earlier handler would
    // stay attached and run along with the new one. Stopping it also rescues a panel waiting to
    // hide: a new card within those 320 ms finds the window still visible and takes it over.
    hiding_.stop();
    hiding_.disconnect();
    const std::optional<CardPresentation>& card = presenter_.card();
    if (!card) {
        // The card stops following the rope as soon as it is dismissed and keeps its last swing
        // while the exit plays.
        overlay_.notificationHooks().onFrame = nullptr;
        if (!panel_) return;
        QObject::connect(&hiding_, &QTimer::timeout, panel_.get(), [this] { panel_->hide(); });
        hiding_.start(static_cast<int>(kHideDelay * 1000));
        return;
    }
    NotificationCardPanel& panel = ensurePanel();
    bool wasVisible = panel.isVisible();
    // Without a column a hidden panel is tried again after 500 ms, while a visible one stays where
    // it is and carries on.
    if (!place(wasVisible) && !wasVisible) {
        QObject::connect(&hiding_, &QTimer::timeout, panel_.get(), [this] { update(); });
        hiding_.start(static_cast<int>(kRetryDelay * 1000));
        return;
    }
    if (OverlayPanel* overlayPanel = overlay_.panel()) {
        bool onTop = overlayPanel->level() == WindowMode::onTop;
        panel.setLevel(onTop, !onTop);
    }
    if (!wasVisible) {
        panel.show();
        floatStartedAt_ = mediaTime();
        // Starts at the rope's present offset, so a new card does not slide in from wherever the
        // last one left off.
        swing_ = clamped(QPointF(overlay_.charmSwing(rest_ ? rest_->hangLength : 0).x,
                                 overlay_.charmSwing(rest_ ? rest_->hangLength : 0).y));
        // Makes the first followed frame count as 1/60 s instead of the whole time since the
        // previous card.
        lastFollow_.reset();
        swingMovedAt_ = mediaTime();
        panel.setResting(false);
        moveCard();
    }
    overlay_.notificationHooks().onFrame = [this, alive = std::weak_ptr<bool>(alive_)] {
        if (auto living = alive.lock(); living && *living) followSwing();
    };
    announce();
}

bool NotificationCardWindowController::place(bool animated) {
    if (!panel_) return false;
    std::optional<QRectF> column = overlay_.charmColumn();
    if (!column) return false;
    // An unchanged column starts no second move or animation.
    if (placedFor_ == column) return true;
    placedFor_ = column;
    QScreen* screen = nullptr;
    for (QScreen* candidate : QGuiApplication::screens()) {
        if (QRectF(candidate->geometry()).intersects(*column)) {
            screen = candidate;
            break;
        }
    }
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    rest_ = restFor(*column, screen->geometry(), screen->availableGeometry());
    // The window reaches 220 by 170 points beyond the resting hosting view, so the swing can move
    // the view inside it without moving the window on each frame.
    QPointF panelTopLeft = rest_->hostingTopLeft - QPointF(kSwingX, kSwingY);
    QPoint target(static_cast<int>(std::lround(panelTopLeft.x())), static_cast<int>(std::lround(panelTopLeft.y())));
    if (animated && panel_->isVisible() && !accessibility_.reducesMotion()) {
        auto* animation = new QPropertyAnimation(panel_.get(), "pos", panel_.get());
        animation->setDuration(300);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setEndValue(target);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        panel_->move(target);
    }
    return true;
}

void NotificationCardWindowController::followSwing() {
    if (!panel_ || !panel_->isVisible() || !rest_) return;
    double now = mediaTime();
    bool holding = false;
    if (presenter_.isPointerOnCard()) {
        // The pointer is read only while it is on the card, the one time it matters.
        QPoint pointer = QCursor::pos();
        if (pointer != lastPointer_) {
            lastPointer_ = pointer;
            pointerMovedAt_ = now;
        }
        holding = now - pointerMovedAt_ < kHoldAfterPointer;
    }
    QPointF target;
    if (!accessibility_.reducesMotion()) {
        if (holding) {
            // Aiming at the present offset freezes the card under a moving pointer; once the
            // pointer has been still for 2 s the card follows the rope again. With reduced motion
            // the target stays (0, 0) and the swing eases back to the resting place.
            target = swing_;
        } else {
            Point offset = overlay_.charmSwing(rest_->hangLength);
            target = clamped(QPointF(offset.x, offset.y));
        }
    }
    // The cap keeps a long gap between frames from counting in full.
    double dt = lastFollow_ ? std::min(0.1, now - *lastFollow_) : 1.0 / 60;
    lastFollow_ = now;
    QPointF before = swing_;
    // Exponential smoothing that depends on elapsed time, not on the frame count: a step of 1/60 s
    // closes about 31% of the gap, the longest step of 0.1 s about 89%.
    swing_ += (1 - std::exp(-dt / kFollowTime)) * (target - swing_);
    // The easing alone would approach the target without end, so the last 0.05 points are closed
    // in one step.
    if (std::abs(swing_.x() - target.x()) < 0.05 && std::abs(swing_.y() - target.y()) < 0.05) swing_ = target;
    if (std::abs(swing_.x() - before.x()) > kRestTolerance || std::abs(swing_.y() - before.y()) > kRestTolerance)
        swingMovedAt_ = now;
    panel_->setResting(now - swingMovedAt_ >= kRestAfter);
    moveCard();
}

void NotificationCardWindowController::moveCard() {
    if (!panel_) return;
    double lift = 0;
    if (!accessibility_.reducesMotion()) {
        // The slow float: 1.5 points up and down every 2.1 s, easing at the turns.
        lift = -1.5 * std::cos(std::numbers::pi * (mediaTime() - floatStartedAt_) / 2.1);
    }
    double scale = panel_->devicePixelRatioF();
    // Snaps to whole device pixels: at a scale of 2, 220.3 becomes 220.5.
    auto device = [scale](double v) { return std::round(v * scale) / scale; };
    QPointF origin(device(kSwingX + swing_.x()), device(kSwingY - swing_.y() + lift));
    panel_->setHostingOrigin(origin);
}

void NotificationCardWindowController::announce() {
    const std::optional<CardPresentation>& card = presenter_.card();
    // Remembering the token keeps a later update() for the same card from announcing it twice.
    if (!card || lastAnnounced_ == card->token || !panel_) return;
    lastAnnounced_ = card->token;
    panel_->announce(NotificationCardLayout::announcement(*card));
}

} // namespace tovrel
