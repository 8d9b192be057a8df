#pragma once

#include <QRect>
#include <QString>
#include <memory>

class QWidget;

namespace tovrel {

// What assistive technologies are told of one painted card.
struct AccessibleCard {
    QString name, value, description; // description: the hint
    bool selected = false;
    QString starName; // empty: the card has no star button
};

// A widget that paints its cards itself, as assistive technologies see it: each card is an
// accessible button child of the widget with its label, value and hint, its selected state, a
// press action that chooses it and, where the card has one, its star as a button of its own.
// The widget derives from this beside QWidget and passes itself in.
class AccessibleCards {
public:
    virtual int accessibleCardCount() const = 0;
    virtual AccessibleCard accessibleCard(int index) const = 0;
    virtual QRect accessibleCardRect(int index) const = 0; // screen coordinates
    virtual QRect accessibleStarRect(int /*index*/) const { return {}; }
    virtual int accessibleFocusedCard() const = 0; // the card the keyboard is on, −1 for none
    virtual void pressAccessibleCard(int index) = 0;
    virtual void focusAccessibleCard(int index) = 0;
    virtual void pressAccessibleStar(int /*index*/) {}
    virtual bool hasAccessibleMenu() const { return false; }
    virtual void openAccessibleMenu(int /*index*/) {}
    // What the widget shows while it has no cards, told as its description.
    virtual QString accessibleEmptyText() const { return {}; }
    // Shown above the cards and listed before them (the collection row over the charm grid).
    virtual QWidget* accessibleHeader() const { return nullptr; }

    QWidget* cardsWidget() const { return widget_; }
    bool isAccessibleAlive() const { return *alive_; }
    std::shared_ptr<const bool> aliveFlag() const { return alive_; }

    // The keyboard moved to a card: assistive technologies follow.
    void announceFocus();
    // The widget took the focus: the card is announced after Qt has announced the widget.
    void announceFocusAfterWidget();
    // After the cards changed: the list is read again, and a new selection is announced.
    void announceCardsChanged();
    // After the selection may have changed, the cards being the same.
    void announceSelection();

    // The factory that gives such widgets their interfaces; done by the constructor.
    static void installAccessibility();

protected:
    explicit AccessibleCards(QWidget* self);
    virtual ~AccessibleCards();
    AccessibleCards(const AccessibleCards&) = delete;
    AccessibleCards& operator=(const AccessibleCards&) = delete;

private:
    QWidget* widget_;
    // Cleared before the widget's children go, so their last events never reach the cards.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int announcedSelection_ = -1;
};

} // namespace tovrel
