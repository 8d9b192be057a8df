#pragma once

#include "Utilities/ChangeSignal.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QStackedWidget;

namespace tovrel {

class AnimatedValue;
class CharmFilterChips;
class CharmLibraryGrid;
class CharmLibraryViewModel;
class CurrentRopeStrip;
class RopeLibraryGrid;
class SearchField;
class SegmentedPicker;

// The Library page: the control band (charms or ropes, the search field with its live count,
// the filter chips for charms) over the grid of charms or rope styles. It owns the view model
// the Customize window made for it and keeps no state of its own.
class CharmLibraryView : public QWidget {
    Q_OBJECT
public:
    explicit CharmLibraryView(std::shared_ptr<CharmLibraryViewModel> model, QWidget* parent = nullptr);
    ~CharmLibraryView() override;

    CharmLibraryViewModel& model() const { return *model_; }
    // For the detail panel in the window's sidebar, which may outlive the page.
    const std::shared_ptr<CharmLibraryViewModel>& sharedModel() const { return model_; }
    CurrentRopeStrip* ropeStrip() const { return strip_; }
    SearchField* searchField() const { return search_; }
    CharmLibraryGrid* charmGrid() const { return grid_; }
    RopeLibraryGrid* ropeGrid() const { return ropeGrid_; }
    CharmFilterChips* filterChips() const { return chips_; }
    // The control band's spring between showing the chips (1) and not (0).
    const AnimatedValue& bandMotion() const { return *bandMotion_; }
    static constexpr int chipsHeight = 40, chipsGap = 12; // points
    // "Search ropes" while rope styles are shown, else "Search charms".
    QString searchPrompt() const;
    // None while the search text is empty, else the number of listed charms or rope styles.
    std::optional<int> resultCount() const;

    // What the window's shortcuts call.
    void focusSearchField();
    void toggleFavoriteOfShown();

private:
    void refresh();

    std::shared_ptr<CharmLibraryViewModel> model_;
    CurrentRopeStrip* strip_ = nullptr;
    SegmentedPicker* picker_ = nullptr;
    SearchField* search_ = nullptr;
    CharmFilterChips* chips_ = nullptr;
    QWidget* chipsBox_ = nullptr;
    AnimatedValue* bandMotion_ = nullptr;
    QStackedWidget* grids_ = nullptr;
    CharmLibraryGrid* grid_ = nullptr;
    RopeLibraryGrid* ropeGrid_ = nullptr;
    int knownImportCount_ = 0;
    std::vector<ChangeSignal::Subscription> subscriptions_;
};

} // namespace tovrel
