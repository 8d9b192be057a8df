/*
 * Presents cards that are only painted, not widgets, to assistive technologies as a tree: the
 * cards' widget, its header if shown, a button per card, and a star button inside a card that
 * names one. A factory makes the widget's interface; the parts below it are made when first asked
 * for and remembered by ID until their parent interface goes. Parts hold an index and ask
 * AccessibleCards for everything else, guarded by a shared flag that its destructor clears.
 * AccessibleCards also sends the focus, order and selection events, whose child numbers count the
 * header first.
 */
#include "Views/Library/LibraryAccessibility.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace tovrel {

namespace {

// Registering hands the interface to Qt's cache, which owns it from then on. It is therefore
// removed by ID through deleteAccessibleInterface, not with delete.
QAccessible::Id registered(QAccessibleInterface* face) {
    return QAccessible::registerAccessibleInterface(face);
}

// What every painted part shares: it is no QObject of its own, it lives as long as its widget and
// its cards, and it reads them live, so it never holds a stale text.
class PaintedPart : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The flag is shared, not reached through the cards, so it can still be read after they are
    // destroyed.
    PaintedPart(QWidget* widget, AccessibleCards* cards, int index)
        : widget_(widget), cards_(cards), alive_(cards->aliveFlag()), index_(index) {}

    // The order matters: the widget and the flag are tested before the cards are touched. A part
    // whose index falls past the end when the list shrinks turns invalid, and is valid again if
    // the list grows back.
    bool isValid() const override { return widget_ && *alive_ && index_ < cards_->accessibleCardCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return widget_ ? widget_->window()->windowHandle() : nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

protected:
    QAccessible::State commonState(const QRect& rect) const {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // Cards scrolled out of sight, or clipped by a scroll area around the widget, are still
        // listed, as being off screen.
        const QRect seen = widget_->visibleRegion().boundingRect();
        // The visible region is in widget coordinates and the card rectangles are in screen
        // coordinates, so it is mapped before comparing. An empty region intersects nothing, which
        // marks the card as off screen.
        const QRect shown(widget_->mapToGlobal(seen.topLeft()), seen.size());
        if (!widget_->isVisible()) s.invisible = true;
        if (!shown.intersects(rect)) s.offscreen = true;
        return s;
    }
    // Asks the cards anew on each call; callers check isValid first, since the index is not tested
    // here.
    AccessibleCard card() const { return cards_->accessibleCard(index_); }

    QPointer<QWidget> widget_;
    AccessibleCards* cards_;
    std::shared_ptr<const bool> alive_;
    int index_;
};

class CardPart;

// A card's star: a button of its own inside the card.
class StarPart : public PaintedPart {
public:
    StarPart(QWidget* widget, AccessibleCards* cards, int index, CardPart* card)
        : PaintedPart(widget, cards, index), card_(card) {}

    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && isValid() ? card().starName : QString();
    }
    QRect rect() const override { return isValid() ? cards_->accessibleStarRect(index_) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override { return commonState(rect()); }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid()) cards_->pressAccessibleStar(index_);
    }

private:
    // Not owned. The card's destructor deletes the star's interface, so this pointer is not left
    // behind in a living star.
    CardPart* card_;
};

// One card: a button whose press chooses it.
class CardPart : public PaintedPart {
public:
    using PaintedPart::PaintedPart;
    // The star is registered under its own ID, so removing the card's interface would not remove
    // it.
    ~CardPart() override {
        if (starID_) QAccessible::deleteAccessibleInterface(starID_);
    }

    QAccessibleInterface* parent() const override {
        return widget_ ? QAccessible::queryAccessibleInterface(widget_) : nullptr;
    }
    int childCount() const override { return isValid() && !card().starName.isEmpty() ? 1 : 0; }
    // The star is made once and its ID kept. If the star's name becomes empty later, childCount is
    // 0 and this returns null, but the same interface serves again when the name returns. The
    // const_cast is needed because Qt declares child() const while the star keeps a plain pointer
    // to its card.
    QAccessibleInterface* child(int index) const override {
        if (index != 0 || childCount() == 0) return nullptr;
        if (!starID_)
            starID_ = registered(new StarPart(widget_, cards_, index_, const_cast<CardPart*>(this)));
        return QAccessible::accessibleInterface(starID_);
    }
    int indexOfChild(const QAccessibleInterface* face) const override {
        // Looks only at a star already made; a face that was never handed out cannot be this
        // card's child.
        return starID_ && face == QAccessible::accessibleInterface(starID_) ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* star = child(0);
        // Null means the point is not on the star, which leaves the card itself as the deepest
        // hit.
        return star && star->rect().contains(x, y) ? star : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        switch (t) {
        case QAccessible::Name:
            return card().name;
        case QAccessible::Value:
            return card().value;
        case QAccessible::Description:
            return card().description;
        default:
            return {};
        }
    }
    QRect rect() const override { return isValid() ? cards_->accessibleCardRect(index_) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s = commonState(rect());
        // Returns before the widget and the cards are used below, as either may be gone.
        if (s.invalid) return s;
        s.focusable = true;
        s.selectable = true;
        s.selected = card().selected;
        // Both are needed: the cards can have a current card while the keyboard is in another
        // widget.
        s.focused = widget_->hasFocus() && cards_->accessibleFocusedCard() == index_;
        return s;
    }
    QStringList actionNames() const override {
        QStringList names{pressAction(), setFocusAction()};
        if (cards_->hasAccessibleMenu()) names << showMenuAction();
        return names;
    }
    // Does nothing for a card that no longer exists. The menu is checked again here because a
    // client may send an action name it was not offered.
    void doAction(const QString& name) override {
        if (!isValid()) return;
        if (name == pressAction())
            cards_->pressAccessibleCard(index_);
        else if (name == setFocusAction())
            cards_->focusAccessibleCard(index_);
        else if (name == showMenuAction() && cards_->hasAccessibleMenu())
            cards_->openAccessibleMenu(index_);
    }

private:
    // 0 until the star is asked for; mutable because the const child() fills it in.
    mutable QAccessible::Id starID_ = 0;
};

// Defined after CardPart because turning a CardPart pointer into its base needs the complete
// class.
QAccessibleInterface* StarPart::parent() const {
    return card_;
}

// Nests cards shown inside other cards' widget (the collection row in the charm grid's scroll)
// under that widget, past the scroll areas between them.
AccessibleCards* enclosingCards(QWidget* widget) {
    // Starts at the parent so that a cards widget does not find itself. The dynamic_cast goes
    // sideways from QWidget to AccessibleCards, which works for a class that derives from both.
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto* cards = dynamic_cast<AccessibleCards*>(w)) return cards;
    return nullptr;
}

// The widget: its header, if shown, then one child per card.
class CardsWidgetAccessible : public QAccessibleWidget {
public:
    CardsWidgetAccessible(QWidget* widget, AccessibleCards* cards)
        : QAccessibleWidget(widget, QAccessible::Grouping), cards_(cards), alive_(cards->aliveFlag()) {}
    ~CardsWidgetAccessible() override {
        for (const QAccessible::Id id : cardIDs_)
            if (id) QAccessible::deleteAccessibleInterface(id);
    }

    bool isValid() const override { return QAccessibleWidget::isValid() && *alive_; }
    // With cards inside other cards, the nearest enclosing cards widget is reported instead of the
    // direct parent widget. Once the flag is cleared, the ordinary parent is used.
    QAccessibleInterface* parent() const override {
        if (*alive_)
            if (AccessibleCards* outer = enclosingCards(widget()))
                return QAccessible::queryAccessibleInterface(outer->cardsWidget());
        return QAccessibleWidget::parent();
    }
    int childCount() const override { return isValid() ? headerCount() + cards_->accessibleCardCount() : 0; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        if (index < headerCount()) return QAccessible::queryAccessibleInterface(cards_->accessibleHeader());
        // With a header shown, child 3 is card 2; without one, it is card 3.
        const auto card = static_cast<std::size_t>(index - headerCount());
        // The list grows to the highest card asked for and is not cut when cards go away; the
        // leftover parts report themselves invalid through their index.
        if (cardIDs_.size() <= card) cardIDs_.resize(card + 1, 0);
        if (!cardIDs_[card])
            cardIDs_[card] = registered(new CardPart(widget(), cards_, static_cast<int>(card)));
        return QAccessible::accessibleInterface(cardIDs_[card]);
    }
    // The inverse of child(). It searches only the parts already made, and a part whose card is
    // past the current count gives -1 although its ID is still held.
    int indexOfChild(const QAccessibleInterface* face) const override {
        if (!face || !isValid()) return -1;
        if (headerCount() && face->object() == cards_->accessibleHeader()) return 0;
        for (std::size_t i = 0; i < cardIDs_.size(); ++i)
            if (cardIDs_[i] && QAccessible::accessibleInterface(cardIDs_[i]) == face)
                return static_cast<int>(i) < cards_->accessibleCardCount()
                           ? headerCount() + static_cast<int>(i)
                           : -1;
        return -1;
    }
    // Takes screen coordinates, tries the header before the cards, and returns null for a point in
    // a gap between them.
    QAccessibleInterface* childAt(int x, int y) const override {
        if (!isValid()) return nullptr;
        const QPoint point(x, y);
        if (headerCount()) {
            QWidget* header = cards_->accessibleHeader();
            if (QRect(header->mapToGlobal(QPoint(0, 0)), header->size()).contains(point)) return child(0);
        }
        for (int i = 0; i < cards_->accessibleCardCount(); ++i)
            if (cards_->accessibleCardRect(i).contains(point)) return child(headerCount() + i);
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        if (!isValid()) return nullptr;
        // The header is a real widget, so the search for the focused element continues inside its
        // own interface.
        if (headerCount() && cards_->accessibleHeader()->hasFocus()) return child(0)->focusChild();
        const int focused = cards_->accessibleFocusedCard();
        // The focused index is checked against the count as well, because child() would otherwise
        // be asked for a card that is not there.
        if (!widget()->hasFocus() || focused < 0 || focused >= cards_->accessibleCardCount()) return nullptr;
        return child(headerCount() + focused);
    }
    QString text(QAccessible::Text t) const override {
        // With no cards to list, the description carries the text for the empty state; an empty
        // text falls back to the widget's own description.
        if (t == QAccessible::Description && isValid() && cards_->accessibleCardCount() == 0) {
            const QString empty = cards_->accessibleEmptyText();
            if (!empty.isEmpty()) return empty;
        }
        return QAccessibleWidget::text(t);
    }

    // Gives 0 or 1, the offset between card and child numbers used throughout. isVisibleTo ignores
    // whether the window itself is shown, so hiding the window does not shift the numbers.
    int headerCount() const {
        QWidget* header = cards_->accessibleHeader();
        return header && header->isVisibleTo(widget()) ? 1 : 0;
    }

private:
    AccessibleCards* cards_;
    std::shared_ptr<const bool> alive_;
    mutable std::vector<QAccessible::Id> cardIDs_; // by card index; 0 until asked for
};

QAccessibleInterface* cardsFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    auto* cards = dynamic_cast<AccessibleCards*>(object);
    // Qt offers the factory objects of other classes too; null leaves them to other factories. It
    // also refuses cards that are no longer alive.
    if (!widget || !cards || !cards->isAccessibleAlive()) return nullptr;
    return new CardsWidgetAccessible(widget, cards);
}

// The child index of the card the keyboard is on.
int focusedChild(AccessibleCards& cards) {
    const int focused = cards.accessibleFocusedCard();
    if (focused < 0 || focused >= cards.accessibleCardCount()) return -1;
    // The cast relies on the interface for a cards widget being the one cardsFactory makes.
    auto* face =
        static_cast<CardsWidgetAccessible*>(QAccessible::queryAccessibleInterface(cards.cardsWidget()));
    return face ? face->headerCount() + focused : -1;
}

} // namespace

AccessibleCards::AccessibleCards(QWidget* self) : widget_(self) {
    installAccessibility();
}

// Interfaces may outlive the cards in Qt's cache; from here on their isValid is false, so they
// stop short of the dangling pointer.
AccessibleCards::~AccessibleCards() {
    *alive_ = false;
}

void AccessibleCards::installAccessibility() {
    // The static makes the factory go in once, with the first cards constructed, and before any
    // interface is asked for through them.
    static const bool installed = [] {
        QAccessible::installFactory(cardsFactory);
        return true;
    }();
    (void)installed;
}

// Names a card as the focus only while the widget has the keyboard. The event goes out on the
// widget with a child number, since a painted card has no QObject to send it from.
void AccessibleCards::announceFocus() {
    if (!QAccessible::isActive() || !widget_->hasFocus()) return;
    const int child = focusedChild(*this);
    if (child < 0) return;
    QAccessibleEvent event(widget_, QAccessible::Focus);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

void AccessibleCards::announceFocusAfterWidget() {
    // A zero timer runs after the current event has been handled, so the card's focus follows the
    // widget's own. With widget_ as context, the call is dropped if the widget is destroyed first.
    if (QAccessible::isActive()) QTimer::singleShot(0, widget_, [this] { announceFocus(); });
}

void AccessibleCards::announceCardsChanged() {
    if (!QAccessible::isActive()) return;
    // The new order goes out first, so the selection event that follows carries a number that fits
    // the new children.
    QAccessibleEvent reorder(widget_, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
    announceSelection();
}

void AccessibleCards::announceSelection() {
    if (!QAccessible::isActive()) return;
    int selected = -1;
    // Stops at the first selected card, so at most one is announced.
    for (int i = 0; i < accessibleCardCount() && selected < 0; ++i)
        if (accessibleCard(i).selected) selected = i;
    const bool moved = selected != announcedSelection_;
    // Stored even when nothing is selected: going from card 2 to none and back to card 2 announces
    // it again, while repeated calls with card 2 selected stay silent.
    announcedSelection_ = selected;
    if (!moved || selected < 0) return;
    auto* face = static_cast<CardsWidgetAccessible*>(QAccessible::queryAccessibleInterface(widget_));
    if (!face) return;
    QAccessibleEvent event(widget_, QAccessible::Selection);
    event.setChild(face->headerCount() + selected);
    QAccessible::updateAccessibility(&event);
}

} // namespace tovrel
