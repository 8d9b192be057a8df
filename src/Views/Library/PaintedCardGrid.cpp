/*
 * Scrolls, paints and steers a grid of cards that are not widgets. After the cards or their states
 * change, cardsChanged() must run: it bounds focus and hover, starts motions, rebuilds states_ and
 * indexes_ and calls layOut(), which sets columns_, left_ and the scroll range. cardRect() turns
 * these and the scroll position into a card's rectangle; painting, hit testing, tool tips and
 * keyboard scrolling all go through it, so what is drawn and what is clicked agree. Motions ask
 * for repaints by card key through repaintCards().
 */
#include "Views/Library/PaintedCardGrid.h"

#include "Views/Customize/CustomizeTheme.h"
#include "Views/Library/EmptyState.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace tovrel {

// Fits as many columns of the minimum width as it can, then shares the width among them up to the
// maximum. With a spacing of 12, say, a width of 500 and a minimum of 150 give 512 / 162, so 3
// columns, each (500 - 24) / 3, about 158.7 wide. The count is at least 1, so callers can divide
// by it.
PaintedCardGrid::Columns PaintedCardGrid::adaptiveColumns(double width, double minimum, double maximum) {
    const int n = std::max(1, static_cast<int>(std::floor((width + spacing) / (minimum + spacing))));
    return {n, std::min(maximum, (width - spacing * (n - 1)) / n)};
}

PaintedCardGrid::PaintedCardGrid(double minimumColumn, double maximumColumn, int cardHeight, QWidget* parent)
    : QAbstractScrollArea(parent), AccessibleCards(this), minimumColumn_(minimumColumn), maximumColumn_(maximumColumn),
      cardHeight_(cardHeight),
      motions_(new CardMotions([this](const std::vector<std::string>& keys) { repaintCards(keys); }, this)) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking, moves arrive only while a button is down, and cards would not react to
    // hovering.
    viewport()->setMouseTracking(true);
    // Opaque in the window's colour, so a scroll moves the painted pixels and only the strip
    // that comes into view is painted.
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
}

// Room for the scroll bar is taken off whether or not it shows, so its coming and going cannot
// change the number of columns.
double PaintedCardGrid::gridWidth(int widgetWidth) const {
    const int reserve = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    return std::max(0, widgetWidth - 2 * margin - reserve - 2 * frameWidth());
}

CardState PaintedCardGrid::stateOf(int index) const {
    CardState state = cardState(index);
    state.hovering = index == hovered_;
    return state;
}

void PaintedCardGrid::cardsChanged() {
    const int count = cardCount();
    // An empty grid leaves focused_ at 0, which is then no card, so the key and menu handlers
    // check the count before using it.
    focused_ = std::clamp(focused_, 0, std::max(0, count - 1));
    if (hovered_ >= count) hovered_ = -1;
    std::unordered_map<std::string, CardState> states;
    std::unordered_map<std::string, int> indexes;
    states.reserve(static_cast<std::size_t>(count));
    indexes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string key = cardKey(i);
        CardState state = cardState(i);
        // Only a card that stays in the grid moves to its new state; new cards show it at once.
        if (const auto was = states_.find(key); was != states_.end() && was->second != state) {
            CardState before = was->second, after = state;
            // Hover is the same on both sides, so only the other parts of the state move.
            before.hovering = after.hovering = i == hovered_;
            motions_->change(key, before, after);
        }
        indexes.emplace(key, i);
        states.emplace(std::move(key), state);
    }
    states_ = std::move(states);
    indexes_ = std::move(indexes);
    layOut();
    viewport()->update();
    announceCardsChanged();
}

void PaintedCardGrid::layOut() {
    const double width = gridWidth(this->width());
    columns_ = adaptiveColumns(width, minimumColumn_, maximumColumn_);
    const double used = columns_.count * columns_.width + spacing * (columns_.count - 1);
    left_ = margin + std::max(0.0, (width - used) / 2); // centred
    // Rounds up: 7 cards in 3 columns give (7 + 2) / 3 = 3 rows, and no cards give none.
    const int rows = (cardCount() + columns_.count - 1) / columns_.count;
    const int content = headerSpace() + topPadding + bottomPadding + rows * cardHeight_ +
                        std::max(0, rows - 1) * static_cast<int>(spacing);
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(cardHeight_ / 4);
    placeHeader();
}

void PaintedCardGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    layOut();
}

void PaintedCardGrid::scrollContentsBy(int dx, int dy) {
    viewport()->scroll(dx, dy); // moves the header too
    placeHeader();
}

void PaintedCardGrid::repaintCards(const std::vector<std::string>& keys) {
    const QRect visible = viewport()->rect();
    for (const std::string& key : keys) {
        const auto found = indexes_.find(key);
        // A motion can name a card that has left, or an index from before the cards shrank and
        // cardsChanged() ran.
        if (found == indexes_.end() || found->second >= cardCount()) continue;
        const QRect area = cardRect(found->second).adjusted(-CardPlate::shadowPad, -CardPlate::shadowPad, CardPlate::shadowPad,
                                                            CardPlate::shadowPad);
        if (area.intersects(visible)) viewport()->update(area);
    }
}

// Counts generously: the division drops a part row and scrolling can cut rows at both ends, hence
// the 2 extra. At height 600 and a pitch of 150, 3 columns give 3 * (4 + 2) = 18 cards, and one
// row beyond on each side makes it 24.
int PaintedCardGrid::cardsInView(int rowsBeyond) const {
    const int pitch = cardHeight_ + static_cast<int>(spacing);
    return columns_.count * (viewport()->height() / pitch + 2 + 2 * rowsBeyond);
}

// In viewport coordinates, so a card scrolled off above has a negative top. Index 7 in 3 columns
// is row 2, column 1. toAlignedRect() rounds outward to whole pixels.
QRect PaintedCardGrid::cardRect(int index) const {
    const int row = index / columns_.count, column = index % columns_.count;
    const double x = left_ + column * (columns_.width + spacing);
    const double y = headerSpace() + topPadding + row * (cardHeight_ + spacing) - verticalScrollBar()->value();
    return QRectF(x, y, columns_.width, cardHeight_).toAlignedRect();
}

QRect PaintedCardGrid::starRect(int index) const {
    const QRect card = cardRect(index);
    // Over the card's top-trailing corner: a 12-point symbol padded 6 on every side.
    return QRect(card.right() - 10 - 24, card.top() + 14, 24, 24);
}

// Finds the row by division and tests only the cards in it. A point in the gap between cards, or
// past the last card of a part-filled row, gives -1.
int PaintedCardGrid::cardAt(QPoint point) const {
    const int count = cardCount();
    const double pitch = cardHeight_ + spacing;
    const int row = static_cast<int>(std::floor((point.y() + verticalScrollBar()->value() - headerSpace() - topPadding) / pitch));
    if (row < 0) return -1;
    for (int column = 0; column < columns_.count; ++column) {
        const int index = row * columns_.count + column;
        if (index < count && cardRect(index).contains(point)) return index;
    }
    return -1;
}

void PaintedCardGrid::paintFocusRing(QPainter& p, const QRect& rect, double radius) {
    if (hasFocus()) paintCardFocusRing(p, rect, radius, palette());
}

void PaintedCardGrid::paintStarAndBadge(QPainter& p, const QRectF& star, const QRectF& badge, bool isFavorite, const CardLook& look,
                                        const QPalette& pal) {
    // The incoming opacity is multiplied, not replaced, and put back at the end, since restore()
    // returns only to the badge's own.
    const double opacity = p.opacity();
    if (look.star > 0) {
        p.setOpacity(opacity * std::min(1.0, look.star));
        paintStar(p, star, isFavorite, pal);
    }
    if (look.badge > 0) {
        // Above 1 the opacity stops while the size goes on: 1.1 paints an opaque badge at 110 per
        // cent, 0.5 a half-clear one at half size, scaled about its centre.
        p.setOpacity(opacity * std::min(1.0, look.badge));
        const double scale = std::max(0.00001, look.badge);
        p.save();
        p.translate(badge.center());
        p.scale(scale, scale);
        p.translate(-badge.center());
        paintRopeBadge(p, badge, pal.color(QPalette::Highlight));
        p.restore();
    }
    p.setOpacity(opacity);
}

void PaintedCardGrid::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int count = cardCount();
    if (count == 0) {
        paintEmpty(p);
        return;
    }
    const QRect dirty = event->rect();
    for (int i = 0; i < count; ++i) {
        const QRect r = cardRect(i);
        // Cards come row by row, so those above the dirty area are skipped and the first below it
        // ends the loop. Shadows count as part of the card.
        if (r.bottom() + CardPlate::shadowPad < dirty.top()) continue;
        if (r.top() - CardPlate::shadowPad > dirty.bottom()) break;
        p.save();
        const CardState state = stateOf(i);
        // At rest no key is needed; the end look of the state is painted directly.
        paintCard(p, i, r, motions_->isMoving() ? motions_->look(cardKey(i), state) : CardMotions::endLook(state));
        p.restore();
    }
}

void PaintedCardGrid::setHovered(int index) {
    if (index == hovered_) return;
    const int previous = hovered_;
    const auto moveHover = [this](int card, bool from, bool to) {
        // -1 stands for no card, and the old index can lie past the end if the cards shrank
        // meanwhile.
        if (card < 0 || card >= cardCount()) return;
        CardState before = cardState(card), after = before;
        before.hovering = from;
        after.hovering = to;
        motions_->change(cardKey(card), before, after);
        viewport()->update(cardRect(card).adjusted(-CardPlate::shadowPad, -CardPlate::shadowPad, CardPlate::shadowPad,
                                                   CardPlate::shadowPad));
    };
    hovered_ = index;
    moveHover(previous, true, false);
    moveHover(index, false, true);
}

void PaintedCardGrid::mouseMoveEvent(QMouseEvent* event) {
    setHovered(cardAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void PaintedCardGrid::leaveEvent(QEvent* event) {
    setHovered(-1);
    QAbstractScrollArea::leaveEvent(event);
}

void PaintedCardGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    const int index = cardAt(event->position().toPoint());
    if (index < 0) return;
    // A click moves the keyboard position as well, so the arrows go on from this card.
    focused_ = index;
    announceFocus();
    // The star is a button of its own: it toggles the favourite without choosing.
    if (starRect(index).contains(event->position().toPoint())) toggleStar(index);
    else chooseCard(index);
}

void PaintedCardGrid::ensureVisible(int index) {
    const QRect r = cardRect(index);
    QScrollBar* bar = verticalScrollBar();
    // Moves just far enough to show the card with its padding: a top at -30 with a padding of 10
    // moves the bar up by 40. The bar itself clamps the value to its range.
    if (r.top() < 0) bar->setValue(bar->value() + r.top() - topPadding);
    else if (r.bottom() > viewport()->height()) bar->setValue(bar->value() + r.bottom() - viewport()->height() + bottomPadding);
}

void PaintedCardGrid::keyPressEvent(QKeyEvent* event) {
    const int count = cardCount();
    if (count == 0) return QAbstractScrollArea::keyPressEvent(event);
    const bool menu = event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier));
    if (menu) return openMenu(focused_, viewport()->mapToGlobal(cardRect(focused_).center()));
    int target = focused_;
    switch (event->key()) {
    case Qt::Key_Left: target -= 1; break;
    case Qt::Key_Right: target += 1; break;
    case Qt::Key_Up: target -= columns_.count; break;
    case Qt::Key_Down: target += columns_.count; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = count - 1; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: chooseCard(focused_); return;
    default: return QAbstractScrollArea::keyPressEvent(event);
    }
    // A step off either end is dropped, not clamped: from index 5 of 7 cards in 3 columns, Down
    // aims at 8 and the focus stays. Left and Right run on across row ends.
    if (target < 0 || target >= count) return;
    focused_ = target;
    ensureVisible(target);
    viewport()->update();
    announceFocus();
}

void PaintedCardGrid::contextMenuEvent(QContextMenuEvent* event) {
    // A menu asked for from the keyboard belongs to the focused card, wherever the pointer is.
    const int index = event->reason() == QContextMenuEvent::Mouse ? cardAt(viewport()->mapFromGlobal(event->globalPos())) : focused_;
    if (index >= 0 && index < cardCount()) openMenu(index, event->globalPos());
}

bool PaintedCardGrid::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const int index = cardAt(help->pos());
    if (index < 0) {
        QToolTip::hideText();
    } else {
        // Texts from the catalogue and the user are shown as they are, never as markup.
        const QString tip = cardToolTip(index, starRect(index).contains(help->pos()));
        QToolTip::showText(help->globalPos(), tip.toHtmlEscaped(), viewport(), cardRect(index));
    }
    return true;
}

void PaintedCardGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // paintFocusRing() draws only while the widget has the focus, so gaining and losing it must
    // both repaint.
    viewport()->update();
    announceFocusAfterWidget();
}

void PaintedCardGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace tovrel
