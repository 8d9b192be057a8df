#pragma once

#include "Utilities/ChangeSignal.h"
#include "Views/Studio/StudioContext.h"

#include <QWidget>
#include <vector>

class QHBoxLayout;
class QStackedWidget;

namespace tovrel {

class CharmManager;
class CharmStudioView;

// The Customize window's Create section: the studio inline while it holds a picture, else a
// landing that takes a picture by drop, paste or the open panel, over a strip of the last
// eight charms made here.
class CreatePage : public QWidget {
public:
    CreatePage(StudioContext context, CharmManager& charms, QWidget* parent = nullptr);

    CharmStudioView* studio() const { return studio_; }
    QWidget* landing() const { return landing_; }
    QWidget* dropTarget() const { return dropTarget_; }
    QWidget* recentStrip() const { return strip_; }
    // The tiles of the strip, oldest first.
    const std::vector<QWidget*>& recentTiles() const { return tiles_; }
    bool isTargeted() const { return targeted_; }
    // Where the motions stand: the drop target's scale, and a tile's.
    double dropTargetScale() const;
    bool isDropTargetMoving() const;
    bool isSymbolBouncing() const;
    double tileScale(std::size_t index) const;
    bool isTileMoving(std::size_t index) const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refresh();
    void refreshRecent();
    void setTargeted(bool targeted);

    StudioContext context_;
    CharmManager& charms_;
    QStackedWidget* faces_;
    QWidget* landing_;
    QWidget* dropTarget_;
    QWidget* divider_;
    QWidget* strip_;
    QHBoxLayout* tileRow_;
    std::vector<QWidget*> tiles_;
    CharmStudioView* studio_;
    bool targeted_ = false;
    ChangeSignal::Subscription modelSubscription_, charmsSubscription_;
};

} // namespace tovrel
