#pragma once

#include "Services/Notifications/CardPresentation.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace tovrel {

// Where everything of one card goes, in card coordinates (the card's top-left at 0, 0), built
// from the presentation alone. Remote texts are plain text.
struct NotificationCardLayout {
    static constexpr double kWidth = 296;
    static constexpr double kCornerRadius = 22;
    static constexpr double kInsetX = 16, kInsetY = 15;
    static constexpr int kMostMessageLines = 5;

    enum class Button { none, open, update };

    QRectF card;                      // 0, 0, 296, height
    bool isBroadcast = false;
    std::optional<QRectF> close;      // the close circle (broadcast cards)
    QRectF icon;                      // badge or program icon, 30 × 30
    QString title;
    QRectF titleRect;
    QFont titleFont;
    QString subtitle;                 // update cards: "What's new" or the plain line
    QRectF subtitleRect;
    QFont subtitleFont;
    QString message;                  // broadcast cards
    QRectF messageRect;               // holds at most five lines
    int messageLines = 0;             // the lines shown
    QFont messageFont;
    QStringList highlights;
    std::vector<QRectF> highlightRects;
    QFont highlightFont;
    QString caption;                  // the failure sentence or a progress label
    QRectF captionRect;
    QFont captionFont;
    std::optional<double> progressFraction; // with a progress bar
    std::optional<QRectF> progressBar;
    Button button = Button::none;
    QString buttonTitle;
    QRectF buttonRect;
    QFont buttonFont;

    static NotificationCardLayout make(const CardPresentation& card);
    // What assistive technology announces for a new card.
    static QString announcement(const CardPresentation& card);
};

} // namespace tovrel
