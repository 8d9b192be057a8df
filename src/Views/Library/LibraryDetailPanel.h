#pragma once

#include "Utilities/ChangeSignal.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tovrel {

class CharmLibraryViewModel;
class CharmView;
class RopeSwatch;
class TagCloud;

// The Library's panel in the window's sidebar: the chosen charm (or rope style) large, its texts
// and tags, and the few actions that make it real: add it to the rope (or use the style),
// favourite it, delete a user-made charm. Everything is read from the model on each change.
class LibraryDetailPanel : public QWidget {
    Q_OBJECT
public:
    // What the action block of either page offers.
    struct Actions {
        bool isFavorite = false;
        bool isOnRope = false;
        bool canAdd = false;
        QString addTitle;
        std::optional<QString> deleteTitle;
        std::function<void()> toggleFavorite, add, remove;
    };

    LibraryDetailPanel(CharmLibraryViewModel& model, int width, QWidget* parent = nullptr);
    // Keeps the model alive for as long as the panel shows it.
    LibraryDetailPanel(std::shared_ptr<CharmLibraryViewModel> model, int width, QWidget* parent = nullptr);

    void refresh();
    // Its width is fixed, so its wrapped texts never make the window's height follow its width
    // (a window sized to its height-for-width would shrink below the size it was placed at).
    bool hasHeightForWidth() const override { return false; }
    // The height its rows need at its fixed width: the sidebar gives it what it asks for.
    QSize sizeHint() const override;
    // The shown page's parts.
    QLabel* title() const { return title_; }
    QLabel* badge() const { return badge_; }
    QLabel* description() const { return description_; }
    TagCloud* tags() const { return tags_; }
    QLabel* onRopeLabel() const { return onRope_; }
    QPushButton* addButton() const { return add_; }
    QLabel* fullLabel() const { return full_; }
    QToolButton* favoriteButton() const { return favorite_; }
    QToolButton* deleteButton() const { return delete_; }
    QLabel* placeholder() const { return placeholder_; }

protected:
    // A new look (light or dark) recolours the texts and the add button.
    void changeEvent(QEvent* event) override;

private:
    std::string pageIdentity() const;
    void showPage();
    void showActions(Actions actions);

    std::shared_ptr<CharmLibraryViewModel> kept_;
    CharmLibraryViewModel& model_;
    QStackedWidget* pages_;
    QLabel* placeholder_;
    QWidget* mount_;
    CharmView* charmView_;
    RopeSwatch* swatch_;
    QLabel* title_;
    QLabel* badge_;
    QLabel* description_;
    TagCloud* tags_;
    QWidget* onRopeRow_;
    QLabel* onRopeMark_;
    QLabel* onRope_;
    QPushButton* add_;
    QLabel* full_;
    QToolButton* favorite_;
    QToolButton* delete_;
    Actions actions_;
    std::string shownIdentity_;
    bool replacingPage_ = false;
    std::vector<ChangeSignal::Subscription> subscriptions_;
};

} // namespace tovrel
