#include "Platform/ExecutableResourceFolder.h"
#include "Utilities/ResourceFolder.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

// Every test program runs with a widget application on the offscreen platform and with the
// XDG folders pointed at a private temporary folder, so no test touches the user's files.
int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    ::testing::InitGoogleTest(&argc, argv);
    tovrel::test::TemporaryFolder home;
    tovrel::test::usePrivateDesktopFolders(home);
    QApplication app(argc, argv); // widget tests need the widget application
    return RUN_ALL_TESTS();
}
