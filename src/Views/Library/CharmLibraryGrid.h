#pragma once

#include "Utilities/ChangeSignal.h"
#include "Views/Library/CharmLibraryItem.h"
#include "Views/Library/CharmThumbnail.h"

#include <QAbstractScrollArea>
#include <QPixmap>
#include <vector>

namespace tovrel {

class CharmLibraryViewModel;

// The charm grid: one painted widget for every card, so 161 built-in charms and the user's own
// scroll smoothly. It reads the model's items once per change of the model, never per paint.
// One tab stop: the arrow keys move the focused card, Space or Return chooses it, the menu key
// or Shift+F10 opens its menu.
class CharmLibraryGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr double minimumColumn = 152, maximumColumn = 188, spacing = 18; // points
    static constexpr int margin = 26, topPadding = 16, bottomPadding = 16;          // points
    static constexpr int cardHeight = 14 + 106 + 10 + 18 + 3 + 14 + 13;            // points

    struct Columns {
        int count;
        double width;
        friend bool operator==(const Columns&, const Columns&) = default;
    };
    // For the grid's own width: n = max(1, ⌊(W + 18)/(152 + 18)⌋), each min(188, (W − 18(n − 1))/n).
    static Columns columns(double width);
    // The width the columns share in a grid widget `widgetWidth` wide: less the side margins and
    // the scroll bar's reserve, which is kept whether or not the bar shows, so nothing jumps.
    double gridWidth(int widgetWidth) const;

    explicit CharmLibraryGrid(CharmLibraryViewModel& model, QWidget* parent = nullptr);

    struct Card {
        CharmLibraryItem item;
        bool isSelected, isOnRope, isFavorite;
    };
    const std::vector<Card>& cards() const { return cards_; }
    // The card's rectangle in the viewport at the current scroll position.
    QRect cardRect(int index) const;
    QRect starRect(int index) const;
    int cardAt(QPoint viewportPoint) const;
    int focusedCard() const { return focused_; }
    int hoveredCard() const { return hovered_; }
    // Frees the thumbnails (the window's content going away or memory wanted back).
    void reclaimThumbnails() { thumbnails_.clear(); }
    std::size_t thumbnailCount() const { return thumbnails_.size(); }

    // Reads the model again (also called on every change of what it observes).
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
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
    void paintCard(QPainter& painter, int index, const QRect& rect);
    void paintEmpty(QPainter& painter);
    const QPixmap& plateShadow(QSize size, bool hovering);
    void openMenu(int index, QPoint globalPosition);
    void setHovered(int index);
    void ensureVisible(int index);

    CharmLibraryViewModel& model_;
    std::vector<Card> cards_;
    std::string searchText_;
    bool recentFilter_ = false;
    Columns columns_{1, minimumColumn};
    double left_ = margin;
    int focused_ = 0;
    int hovered_ = -1;
    CharmThumbnail thumbnails_;
    QPixmap shadows_[2];
    QSize shadowSize_;
    std::vector<ChangeSignal::Subscription> subscriptions_;
};

} // namespace tovrel
