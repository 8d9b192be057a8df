#pragma once

#include "Utilities/ChangeSignal.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace tovrel {

class AddCharmTile;
class AnimatedValue;
class CharmLibraryViewModel;
class RopeSlotTile;

// The rope as it hangs now, at the top of the Library: a tile per charm from the top of the rope
// leftwards, the add tile while there is room, the cord across them, the composition line, a
// hint and the buttons that move the dressed charm (Ctrl+Shift+Up and Down). Dragging a tile
// over another reorders the rope at once; the only state kept here is which slot is dragged.
class CurrentRopeStrip : public QWidget {
    Q_OBJECT
public:
    // Drags of tiles carry the slot index in this type, never as plain text.
    static constexpr const char* slotMimeType = "application/x-tovrel-rope-slot";

    explicit CurrentRopeStrip(CharmLibraryViewModel& model, QWidget* parent = nullptr);

    QString composition() const;
    QString hint() const;
    std::optional<int> dragging() const { return dragging_; }
    const std::vector<RopeSlotTile*>& tiles() const { return tiles_; }
    AddCharmTile* addTile() const { return addTile_; }
    QToolButton* moveUpButton() const { return up_; }
    QToolButton* moveDownButton() const { return down_; }
    void refresh();
    // Whether the tiles are springing into new places after a change of the count.
    bool isSpringing() const;

    // A drag of a tile, as the tile starts it; returns when the drag ends, wherever it ended.
    void dragTile(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A change of the rope within the strip's spring (none under reduced motion).
    void animated(const std::function<void()>& change);
    std::vector<QWidget*> rowWidgets() const;
    void springIntoPlace(const std::vector<std::pair<QWidget*, QPoint>>& before);
    void placeSlides();
    int tileIndex(QObject* tile) const;
    bool isOwnTileDrag(const QDropEvent* event) const;

    CharmLibraryViewModel& model_;
    std::optional<int> dragging_;
    QLabel* composition_;
    QLabel* hint_;
    QToolButton* up_;
    QToolButton* down_;
    QHBoxLayout* row_;
    std::vector<RopeSlotTile*> tiles_;
    AddCharmTile* addTile_;
    struct Slide {
        QPointer<QWidget> widget;
        QPoint from, to;
    };
    std::vector<Slide> slides_;
    AnimatedValue* slide_ = nullptr;
    int shownCount_ = -1;
    std::vector<ChangeSignal::Subscription> subscriptions_;
};

} // namespace tovrel
