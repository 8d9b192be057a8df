#pragma once

#include "Models/CharmCollection.h"
#include "Utilities/ChangeSignal.h"
#include "Views/Library/CharmThumbnail.h"
#include "Views/Library/SidewaysScrollArea.h"

#include <QFont>
#include <QStringList>

#include <vector>

namespace tovrel {

class CharmLibraryViewModel;

// The row of large collection cards over the charm grid: a fan of three members, the short
// name, the member count and the summary; a click shows only that collection. The cards are
// painted by one widget, covers included, since the covers overhang their frames.
class CollectionHeroCards : public SidewaysScrollArea {
    Q_OBJECT
public:
    static constexpr int cardWidth = 236, cardHeight = 86, spacing = 12; // points
    static constexpr int thumbnail = 42, fanStep = 13, coverHeight = 46;  // points

    struct CoverCharm {
        CharmKind kind;
        int offset; // points right of the stack's own place
        int z;      // higher lies on top
    };
    // The cover in paint order (the lowest first): the third collection shows its 3rd, 14th and
    // 12th members, every other its first three; the first listed lies on top, furthest right.
    static std::vector<CoverCharm> cover(CharmCollection collection);

    explicit CollectionHeroCards(CharmLibraryViewModel& model, QWidget* parent = nullptr);

    // A card's summary wrapped to `width` on at most `maxLines` lines, the last one cut with an
    // ellipsis when the text goes on.
    static QStringList summaryLines(const QString& summary, const QFont& font, int width, int maxLines);

    QRect cardRect(CharmCollection collection) const; // in the row's content
    QWidget* content() const { return widget(); }
    void refresh();

private:
    CharmLibraryViewModel& model_;
    std::vector<ChangeSignal::Subscription> subscriptions_;
};

} // namespace tovrel
