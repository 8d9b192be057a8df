// Shows the Appearance page with its privacy sheet on the test's display and prints, once the page
// is up, "button X Y" (the global centre of "View Privacy Details"), then "opened" and "closed" as
// the sheet comes and goes.
#include "Views/Customize/CustomizeTestSupport.h"
#include "Views/Customize/AppearancePage.h"
#include "Views/Customize/PrivacyDetails.h"

#include "Platform/ExecutableResourceFolder.h"
#include "Utilities/ResourceFolder.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>

using namespace tovrel;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ResourceFolder::setShared(std::make_shared<ExecutableResourceFolder>());
    test::SettingsFixture fixture;
    auto model = fixture.makeViewModel();
    AppearancePage page(*model);
    page.setPrivacyDetails([] { return new PrivacyDetails(std::string("Test Analytics")); });
    page.resize(700, 700);
    page.show();
    QPushButton* button = nullptr;
    for (QPushButton* b : page.findChildren<QPushButton*>())
        if (b->text() == "View Privacy Details") button = b;
    if (!button) return 2;
    QTimer::singleShot(300, &page, [&] {
        page.ensureWidgetVisible(button);
        QTimer::singleShot(200, &page, [&] {
            const QPoint centre = button->mapToGlobal(button->rect().center());
            std::printf("button %d %d\n", centre.x(), centre.y());
            std::fflush(stdout);
        });
    });
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QDialog* sheet = page.findChild<QDialog*>();
        const bool shown = sheet && sheet->isVisible();
        if (shown && !seen) std::printf("opened\n");
        if (!shown && seen) std::printf("closed\n");
        if (shown != seen) std::fflush(stdout);
        seen = shown;
    });
    poll.start(50);
    return app.exec();
}
