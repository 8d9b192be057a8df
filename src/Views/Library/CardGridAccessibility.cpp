// The grids' cards as assistive technologies see them.
#include "Views/Library/CharmLibraryGrid.h"
#include "Views/Library/CollectionHeroCards.h"
#include "Views/Library/EmptyState.h"
#include "Views/Library/RopeLibraryGrid.h"

#include <QShowEvent>

namespace tovrel {

namespace {

QString favoriteName(const std::string& name, bool isFavorite) {
    const QString n = QString::fromStdString(name);
    return isFavorite ? "Remove " + n + " from favorites" : "Add " + n + " to favorites";
}

} // namespace

// Assistive technologies work in screen coordinates, while cardRect is relative to the viewport;
// only the corner is mapped, and the size carries over.
QRect PaintedCardGrid::accessibleCardRect(int index) const {
    const QRect r = cardRect(index);
    return QRect(viewport()->mapToGlobal(r.topLeft()), r.size());
}

QRect PaintedCardGrid::accessibleStarRect(int index) const {
    const QRect r = starRect(index);
    return QRect(viewport()->mapToGlobal(r.topLeft()), r.size());
}

void PaintedCardGrid::pressAccessibleCard(int index) {
    if (index < 0 || index >= cardCount()) return;
    // The keyboard position moves first, so whatever chooseCard triggers already sees this card as
    // the focused one.
    focused_ = index;
    chooseCard(index);
}

void PaintedCardGrid::focusAccessibleCard(int index) {
    if (index < 0 || index >= cardCount()) return;
    focused_ = index;
    ensureVisible(index);
    viewport()->update();
    // When the grid already has focus, setFocus sends no focus event and nothing would be
    // announced, so that case announces directly.
    if (hasFocus())
        announceFocus();
    else
        setFocus(Qt::OtherFocusReason); // announces it
}

void PaintedCardGrid::pressAccessibleStar(int index) {
    // Unlike a press on the card, this does not set focused_ here. An index outside the grid, such
    // as one left from a longer list, is ignored.
    if (index >= 0 && index < cardCount()) toggleStar(index);
}

void PaintedCardGrid::openAccessibleMenu(int index) {
    if (index < 0 || index >= cardCount()) return;
    openMenu(index, viewport()->mapToGlobal(cardRect(index).center()));
}

// Does not check the index, so callers must pass one from 0 up to the last card.
AccessibleCard CharmLibraryGrid::accessibleCard(int index) const {
    const Card& card = cards_[static_cast<std::size_t>(index)];
    return {QString::fromStdString(card.item.name + ", " + card.item.region),
            card.isOnRope ? "On the rope" : "", "Puts this charm on the rope", card.isSelected,
            favoriteName(card.item.name, card.isFavorite)};
}

QWidget* CharmLibraryGrid::accessibleHeader() const {
    return hero_->content();
}

QString CharmLibraryGrid::accessibleEmptyText() const {
    // The message for nothing hung yet is only for the recent filter with an empty search. With
    // the filter on and "abc" typed, the search text is the reason given instead.
    return (recentFilter_ && searchText_.empty() ? nothingHungYetText() : searchUnavailableText(searchText_))
        .spoken();
}

void CharmLibraryGrid::showEvent(QShowEvent* event) {
    // The collection row is above the cards, so Tab reaches it first. A widget moved to another
    // window leads its part of the tab order again, so this waits until the grid is in place.
    QWidget::setTabOrder(hero_->content(), this);
    PaintedCardGrid::showEvent(event);
}

QString RopeLibraryGrid::accessibleEmptyText() const {
    return searchUnavailableText(searchText_).spoken();
}

AccessibleCard RopeLibraryGrid::accessibleCard(int index) const {
    const Card& card = cards_[static_cast<std::size_t>(index)];
    return {QString::fromStdString(card.item.name), card.isOnRope ? "On the rope" : "",
            "Hangs the charm on this cord", card.isSelected, favoriteName(card.item.name, card.isFavorite)};
}

} // namespace tovrel
