#pragma once

#include "Platform/DesktopSettings.h"
#include "Utilities/ChangeSignal.h"
#include "Models/CustomizeNavigation.h"
#include "Views/Customize/ImageImporting.h"

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QHBoxLayout;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tovrel {

class AppearancePage;
class CharmImportCoordinator;
class CharmManager;
class SettingsViewModel; // forward only, see AppearancePage.h
class CustomizeShortcuts;
class SectionList;

// What the composition root hands the Customize view each time the window's content is made.
struct CustomizeViewParts {
    std::unique_ptr<SettingsViewModel> settings; // shared by the Appearance and About pages
    ImageImporting* importer = nullptr;          // the toolbar's import; none disables it
    DesktopSettings* desktop = nullptr;          // light or dark, and the system's reduced motion
    // Or the import coordinator and the charm manager whose isImporting the button waits for.
    CharmImportCoordinator* importCoordinator = nullptr;
    CharmManager* charmManager = nullptr;
    std::function<QWidget*()> privacyDetails{}; // the Appearance page's privacy sheet; none disables it
};

// The Customize window's content: the section list on the left, the chosen page on the right,
// the toolbar's import button and the window's eight shortcuts. The window controller hosts it
// and sizes the window to its size hint.
class CustomizeView : public QWidget {
    Q_OBJECT
public:
    static constexpr int preferredWidth = 1020, preferredHeight = 748; // points
    static constexpr int sidebarWidth = 250, sectionListHeight = 142;  // points

    CustomizeView(CustomizeNavigation& navigation, CustomizeViewParts parts, QWidget* parent = nullptr);
    ~CustomizeView() override;

    // Shows a section (through the navigation, so the shown one changes nothing).
    void navigate(CustomizeSection section);
    CustomizeSection shownSection() const;
    CustomizeNavigation& navigation() { return navigation_; }
    SettingsViewModel& settings() { return *settings_; }

    // What the Library page provides once it exists; until then routes are dropped when
    // consumed and the two Library shortcuts do nothing.
    struct LibraryHooks {
        std::function<void(const LibraryRoute&)> follow;
        std::function<void()> favoriteSelection; // the page toggles the shown charm or rope style
        std::function<void()> focusSearchField;
    };
    void setLibraryHooks(LibraryHooks hooks);
    // Puts a page's widget in place of the empty page of its section (the view owns it).
    void setPage(CustomizeSection section, QWidget* page);
    // The panel under the section list while the Library is shown (the view owns it).
    void setLibraryDetailPanel(QWidget* panel);
    // The toolbar row, where a page may add its own items (the Library's search field).
    QHBoxLayout* toolbarItems() const { return toolbarItems_; }
    QToolButton* importButton() const { return importButton_; }
    QWidget* page(CustomizeSection section) const;

    // The window's size: the preferred size where the area allows, else the area less the frame.
    static QSize fittedSize(const QRect& available, const QMargins& frame);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSection();
    void followRoute();
    void applyDesktop();
    void updateImportButton();

    CustomizeNavigation& navigation_;
    std::unique_ptr<SettingsViewModel> settings_;
    std::unique_ptr<ImageImporting> coordinatorImport_;
    ImageImporting* importer_;
    DesktopSettings* desktop_;
    LibraryHooks libraryHooks_;
    SectionList* sectionList_ = nullptr;
    QWidget* sidebar_ = nullptr;
    QWidget* detailHost_ = nullptr;
    QVBoxLayout* detailHostLayout_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::array<QWidget*, 4> pageWidgets_{};
    AppearancePage* appearance_ = nullptr;
    QHBoxLayout* toolbarItems_ = nullptr;
    QToolButton* importButton_ = nullptr;
    CustomizeShortcuts* shortcuts_ = nullptr;
    bool applyingPalette_ = false;
    QMetaObject::Connection workAreaConnection_;
    mutable QSize fit_; // the size given so far; only ever shrinks
    ChangeSignal::Subscription sectionSubscription_, routeSubscription_, importSubscription_, desktopSubscription_;
};

} // namespace tovrel
