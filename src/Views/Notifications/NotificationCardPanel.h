#pragma once

#include "Platform/X11Overlay.h"
#include "Views/Notifications/NotificationCardPainter.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointF>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace tovrel {

class AnimatedValue;

// The card's window: an 800 × 510 frameless, translucent, never-focused panel in which the card
// moves; only the card's rounded rectangle takes the pointer (its input region moves with it),
// so the rest of the panel lets every click through. Without a compositor the window is shaped
// to the card and drawn opaque, without shadow. Where the compositor blurs behind windows, the
// card at rest asks for the blur behind its rounded rectangle and lightens its tint.
class NotificationCardPanel final : public QWidget {
public:
    static constexpr const char* kRole = "com.tovrel.window.notification";
    static constexpr QSizeF kOuterSize{800, 510};
    static constexpr QSizeF kHostingSize{360, 340};
    static constexpr QPointF kCardInHosting{32, 12};

    explicit NotificationCardPanel(CardGlass glass);
    ~NotificationCardPanel() override;

    // The card's actions, as the presenter takes them.
    std::function<void(bool)> onHover;
    std::function<void()> onClose;
    std::function<void()> onButton;

    // A new token enters with the card transition; the same token is redrawn in place; none
    // leaves with the exit transition.
    void setCard(const std::optional<CardPresentation>& card, bool reducesMotion);
    // Where the hosting view's top-left lies inside the panel, points (already pixel-rounded).
    void setHostingOrigin(QPointF origin);
    QPointF hostingOrigin() const { return hostingOrigin_; }
    // The card's rectangle in panel points, when a card is shown.
    std::optional<QRectF> cardRect() const;
    // The input region (and, without compositor, the shape) for a card rectangle, device pixels.
    static std::vector<X11Overlay::IntRect> regionFor(const QRectF& card, double radius, double scale);
    const std::vector<X11Overlay::IntRect>& inputRegion() const { return region_; }
    CardGlass glass() const { return glass_; }
    // The surface drawn now: the blurred one only while the card rests.
    CardGlass surface() const;
    // The card has stopped following the rope (it may still float).
    void setResting(bool resting);
    // The region behind the card the compositor is asked to blur, device pixels; empty: none.
    const std::vector<X11Overlay::IntRect>& blurRegion() const { return blur_; }
    const NotificationCardLook& look() const { return look_; }
    // Sets the window manager states as the overlay's: above or below, sticky.
    void setLevel(bool above, bool below);
    // Announces the card's text to assistive technology.
    void announce(const QString& text);
    // The text of the last announcement (also the panel's accessible name).
    const QString& announced() const { return announced_; }
    // Memory held by the cached images, bytes.
    std::size_t cachedBytes() const;
    // The entrance or exit runs.
    bool isAnimating() const { return animation_.isActive(); }
    // Something on the card moves by itself (hover, press, caption, an indeterminate bar).
    bool isMoving() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class Part { none, card, close, button };
    Part partAt(QPointF panelPoint) const;
    void setHovering(bool hovering);
    void setButtonPressed(bool pressed);
    void rerender();
    // Draws one control again over the base, and repaints only its box.
    void refresh(NotificationCardPainter::Control control);
    QRect controlPixels(NotificationCardPainter::Control control) const; // in the card's image
    void updateRegion();
    void updateBlur();
    void runBar();
    void stepAnimation();
    QRectF imageRect(const QImage& image) const; // where an image of the card is drawn, panel points

    CardGlass glass_;
    std::optional<CardPresentation> card_;
    std::optional<NotificationCardLayout> layout_;
    NotificationCardLook look_;
    QImage image_; // the card as shown
    std::array<QImage, std::size(NotificationCardPainter::kControls)> under_; // the base under each control
    QImage leaving_;
    QPointF leavingOrigin_;
    QPointF hostingOrigin_{220, 170};
    std::vector<X11Overlay::IntRect> region_;
    std::vector<X11Overlay::IntRect> blur_;
    bool resting_ = false;
    CardGlass drawnSurface_;
    bool above_ = true, below_ = false;
    bool reducesMotion_ = false;
    QString announced_;
    // The entrance and exit, 0…1 each, on a 60 Hz timer only while one runs.
    QTimer animation_;
    QElapsedTimer entranceClock_, exitClock_;
    bool entering_ = false, exiting_ = false;
    AnimatedValue* hover_;      // the card's hover, the shared 0.14 s ease-out
    AnimatedValue* press_;      // the button's press, the shared spring
    QVariantAnimation caption_; // a changing caption, 0…1
    QVariantAnimation bar_;     // an indeterminate bar's cycle, while one shows
    Part pressed_ = Part::none;
    bool hovering_ = false; // the pointer is on the card
    bool statesSentAfterMapping_ = false;
};

} // namespace tovrel
