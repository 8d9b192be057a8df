#pragma once

#include "Utilities/ChangeSignal.h"
#include "Views/Library/CharmLibraryItem.h"
#include "Views/Library/PaintedCardGrid.h"

#include <vector>

namespace tovrel {

class CharmLibraryViewModel;

// The rope styles that pass the filter and search, one painted card each: a sample of the cord,
// the name, a star and the badge of the style the rope wears now. A click hangs the charms on
// that cord.
class RopeLibraryGrid : public PaintedCardGrid {
    Q_OBJECT
public:
    static constexpr double minimumColumn = 160, maximumColumn = 210; // points
    static constexpr int cardHeight = 14 + 104 + 10 + 18 + 13;       // points

    static Columns columns(double width) { return adaptiveColumns(width, minimumColumn, maximumColumn); }

    explicit RopeLibraryGrid(CharmLibraryViewModel& model, QWidget* parent = nullptr);

    struct Card {
        RopeItem item;
        bool isSelected, isOnRope, isFavorite;
    };
    const std::vector<Card>& cards() const { return cards_; }
    void refresh();

    AccessibleCard accessibleCard(int index) const override;
    QString accessibleEmptyText() const override;

protected:
    int cardCount() const override { return static_cast<int>(cards_.size()); }
    std::string cardKey(int index) const override;
    CardState cardState(int index) const override;
    void paintCard(QPainter& painter, int index, const QRect& rect, const CardLook& look) override;
    void paintEmpty(QPainter& painter) override;
    void chooseCard(int index) override;
    void toggleStar(int index) override;
    QString cardToolTip(int index, bool onStar) const override;

private:
    CharmLibraryViewModel& model_;
    std::vector<Card> cards_;
    std::string searchText_;
    std::vector<ChangeSignal::Subscription> subscriptions_;
};

} // namespace tovrel
