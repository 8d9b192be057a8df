#pragma once

#include "Views/Library/CardMotions.h"
#include "Views/Library/CardPlate.h"
#include "Views/Library/LibraryAccessibility.h"

#include <QAbstractScrollArea>
#include <string>
#include <unordered_map>

namespace tovrel {

// A scrolling grid of painted cards in adaptive columns, centred, with hover, a star button per
// card and one tab stop: the arrow keys move the focused card, Space or Return chooses it, the
// menu key or Shift+F10 opens its menu. Subclasses say what the cards are and draw them.
// Assistive technologies see each card as a child of the grid.
class PaintedCardGrid : public QAbstractScrollArea, public AccessibleCards {
    Q_OBJECT
public:
    static constexpr double spacing = 18;                                  // points
    static constexpr int margin = 26, topPadding = 16, bottomPadding = 16; // points

    struct Columns {
        int count;
        double width;
        friend bool operator==(const Columns&, const Columns&) = default;
    };
    // n = max(1, ⌊(W + 18)/(minimum + 18)⌋) columns, each min(maximum, (W − 18(n − 1))/n).
    static Columns adaptiveColumns(double width, double minimum, double maximum);

    // The width the columns share in a grid widget `widgetWidth` wide: less the side margins and
    // the scroll bar's reserve, which is kept whether or not the bar shows, so nothing jumps.
    double gridWidth(int widgetWidth) const;
    // In the viewport, at the current scroll position.
    QRect cardRect(int index) const;
    QRect starRect(int index) const;
    int cardAt(QPoint viewportPoint) const;
    // The most cards the viewport can show at once (its whole rows and one cut at either edge,
    // across the columns), and those of `rowsBeyond` more rows past either edge.
    int cardsInView(int rowsBeyond = 0) const;
    int focusedCard() const { return focused_; }
    int hoveredCard() const { return hovered_; }
    const CardMotions& motions() const { return *motions_; }
    CardMotions& motions() { return *motions_; }

    int accessibleCardCount() const override { return cardCount(); }
    QRect accessibleCardRect(int index) const override;
    QRect accessibleStarRect(int index) const override;
    int accessibleFocusedCard() const override { return cardCount() > 0 ? focused_ : -1; }
    void pressAccessibleCard(int index) override;
    void focusAccessibleCard(int index) override;
    void pressAccessibleStar(int index) override;
    void openAccessibleMenu(int index) override;

protected:
    PaintedCardGrid(double minimumColumn, double maximumColumn, int cardHeight, QWidget* parent);

    virtual int cardCount() const = 0;
    // What tells a card from the others across changes, and its state apart from the hover.
    virtual std::string cardKey(int index) const = 0;
    virtual CardState cardState(int index) const = 0;
    // `look` is where the card's hover, selection, star and badge are in their motions.
    virtual void paintCard(QPainter& painter, int index, const QRect& rect, const CardLook& look) = 0;
    virtual void paintEmpty(QPainter& painter) = 0;
    virtual void chooseCard(int index) = 0;
    // Repaints the cards of these keys that are in view.
    void repaintCards(const std::vector<std::string>& keys);
    virtual void toggleStar(int index) = 0;
    virtual QString cardToolTip(int index, bool onStar) const = 0;
    virtual void openMenu(int /*index*/, QPoint /*globalPosition*/) {}
    // Room above the first row, and where the content above it is placed.
    virtual int headerSpace() const { return 0; }
    virtual void placeHeader() {}

    // After the cards changed: keeps focus and hover on cards that exist, starts the motions of
    // the cards whose state changed, and lays out again.
    void cardsChanged();
    void paintFocusRing(QPainter& painter, const QRect& rect, double cornerRadius);
    // The star faded to the look's amount; the badge scaled from nothing about its centre and
    // faded with the look's amount.
    static void paintStarAndBadge(QPainter& painter, const QRectF& star, const QRectF& badge, bool isFavorite, const CardLook& look,
                                  const QPalette& palette);
    CardPlate& plate() { return plate_; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void layOut();
    void setHovered(int index);
    void ensureVisible(int index);
    CardState stateOf(int index) const;

    double minimumColumn_, maximumColumn_;
    int cardHeight_;
    Columns columns_{1, 0};
    double left_ = margin;
    int focused_ = 0;
    int hovered_ = -1;
    CardPlate plate_;
    CardMotions* motions_;
    std::unordered_map<std::string, CardState> states_; // as last shown, without the hover
    std::unordered_map<std::string, int> indexes_;
};

} // namespace tovrel
