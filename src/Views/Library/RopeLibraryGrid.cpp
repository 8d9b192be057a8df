/*
 * Fills a card grid with the rope styles the model offers and draws each one. A change in any
 * observed signal leads to refresh(), which rebuilds the whole card list and then calls
 * cardsChanged() in the base. Painting, keys, states and tooltips read that copied list, so they
 * agree with each other until the next refresh, while clicks and stars go straight to the model.
 */
#include "Views/Library/RopeLibraryGrid.h"

#include "Views/Customize/CustomizeTheme.h"
#include "Views/Library/CharmLibraryViewModel.h"
#include "Views/Library/EmptyState.h"
#include "Views/Library/RopeSwatch.h"

#include <QPainter>

namespace tovrel {

RopeLibraryGrid::RopeLibraryGrid(CharmLibraryViewModel& model, QWidget* parent)
    : PaintedCardGrid(minimumColumn, maximumColumn, cardHeight, parent), model_(model) {
    setAccessibleName("Ropes");
    for (ChangeSignal* signal : model_.observedSignals())
        subscriptions_.push_back(signal->subscribe([this] { refresh(); }));
    // The base reaches the overrides below through virtual calls, which work here but would not
    // yet in its own constructor.
    refresh();
}

void RopeLibraryGrid::refresh() {
    std::vector<Card> cards;
    for (RopeItem& item : model_.ropeItems()) {
        // The style is copied first because the item is moved into the card on the next line.
        const RopeStyle style = item.id;
        cards.push_back({std::move(item), model_.selectedRope() == style, model_.currentRope() == style, model_.isFavoriteRope(style)});
    }
    cards_ = std::move(cards);
    searchText_ = model_.searchText();
    cardsChanged();
}

// The key is the style's number, not the index, so a card keeps its identity when a search moves
// it to another place.
std::string RopeLibraryGrid::cardKey(int index) const {
    return std::to_string(static_cast<int>(cards_[static_cast<std::size_t>(index)].item.id));
}

CardState RopeLibraryGrid::cardState(int index) const {
    const Card& card = cards_[static_cast<std::size_t>(index)];
    return {card.isSelected, card.isOnRope, card.isFavorite, false};
}

void RopeLibraryGrid::paintCard(QPainter& p, int index, const QRect& r, const CardLook& look) {
    const Card& card = cards_[static_cast<std::size_t>(index)];
    const QPalette& pal = palette();
    plate().paint(p, r, 16, look.selection, look.hover, pal, devicePixelRatioF());
    if (index == focusedCard()) paintFocusRing(p, r, 16);
    // The heights add up to cardHeight: the sample ends at 14 + 104 = 118, the name runs from 128
    // to 146, and 13 are left below, 159 in all.
    const QRectF sample(r.left() + 10, r.top() + 14, r.width() - 20, 104);
    p.save();
    p.translate(sample.topLeft());
    RopeSwatch::paint(p, card.item.id, sample.size(), RopeSwatch::defaultCharmRadius);
    p.restore();
    QFont name = font();
    name.setPointSizeF(11);
    name.setWeight(QFont::DemiBold);
    p.setFont(name);
    p.setPen(CustomizeTheme::primary(pal));
    const QRectF nameRect(r.left() + 10, sample.bottom() + 10, r.width() - 20, 18);
    p.drawText(nameRect, Qt::AlignCenter | Qt::TextSingleLine,
               QFontMetrics(name).elidedText(QString::fromStdString(card.item.name), Qt::ElideRight, int(nameRect.width())));
    paintStarAndBadge(p, starRect(index), QRectF(r.left() + 9, r.top() + 9, 15, 15), card.isFavorite, look, pal);
}

void RopeLibraryGrid::paintEmpty(QPainter& p) {
    paintSearchUnavailable(p, viewport()->rect().adjusted(margin, 0, -margin, 0), palette(), font(), searchText_);
}

void RopeLibraryGrid::chooseCard(int index) { model_.chooseRope(cards_[static_cast<std::size_t>(index)].item.id); }
void RopeLibraryGrid::toggleStar(int index) { model_.toggleFavoriteRope(cards_[static_cast<std::size_t>(index)].item.id); }

QString RopeLibraryGrid::cardToolTip(int index, bool onStar) const {
    const Card& card = cards_[static_cast<std::size_t>(index)];
    if (onStar) return card.isFavorite ? "Remove from Favorites" : "Add to Favorites";
    return QString::fromStdString(card.item.summary);
}

} // namespace tovrel
