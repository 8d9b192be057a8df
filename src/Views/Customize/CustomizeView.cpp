#include "Views/Settings/SettingsViewModel.h" // first: before any Qt header
#include "Views/Customize/CustomizeView.h"

#include "Services/CharmImportCoordinator.h"
#include "Services/CharmManager.h"

#include "Utilities/RawValue.h"
#include "Views/Customize/AppearancePage.h"
#include "Views/Customize/CustomizeShortcuts.h"
#include "Views/Customize/CustomizeTheme.h"
#include "Views/Customize/Hairline.h"
#include "Views/Customize/SectionList.h"
#include "Views/Customize/StyleMotion.h"
#include "Views/Customize/SymbolIcon.h"
#include "Views/Library/FadeTransition.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tovrel {

namespace {

constexpr int kAssumedTitleBar = 38; // points
constexpr int kScreenMargin = 12;    // points, across both edges

QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// A section whose page lands later: its title over an empty page.
QWidget* emptyPage(CustomizeSection section) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(26, 20, 26, 26);
    auto* title = new QLabel(text(displayName(section)));
    title->setFont(CustomizeTheme::font(CustomizeTheme::TextStyle::title, title->font(), QFont::DemiBold));
    title->setAccessibleName(title->text());
    layout->addWidget(title);
    layout->addStretch(1);
    return page;
}

// The toolbar's import through the import coordinator, waiting for the charm manager.
class CoordinatorImport final : public ImageImporting {
public:
    CoordinatorImport(CharmImportCoordinator& coordinator, CharmManager& manager) : coordinator_(coordinator), manager_(manager) {}
    void importFromOpenPanel() override { coordinator_.importFromOpenPanel(); }
    bool isImporting() const override { return manager_.isImporting(); }
    ChangeSignal& importingChanged() override { return manager_.importingChanged(); }

private:
    CharmImportCoordinator& coordinator_;
    CharmManager& manager_;
};

std::unique_ptr<ImageImporting> coordinatorImport(const CustomizeViewParts& parts) {
    if (parts.importer || !parts.importCoordinator || !parts.charmManager) return nullptr;
    return std::make_unique<CoordinatorImport>(*parts.importCoordinator, *parts.charmManager);
}

} // namespace

CustomizeView::CustomizeView(CustomizeNavigation& navigation, CustomizeViewParts parts, QWidget* parent)
    : QWidget(parent), navigation_(navigation), settings_(std::move(parts.settings)), coordinatorImport_(coordinatorImport(parts)),
      importer_(parts.importer ? parts.importer : coordinatorImport_.get()),
      desktop_(parts.desktop) {
    setWindowTitle("Customize Tovrel");
    setAutoFillBackground(true);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Sidebar: the section list, then the Library's detail panel while the Library is shown.
    auto* sidebar = new QWidget;
    sidebar_ = sidebar;
    sidebar->setObjectName("CustomizeSidebar");
    sidebar->setFixedWidth(sidebarWidth);
    sidebar->setAutoFillBackground(true);
    auto* sidebarLayout = new QVBoxLayout(sidebar);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->setSpacing(0);
    sectionList_ = new SectionList([this](CustomizeSection s) { navigation_.setSection(s); });
    sectionList_->setFixedHeight(sectionListHeight);
    sidebarLayout->addWidget(sectionList_, 0, Qt::AlignTop);
    // Off the Library the panel is hidden, not only faded: it takes no click and no focus.
    detailHost_ = new QWidget;
    detailHostLayout_ = new QVBoxLayout(detailHost_);
    detailHostLayout_->setContentsMargins(10, 0, 10, 10);
    detailHost_->setVisible(navigation_.section() == CustomizeSection::library);
    sidebarLayout->addWidget(detailHost_, 1);
    root->addWidget(sidebar);
    root->addWidget(new Hairline(Qt::Vertical));

    // Detail column: the toolbar row over the chosen page.
    auto* detail = new QWidget;
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    auto* toolbar = new QWidget;
    toolbar->setObjectName("CustomizeToolbar");
    toolbar->setFixedHeight(44);
    toolbarItems_ = new QHBoxLayout(toolbar);
    toolbarItems_->setContentsMargins(16, 6, 12, 6);
    toolbarItems_->setSpacing(8);
    toolbarItems_->addStretch(1);
    importButton_ = new QToolButton;
    importButton_->setText("Import Image…");
    importButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    importButton_->setToolTip("Import a PNG, JPEG or WebP as a charm");
    importButton_->setAccessibleName("Import Image…");
    importButton_->setAutoRaise(true);
    connect(importButton_, &QToolButton::clicked, this, [this] {
        if (importer_) importer_->importFromOpenPanel();
    });
    toolbarItems_->addWidget(importButton_);
    detailLayout->addWidget(toolbar);
    detailLayout->addWidget(new Hairline(Qt::Horizontal));

    pages_ = new QStackedWidget;
    for (const CustomizeSection section : allCases<CustomizeSection>()) {
        QWidget* page = nullptr;
        if (section == CustomizeSection::appearance) {
            appearance_ = new AppearancePage(*settings_);
            page = appearance_;
        } else {
            page = emptyPage(section);
        }
        pageWidgets_[caseNumber(section)] = page;
        pages_->addWidget(page);
    }
    detailLayout->addWidget(pages_, 1);
    root->addWidget(detail, 1);

    shortcuts_ = new CustomizeShortcuts(this, navigation_, *settings_);
    applyDesktop(); // once the sidebar and the toolbar exist

    sectionSubscription_ = navigation_.sectionChanged().subscribe([this] { showSection(); });
    routeSubscription_ = navigation_.libraryRouteChanged().subscribe([this] { followRoute(); });
    if (importer_) importSubscription_ = importer_->importingChanged().subscribe([this] { updateImportButton(); });
    if (desktop_) desktopSubscription_ = desktop_->changed().subscribe([this] { applyDesktop(); });
    updateImportButton();
    showSection();
    followRoute(); // a route stored while the window was closed
}

CustomizeView::~CustomizeView() = default;

void CustomizeView::navigate(CustomizeSection section) { navigation_.setSection(section); }

CustomizeSection CustomizeView::shownSection() const {
    return static_cast<CustomizeSection>(std::max(0, pages_->currentIndex()));
}

QWidget* CustomizeView::page(CustomizeSection section) const { return pageWidgets_[caseNumber(section)]; }

void CustomizeView::setLibraryHooks(LibraryHooks hooks) {
    libraryHooks_ = std::move(hooks);
    shortcuts_->setLibrary({libraryHooks_.favoriteSelection, libraryHooks_.focusSearchField});
    followRoute();
}

void CustomizeView::setPage(CustomizeSection section, QWidget* page) {
    QWidget*& slot = pageWidgets_[caseNumber(section)];
    const int index = static_cast<int>(caseNumber(section));
    pages_->insertWidget(index, page);
    pages_->removeWidget(slot);
    if (slot == appearance_) appearance_ = nullptr;
    slot->deleteLater();
    slot = page;
    showSection();
}

void CustomizeView::setLibraryDetailPanel(QWidget* panel) {
    while (QLayoutItem* item = detailHostLayout_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    if (panel) detailHostLayout_->addWidget(panel, 1, Qt::AlignTop);
}

void CustomizeView::showSection() {
    const CustomizeSection section = navigation_.section();
    sectionList_->setSelected(section);
    pages_->setCurrentIndex(static_cast<int>(caseNumber(section)));
    // The Library's detail panel fades in and out with the settle spring. On the way out a
    // picture of it fades while the panel itself is already gone; the fade in leaves no effect
    // behind, so the panel's own fades never nest in another.
    const bool shown = section == CustomizeSection::library;
    if (detailHost_->isVisibleTo(this) == shown) return;
    const bool animate = !StyleMotion::systemReducesMotion() && isVisible();
    if (!shown && animate) FadingSnapshot::fadeOut(detailHost_, StyleMotion::Kind::settle);
    detailHost_->setVisible(shown);
    if (shown && animate) fadeIn(detailHost_, StyleMotion::Kind::settle);
}

void CustomizeView::followRoute() {
    const std::optional<LibraryRoute> route = navigation_.libraryRoute();
    if (!route) return;
    if (libraryHooks_.follow) libraryHooks_.follow(*route);
    navigation_.setLibraryRoute(std::nullopt);
}

void CustomizeView::updateImportButton() { importButton_->setEnabled(importer_ && !importer_->isImporting()); }

void CustomizeView::applyDesktop() {
    if (desktop_) StyleMotion::setSystemReducesMotion(desktop_->reducesMotion());
    const ColorScheme scheme = desktop_ ? desktop_->colorScheme() : ColorScheme::noPreference;
    applyingPalette_ = true;
    const QPalette palette = CustomizeTheme::palette(scheme, QApplication::palette());
    setPalette(palette);
    // The sidebar a shade apart from the page.
    QPalette sidebar = palette;
    const QColor window = palette.color(QPalette::Window);
    sidebar.setColor(QPalette::Window, CustomizeTheme::isDark(palette) ? window.lighter(118) : window.darker(104));
    sidebar_->setPalette(sidebar);
    importButton_->setIcon(symbolIcon("square.and.arrow.down", CustomizeTheme::primary(palette)));
    applyingPalette_ = false;
}

void CustomizeView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange && !applyingPalette_) applyDesktop();
}

QSize CustomizeView::fittedSize(const QRect& available, const QMargins& frame) {
    // A little room is left so the frame never touches a panel, whatever a window manager rounds.
    const int width = std::min(preferredWidth, available.width() - frame.left() - frame.right() - kScreenMargin);
    const int height = std::min(preferredHeight, available.height() - frame.top() - frame.bottom() - kScreenMargin);
    return {std::max(width, 480), std::max(height, 320)};
}

QSize CustomizeView::sizeHint() const {
    const QWidget* top = window();
    const QScreen* screen = top ? top->screen() : nullptr;
    if (!screen) return {preferredWidth, preferredHeight};
    QMargins frame;
    const QRect outer = top->frameGeometry(), inner = top->geometry();
    frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
    // Before the window manager has framed the window, allow for a title bar.
    if (frame.isNull()) frame = QMargins(0, kAssumedTitleBar, 0, 0);
    // Never grows once given: a window that fits keeps its size (and the place it was given).
    fit_ = fit_.isValid() ? fit_.boundedTo(fittedSize(screen->availableGeometry(), frame))
                          : fittedSize(screen->availableGeometry(), frame);
    return fit_;
}

void CustomizeView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (window() != this) window()->installEventFilter(this);
    // A panel that comes or goes changes the room the window has.
    disconnect(workAreaConnection_);
    if (QScreen* s = window()->screen()) workAreaConnection_ = connect(s, &QScreen::availableGeometryChanged, this, [this] { updateGeometry(); });
}

bool CustomizeView::eventFilter(QObject* watched, QEvent* event) {
    // The frame and the work area are known once the window is managed; fit again then if the
    // assumed frame was too small.
    if (watched == window() && (event->type() == QEvent::Move || event->type() == QEvent::Show ||
                                event->type() == QEvent::ScreenChangeInternal)) {
        // Only to shrink: a window that already fits keeps its size and its place.
        const QSize fit = sizeHint();
        if (fit != size()) updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

QSize CustomizeView::minimumSizeHint() const { return {480, 320}; }

} // namespace tovrel
