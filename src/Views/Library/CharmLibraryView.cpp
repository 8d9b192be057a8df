/*
 * Lays out the library page: the rope strip, a band with the collection picker, search field and
 * filter chips, and below it a stack of two grids. The picker and the search field write to the
 * view model, whose signals lead to refresh(), which sets the controls and the shown grid from the
 * model again. A change made here and one made elsewhere thus reach the screen by the same path.
 * The chips and the charm grid subscribe to the model themselves, so refresh() does not fill them.
 */
#include "Views/Library/CharmLibraryView.h"

#include "Utilities/Logger.h"
#include "Views/Customize/Hairline.h"
#include "Views/Customize/SegmentedPicker.h"
#include "Views/Library/CharmFilterChips.h"
#include "Views/Library/CharmLibraryGrid.h"
#include "Views/Library/CharmLibraryViewModel.h"
#include "Views/Library/CurrentRopeStrip.h"
#include "Views/Library/FadeTransition.h"
#include "Views/Library/RopeLibraryGrid.h"
#include "Views/Library/SearchField.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace tovrel {

// knownImportCount_ reads through model_, which is declared before it and so is already set.
// Imports present at the start do not count as new.
CharmLibraryView::CharmLibraryView(std::shared_ptr<CharmLibraryViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), knownImportCount_(model_->importCount()) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* stripHolder = new QWidget;
    auto* stripLayout = new QVBoxLayout(stripHolder);
    stripLayout->setContentsMargins(26, 22, 26, 14);
    strip_ = new CurrentRopeStrip(*model_);
    stripLayout->addWidget(strip_);
    page->addWidget(stripHolder);
    page->addWidget(new Hairline(Qt::Horizontal));

    auto* band = new QWidget;
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(26, 14, 26, 14);
    bandLayout->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    picker_ = new SegmentedPicker("Which collection to browse", {"Charms", "Ropes"}, 190, [this](int index) {
        model_->setCollection(index == 1 ? LibraryCollection::ropes : LibraryCollection::charms);
    });
    picker_->setFixedWidth(190);
    search_ = new SearchField([this](const QString& text) { model_->setSearchText(text.toStdString()); });
    row->addWidget(picker_);
    row->addWidget(search_, 1);
    bandLayout->addLayout(row);
    // The chips ride in a box whose height springs open and shut with the collection, so the band
    // grows and shrinks with them.
    chipsBox_ = new QWidget;
    auto* chipsLayout = new QVBoxLayout(chipsBox_);
    // The gap above the chips lies inside the box, so it closes together with them.
    chipsLayout->setContentsMargins(0, chipsGap, 0, 0);
    chips_ = new CharmFilterChips(*model_);
    chips_->setFixedHeight(chipsHeight);
    chipsLayout->addWidget(chips_);
    bandLayout->addWidget(chipsBox_);
    bandMotion_ = new AnimatedValue(1, [this] {
        // At 1 the box is 12 + 40 = 52 points high, at 0.5 it is 26. A spring may swing past its
        // ends, and a height below 0 is cut off.
        chipsBox_->setFixedHeight(static_cast<int>(std::lround(std::max(0.0, bandMotion_->value()) * (chipsGap + chipsHeight))));
    }, this);
    bandMotion_->setFollowsReducedMotion(false); // the band moves whatever the flag says
    page->addWidget(band);
    page->addWidget(new Hairline(Qt::Horizontal));

    // Index 0 is charms and 1 is ropes, the same order as the picker's labels; refresh() relies on
    // both.
    grids_ = new QStackedWidget;
    grid_ = new CharmLibraryGrid(*model_);
    grids_->addWidget(grid_);
    ropeGrid_ = new RopeLibraryGrid(*model_);
    grids_->addWidget(ropeGrid_);
    page->addWidget(grids_, 1);

    for (ChangeSignal* signal : model_->observedSignals())
        subscriptions_.push_back(signal->subscribe([this] { refresh(); }));
    refresh();
    Logger::app().diagnostic([] { return "Library page shown"; });
}

// The model is shared and may outlive the page, so the subscriptions end first, before the widgets
// that refresh() touches are taken down.
CharmLibraryView::~CharmLibraryView() {
    subscriptions_.clear();
}

QString CharmLibraryView::searchPrompt() const {
    return model_->collection() == LibraryCollection::ropes ? "Search ropes" : "Search charms";
}

// Counts by building the filtered list, so during a search each call does that work again.
std::optional<int> CharmLibraryView::resultCount() const {
    if (model_->searchText().empty()) return std::nullopt;
    return model_->collection() == LibraryCollection::ropes ? static_cast<int>(model_->ropeItems().size())
                                                             : static_cast<int>(model_->items().size());
}

void CharmLibraryView::focusSearchField() { search_->focusField(); }
void CharmLibraryView::toggleFavoriteOfShown() { model_->toggleFavoriteOfShown(); }

void CharmLibraryView::refresh() {
    // A user-made charm added or deleted elsewhere: adopt it once for the change.
    if (model_->importCount() != knownImportCount_) {
        // Stored before adopting: adoptNewImports() can change the selection, whose signal calls
        // refresh() again, and that inner call must find the counts equal.
        knownImportCount_ = model_->importCount();
        model_->adoptNewImports();
    }
    const bool ropes = model_->collection() == LibraryCollection::ropes;
    picker_->setCurrentIndex(ropes ? 1 : 0);
    search_->setText(QString::fromStdString(model_->searchText()));
    search_->setPrompt(searchPrompt());
    search_->setResultCount(resultCount());
    // isHidden() tells whether the chips themselves were hidden, whatever the page's own
    // visibility. The block therefore runs only when the collection has switched: with ropes
    // chosen and the chips still out, false differs from true.
    if (chips_->isHidden() != ropes) {
        // The chips go at once, as a fading picture, or come fading in; the grid is swapped at once.
        if (ropes) FadingSnapshot::fadeOut(chips_, StyleMotion::Kind::settle);
        chips_->setVisible(!ropes);
        if (!ropes && isVisible()) fadeIn(chips_, StyleMotion::Kind::settle);
        // A page that is not on screen has nobody to watch the motion, so the band goes straight
        // to its end state.
        if (isVisible()) bandMotion_->animateTo(ropes ? 0 : 1, StyleMotion::Kind::settle);
        else bandMotion_->jumpTo(ropes ? 0 : 1);
    }
    grids_->setCurrentIndex(ropes ? 1 : 0);
}

} // namespace tovrel
