// customize_screenshots OUTPUT_PREFIX [light|dark] [section] [PAGE_PNG]: writes OUTPUT_PREFIX-1x.png and
// OUTPUT_PREFIX-2x.png of the Customize window drawn offscreen with the shipped settings.
#include "Platform/ExecutableResourceFolder.h"
#include "Platform/MemoryDesktopSettings.h"
#include "Platform/MemoryUserDefaults.h"
#include "Services/SettingsStore.h"
#include "Utilities/ResourceFolder.h"
#include "Views/Customize/CustomizeView.h"
#include "Views/Settings/SettingsViewModel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Reports launch at login as off and throws on any attempt to change it, so taking a screenshot
// cannot alter the user's login items.
class NoLoginItem final : public tovrel::LaunchAtLoginManaging {
public:
    bool isEnabled() const override { return false; }
    void setEnabled(bool) override { throw std::runtime_error("not in a screenshot"); }
};

// Ready to import, as in the running program.
class IdleImport final : public tovrel::ImageImporting {
public:
    void importFromOpenPanel() override {}
    bool isImporting() const override { return false; }
    tovrel::ChangeSignal& importingChanged() override { return changed_; }

private:
    // A member, because importingChanged hands out a reference to it that must stay valid while
    // the view lives.
    tovrel::ChangeSignal changed_;
};

} // namespace

int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    if (argc < 2) {
        std::fprintf(stderr, "usage: customize_screenshots OUTPUT_PREFIX [light|dark] [section]\n");
        return 2;
    }
    // The final 0 keeps a platform already set in the environment. It must run before QApplication
    // is constructed, which reads the variable.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion"); // the style a desktop without a platform theme gets
    const std::string prefix = argv[1];
    // Any word but "dark" gives the light scheme.
    const bool dark = argc > 2 && std::string(argv[2]) == "dark";
    // An unknown section name gives no value here and falls back to appearance below.
    const auto section = tovrel::fromRawValue<tovrel::CustomizeSection>(argc > 3 ? argv[3] : "appearance");

    // The store, login item, desktop, navigation and importer are locals declared ahead of the
    // view, so they are destroyed after it. Keep that order, since the view and its model work
    // with them.
    tovrel::MemoryUserDefaults defaults;
    tovrel::SettingsStore store(defaults);
    NoLoginItem loginItem;
    tovrel::MemoryDesktopSettings desktop(false, dark ? tovrel::ColorScheme::dark : tovrel::ColorScheme::light);
    tovrel::CustomizeNavigation navigation;
    navigation.setSection(section.value_or(tovrel::CustomizeSection::appearance));
    // The first lambda reads the charm from the store at each call; the other lambdas return empty
    // values or do nothing.
    auto model = std::make_unique<tovrel::SettingsViewModel>(tovrel::SettingsViewModel::Collaborators{
        store, loginItem, [&] { return store.settings().overlay.charm(); }, [] { return tovrel::CharmRef(); },
        [](tovrel::CharmKind) { return std::optional<tovrel::CharmFactText>(); }, nullptr, [] {}});
    IdleImport importer;
    tovrel::CustomizeView view(navigation, tovrel::CustomizeViewParts{std::move(model), &importer, &desktop});
    view.resize(tovrel::CustomizeView::preferredWidth, tovrel::CustomizeView::preferredHeight);
    view.show();
    // Lets Qt deliver the pending show and layout events before the window is drawn.
    QApplication::processEvents();

    for (const int scale : {1, 2}) {
        // The image gets scale times the pixels, and the device pixel ratio keeps painting in the
        // view's own units. A 400 x 300 view at scale 2 fills 800 x 600 pixels with the same
        // layout, only sharper.
        QImage image(view.size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        view.render(&image);
        const std::string path = prefix + "-" + std::to_string(scale) + "x.png";
        if (!image.save(QString::fromStdString(path))) {
            std::fprintf(stderr, "customize_screenshots: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // With a fourth argument, the whole Appearance page as one tall image, for looking it over.
    if (argc > 4) {
        // The cast is unchecked, so the appearance page must remain a QScrollArea.
        auto* scroll = static_cast<QScrollArea*>(view.page(tovrel::CustomizeSection::appearance));
        QWidget* content = scroll->widget();
        // Grown to its full height so that grab takes in what the scroll area would cut off. This
        // runs after both window images are saved, so it cannot change them.
        content->resize(content->width(), content->sizeHint().height());
        content->grab().save(QString::fromUtf8(argv[4]));
    }
    return 0;
}
