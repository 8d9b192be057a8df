#include "LibraryTestSupport.h"

#include "Views/Library/CharmLibraryGrid.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace tovrel;
using namespace tovrel::test;

namespace {

// The window's picture as its backing store holds it.
QImage shown(QWidget& window) {
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&window, &request); // paint what is dirty, as the next frame would
    return QGuiApplication::primaryScreen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

TEST(GridScrollTests, AScrollThatPaintsOnlyTheNewStripShowsWhatAFullPaintShows) {
    LibraryRig rig([](AppSettings& s) { s.overlay.stack = hanging({kind(kindAt(0))}); }, 2);
    CharmLibraryViewModel& model = rig.start();
    CharmLibraryGrid grid(model);
    grid.resize(640, 480);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    shown(grid);
    QScrollBar* bar = grid.verticalScrollBar();
    // Down past the collection cards and on by odd steps, then back up.
    for (const int step : {37, 37, 130, 300, 11, -250, -90, -37}) {
        bar->setValue(bar->value() + step);
        const QImage scrolled = shown(grid);
        grid.viewport()->update();
        const QImage full = shown(grid);
        ASSERT_EQ(scrolled, full) << "at " << bar->value();
    }
}

} // namespace
