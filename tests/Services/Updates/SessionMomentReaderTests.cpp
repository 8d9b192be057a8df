/*
 * Checks how the reader samples the moment for an update: idle time, time since launch, whether
 * the user is away and whether a titled window is open. In builds without a release identifier a
 * small file, named by an environment variable, can replace the idle time, the launch clock and
 * the sampling interval. The other tests check that an unusable file falls back to real values and
 * that windows are still seen.
 */
#include "Services/TitledWindows.h"
#include "Services/Updates/SessionMomentReader.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using namespace tovrel;

namespace {

// No bus answers, and the offscreen platform has no X server: the session reads as present.
SessionPresence nowhere() {
    // A name that was never registered gives a disconnected connection, so no query can reach a
    // real session.
    const QDBusConnection none(QStringLiteral("none"));
    return SessionPresence(none, none);
}

class SessionMomentReaderTest : public ::testing::Test {
protected:
    // Only the path is chosen here; the file does not exist until a test writes it.
    void SetUp() override { file = folder.path() / "moment"; }
    // The variable belongs to the whole process and would otherwise leak into later tests.
    void TearDown() override { qunsetenv("TOVREL_TEST_MOMENT"); }
    void write(const std::string& text) { std::ofstream(file) << text; }
    SessionMomentReader reader() {
        qputenv("TOVREL_TEST_MOMENT", QByteArray::fromStdString(file.string()));
        return SessionMomentReader(nowhere());
    }

    test::TemporaryFolder folder;
    std::filesystem::path file;
};

} // namespace

#ifndef TOVREL_RELEASE_IDENTIFIER
TEST_F(SessionMomentReaderTest, TheTestFileStandsInForIdleTimeAndTheClocksAndIsReadAtEverySample) {
    // Created before the file is written, so its values cannot have been read at construction.
    const SessionMomentReader moments = reader();
    write("130 700 0.2\n");
    // The 5 passed in is the real time since launch, and the file's 700 wins over it.
    UpdateMoment moment = moments.read(5);
    EXPECT_EQ(moment.idleSeconds, 130);
    EXPECT_EQ(moment.sinceLaunch, 700);
    EXPECT_FALSE(moment.isAway) << "the lock stays real";
    EXPECT_EQ(moments.samplingSeconds(), 0.2);

    write("0 30 1");
    moment = moments.read(5);
    EXPECT_EQ(moment.idleSeconds, 0);
    EXPECT_EQ(moment.sinceLaunch, 30);
    EXPECT_EQ(moments.samplingSeconds(), 1);
}

TEST_F(SessionMomentReaderTest, WithoutAReadableTestFileTheRealValuesCount) {
    const SessionMomentReader moments = reader();
    const auto real = [&] {
        const UpdateMoment moment = moments.read(42);
        // Real values mean the 42 passed in, no idle time and the normal interval.
        return moment.sinceLaunch == 42 && moment.idleSeconds == 0 &&
               moments.samplingSeconds() == UpdateTiming::samplingSeconds;
    };
    EXPECT_TRUE(real()) << "no file";
    test::LogCapture log;
    write("130 700");
    EXPECT_TRUE(real()) << "two numbers";
    EXPECT_FALSE(log.messages("app").empty()) << "a malformed test moment says so";
    // The numbers at the end are valid and leading blanks are harmless to parse, so only the size
    // can rule this file out.
    write(std::string(300, ' ') + "130 700 0.2");
    EXPECT_TRUE(real()) << "an oversized file is not ours";
    std::filesystem::remove(file);
    // Opening a FIFO for reading normally blocks until a writer appears, so a careless read would
    // hang the test here.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_TRUE(real()) << "a FIFO is not waited on";
}
#endif

TEST_F(SessionMomentReaderTest, AnOpenTitledWindowMakesTheMomentBusy) {
    const SessionMomentReader moments(nowhere());
    EXPECT_FALSE(moments.read(0).hasVisibleWindow);
    QWidget window(nullptr, Qt::Window);
    TitledWindows::mark(&window);
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(moments.read(0).hasVisibleWindow);
    window.hide();
    EXPECT_FALSE(moments.read(0).hasVisibleWindow);
}
