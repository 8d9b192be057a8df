/*
 * Shows, minimises, hides and destroys real Qt windows and checks after each step whether a marked
 * one still counts as on screen. Marking and showing are independent: a window counts only while
 * both hold.
 */
#include "Services/TitledWindows.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace tovrel;

namespace {

void settle() {
    // Handling one event can post others, so a single pass may not finish a show or a minimise.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

} // namespace

TEST(TitledWindows, OnlyAMarkedWindowOnScreenCounts) {
    auto overlay = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    overlay->show();
    auto customize = std::make_unique<QWidget>(nullptr, Qt::Window);
    TitledWindows::mark(customize.get());
    settle();
    EXPECT_FALSE(TitledWindows::isAnyVisible()) << "an unmarked window and a marked one not yet shown";

    customize->show();
    settle();
    EXPECT_TRUE(TitledWindows::isAnyVisible());

    // Covered by another window of ours still counts as on screen.
    overlay->raise();
    settle();
    EXPECT_TRUE(TitledWindows::isAnyVisible());

    customize->showMinimized();
    settle();
    EXPECT_FALSE(TitledWindows::isAnyVisible()) << "a minimised window is not on screen";

    customize->showNormal();
    settle();
    EXPECT_TRUE(TitledWindows::isAnyVisible());
    customize->hide();
    // No events are processed after hide(), so the answer must change at once.
    EXPECT_FALSE(TitledWindows::isAnyVisible());

    customize->show();
    customize.reset();
    // The window dies while shown, so a pointer kept to it would dangle here.
    EXPECT_FALSE(TitledWindows::isAnyVisible()) << "a destroyed window leaves the list";
}

TEST(TitledWindows, AnyOneOfSeveralIsEnough) {
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int i = 0; i < 3; ++i) {
        windows.push_back(std::make_unique<QWidget>(nullptr, Qt::Window));
        TitledWindows::mark(windows.back().get());
    }
    windows[2]->show();
    settle();
    EXPECT_TRUE(TitledWindows::isAnyVisible());
    windows[2]->close();
    EXPECT_FALSE(TitledWindows::isAnyVisible());
    // A null window is a valid question and is simply not marked.
    EXPECT_FALSE(TitledWindows::isMarked(nullptr));
}
