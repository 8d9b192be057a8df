#pragma once

#include "Utilities/ChangeSignal.h"
#include "Views/Library/CharmLibraryItem.h"
#include "Views/Library/CharmThumbnail.h"
#include "Views/Library/PaintedCardGrid.h"

#include <QStaticText>
#include <vector>

namespace tovrel {

class CharmLibraryViewModel;
class CollectionHeroCards;

// The charm grid: one painted widget for every card, so 161 built-in charms and the user's own
// scroll smoothly. It reads the model's items once per change of the model, never per paint;
// the collection cards ride above the first row while charms are listed without a search.
class CharmLibraryGrid : public PaintedCardGrid {
    Q_OBJECT
public:
    static constexpr double minimumColumn = 152, maximumColumn = 188;   // points
    static constexpr int cardHeight = 14 + 106 + 10 + 18 + 3 + 14 + 13; // points

    static Columns columns(double width) { return adaptiveColumns(width, minimumColumn, maximumColumn); }

    explicit CharmLibraryGrid(CharmLibraryViewModel& model, QWidget* parent = nullptr);

    struct Card {
        CharmLibraryItem item;
        bool isSelected, isOnRope, isFavorite;
    };
    const std::vector<Card>& cards() const { return cards_; }
    CollectionHeroCards* collectionCards() const { return hero_; }
    // Frees the thumbnails (the window's content going away or memory wanted back).
    void reclaimThumbnails();
    std::size_t thumbnailCount() const { return thumbnails_.size(); }
    std::size_t thumbnailBytes() const { return thumbnails_.bytes(); }
    // Thumbnails asked for that are still being made on another thread.
    std::size_t pendingThumbnails() const { return thumbnails_.pending(); }
    // Reads the model again (also called on every change of what it observes).
    void refresh();

    AccessibleCard accessibleCard(int index) const override;
    bool hasAccessibleMenu() const override { return true; }
    QWidget* accessibleHeader() const override;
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
    void openMenu(int index, QPoint globalPosition) override;
    int headerSpace() const override;
    void placeHeader() override;
    void showEvent(QShowEvent* event) override;

private:
    // The soft light behind each thumbnail, drawn only into the plates' pictures.
    static QPixmap halo(const QColor& colour, double ratio);

    // The card's thumbnail from the cache; null while it is being made.
    CharmThumbnail::Picture thumbnail(const Card& card);

    // What a card's paint needs beyond its card and thumbnail, made on its first paint after the
    // model changed: the laid-out caption for the column width.
    struct Drawn {
        QStaticText name, region;
        int width = -1;
    };
    Drawn& drawn(int index, int width);

    CharmLibraryViewModel& model_;
    std::vector<Card> cards_;
    std::vector<Drawn> drawn_;
    std::string searchText_;
    bool recentFilter_ = false;
    CharmThumbnail thumbnails_;
    CollectionHeroCards* hero_;
    std::vector<ChangeSignal::Subscription> subscriptions_;
};

} // namespace tovrel
