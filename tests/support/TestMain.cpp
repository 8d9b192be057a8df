#include "support/TestSupport.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

// Every test program runs with a widget application on the offscreen platform and with the
// XDG folders pointed at a private temporary folder, so no test touches the user's files.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    tovrel::test::TemporaryFolder home;
    setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.path() / "cache").c_str(), 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
    QApplication app(argc, argv); // widget tests need the widget application
    return RUN_ALL_TESTS();
}
