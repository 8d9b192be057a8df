#include "support/TestSupport.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

// Every test program runs with a widget application on the offscreen platform and with the
// XDG folders pointed at a private temporary folder, so no test touches the user's files.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    tovrel::test::TemporaryFolder home;
    tovrel::test::usePrivateDesktopFolders(home);
    QApplication app(argc, argv); // widget tests need the widget application
    return RUN_ALL_TESTS();
}
