/*
 * Gathers the readings that describe the present moment and hands them to UpdateMomentReader,
 * replacing some with a test file's numbers when one is named.
 */
#include "Services/Updates/SessionMomentReader.h"

#include "Platform/RegularFile.h"
#include "Services/TitledWindows.h"
#include "Utilities/Logger.h"

#include <cstdlib>

namespace tovrel {

namespace {
// Far more than three numbers need; a longer file is not one of ours.
constexpr std::size_t testFileLimit = 256;
} // namespace

SessionMomentReader::SessionMomentReader(SessionPresence presence) : presence_(std::move(presence)) {
#ifndef TOVREL_RELEASE_IDENTIFIER
    // Release builds leave `testFile_` empty, which makes testMoment() return at once.
    if (const char* file = std::getenv("TOVREL_TEST_MOMENT")) testFile_ = file;
#endif
}

// A file that cannot be opened is passed over silently, one that does not parse is logged, and in
// both cases the real values apply.
std::optional<TestMoment> SessionMomentReader::testMoment() const {
    if (testFile_.empty()) return std::nullopt;
    std::optional<RegularFile> file = RegularFile::open(testFile_, RegularFile::Links::follow);
    if (!file) return std::nullopt;
    const std::optional<std::string> text = file->readAll(testFileLimit);
    std::optional<TestMoment> moment = text ? UpdateMomentReader::parseTestMoment(*text) : std::nullopt;
    if (!moment) Logger::app().error("The test moment in " + testFile_ + " is not \"IDLE SINCE_LAUNCH PERIOD\"");
    return moment;
}

UpdateMoment SessionMomentReader::read(double sinceLaunch) const {
    // Read once per sample, so the idle time and the time since launch come from the same file
    // contents. The lambdas refer to this local and must not outlive the call.
    const std::optional<TestMoment> test = testMoment();
    UpdateMomentSources sources{
        .idleSeconds = [&] { return test ? test->idleSeconds : presence_.idleSeconds(); },
        .isLocked = [this] { return presence_.isLocked(); },
        .isDisplayAsleep = [this] { return presence_.isDisplayAsleep(); },
        .hasVisibleTitledWindow = [] { return TitledWindows::isAnyVisible(); },
    };
    return UpdateMomentReader::read(sources, test ? test->sinceLaunch : sinceLaunch);
}

double SessionMomentReader::samplingSeconds() const {
    const std::optional<TestMoment> test = testMoment();
    return test ? test->samplingSeconds : UpdateTiming::samplingSeconds;
}

} // namespace tovrel
