#pragma once

#include "Models/Charms/Charm.h"
#include "Views/Library/CharmLibraryItem.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace tovrel {

class AnimatedValue;
class CharmView;
class CollectiblePlate;
class HoverLift;
class RopeSizeSlider;

// One charm of the rope in the strip: a hanger, a card with the charm drawn at the size it
// hangs, its name and its size slider; hovering the card shows the button that takes it off.
class RopeSlotTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 124, cardWidth = 108, cardHeight = 88, hangerHeight = 15; // points
    // The drawing's side grows with the size: 84 × (0.82 + (size − 0.6) × 0.26) points.
    static double previewSide(double size) { return 84 * (0.82 + (size - 0.6) * 0.26); }

    struct Actions {
        std::function<void()> focus, remove;
        std::function<void(double)> size;
        std::function<void()> beginDrag; // a drag of the card started
        std::function<void()> moveUp, moveDown; // the accessibility actions
    };
    static constexpr const char* moveUpAction = "Move up";
    static constexpr const char* moveDownAction = "Move down";
    // Makes assistive technologies see each tile as a button with "Move up" and "Move down".
    static void installAccessibility();
    const Actions& actions() const { return actions_; }
    explicit RopeSlotTile(Actions actions, QWidget* parent = nullptr);

    void display(const RopeSlot& slot, int total, CharmRef charm, bool isActive, bool canRemove);
    const RopeSlot& slot() const { return slot_; }
    bool isActive() const;
    CollectiblePlate* card() const { return plate_; }
    QToolButton* removeButton() const { return remove_; }
    RopeSizeSlider* sizeSlider() const { return slider_; }
    CharmView* charmView() const { return charmView_; }
    // The drawing's side now, on its way to `previewSide` of the slot's size.
    double drawnSide() const;
    // While its charm is being dragged: 35 % opacity.
    void setDimmed(bool dimmed);
    bool isDimmed() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void placeCharm();

    Actions actions_;
    RopeSlot slot_;
    bool canRemove_ = false;
    CollectiblePlate* plate_;
    CharmView* charmView_;
    QToolButton* remove_;
    QLabel* name_;
    RopeSizeSlider* slider_;
    QPoint pressAt_;
    bool pressed_ = false;
    AnimatedValue* side_;
    QPointer<QGraphicsOpacityEffect> dim_;
};

// The tile that starts adding a charm, and shows while the Library waits for one to be picked.
class AddCharmTile : public QWidget {
    Q_OBJECT
public:
    explicit AddCharmTile(std::function<void()> onTap, QWidget* parent = nullptr);

    void setWaiting(bool waiting);
    bool isWaiting() const { return waiting_; }
    void tap() {
        if (onTap_) onTap_();
    }
    QRect cardRect() const;
    // The symbol bounces once on each change of waiting (not under reduced motion): its scale
    // at `progress` 0…1 of the bounce.
    static constexpr double bounceHeight = 0.2;
    static constexpr int bounceMilliseconds = 360;
    static double symbolScale(double progress);
    bool isBouncing() const;
    // Point dash lengths as a pen's pattern, which counts in pen widths.
    static QList<qreal> dashPattern(double penWidth) { return {5 / penWidth, 4 / penWidth}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::function<void()> onTap_;
    bool waiting_ = false;
    HoverLift* lift_;
    AnimatedValue* fill_;   // the hover tint
    AnimatedValue* bounce_; // progress of the symbol's bounce
};

} // namespace tovrel
