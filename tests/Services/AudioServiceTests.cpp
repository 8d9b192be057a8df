/*
 * Runs the audio service against an output that records calls instead of playing them, with a
 * clock moved by hand. A sound request passes the service's checks on settings, loudness, spacing
 * and availability, and whatever gets through lands in the fixture's list with its screens and a
 * volume rule that the tests can call. Failure travels the other way: the output calls the
 * callback it was given, and the service falls silent on a later turn of the Qt event loop.
 */
#include "Services/AudioService.h"

#include "Platform/ManualClock.h"
#include "Platform/MemoryUserDefaults.h"
#include "Utilities/FixedResourceFolder.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace tovrel;

// Records what reaches the output; `fail()` reports a failure as the real output would.
struct RecordingOutput final : AudioOutput {
    struct Call {
        std::optional<CharmSound> sound; // absent for the entrance
        VolumeRule volume;
        std::vector<Rect> screens;
    };
    // The service owns the output, so the records live in the fixture and are reached through
    // pointers, which must be set before the service is built.
    std::vector<Call>* calls;
    std::vector<CharmSound>* prepared;
    std::function<void()> onUnavailable;
    int* stops;

    void setOnUnavailable(std::function<void()> report) override { onUnavailable = std::move(report); }
    void prepare(std::vector<CharmSound> sounds) override { *prepared = std::move(sounds); }
    void play(CharmSound sound, VolumeRule volume, std::vector<Rect> screens) override {
        calls->push_back({sound, std::move(volume), std::move(screens)});
    }
    void playEntrance(std::filesystem::path, VolumeRule volume, std::vector<Rect> screens) override {
        calls->push_back({std::nullopt, std::move(volume), std::move(screens)});
    }
    void stop() override { ++*stops; }
    void shutdown() override {}
};

// The service is declared last and so destroyed first, while the store, clock and resources it was
// given still exist.
struct AudioServiceTest : ::testing::Test {
    test::TemporaryFolder folder;
    MemoryUserDefaults defaults;
    SettingsStore store{defaults};
    ManualClock clock{100};
    FixedResourceFolder resources{folder.path()};
    std::vector<RecordingOutput::Call> calls;
    std::vector<CharmSound> prepared;
    int stops = 0;
    RecordingOutput* output = nullptr;
    std::unique_ptr<AudioService> service;

    AudioServiceTest() {
        std::filesystem::create_directories(folder.path() / "Sounds");
        // Only the file's presence matters here, because the recording output ignores the path it
        // receives.
        std::ofstream(folder.path() / "Sounds/CharmEntrance.wav") << "RIFF";
        auto recording = std::make_unique<RecordingOutput>();
        recording->calls = &calls;
        recording->prepared = &prepared;
        recording->stops = &stops;
        // Taken before ownership moves to the service; valid for as long as the service keeps its
        // output.
        output = recording.get();
        service = std::make_unique<AudioService>(store, std::move(recording), resources, clock,
                                                 [] { return std::vector<Rect>{{0, 0, 1280, 800}}; },
                                                 mainLoopDeferral());
    }
};

// No test step runs first: the sounds are prepared while the service is being constructed.
TEST_F(AudioServiceTest, PreparesEverySoundInOrder) {
    EXPECT_EQ(prepared, (std::vector<CharmSound>{CharmSound::bell, CharmSound::wood, CharmSound::glass,
                                                 CharmSound::metal, CharmSound::soft}));
}

// With the clock starting at 100, the bell plays at 100, wood is refused at 100.10, and glass
// plays at 100.13. Glass is only 0.03 s after the wood, so a refused sound does not restart the
// wait. Soft plays at 100.26, just 0.01 s after the inaudible metal but 0.13 s after the glass.
TEST_F(AudioServiceTest, SpacesSoundsFromTheLastOneLetThrough) {
    service->play(CharmSound::bell, 1);  // the first sound plays whatever the clock reads
    clock.advance(0.1);
    service->play(CharmSound::wood, 1);  // too soon
    clock.advance(0.03);
    service->play(CharmSound::glass, 1); // 0.13 s after the bell
    clock.advance(0.12);
    service->play(CharmSound::metal, 0.001); // inaudible: not let through, not counted
    clock.advance(0.01);
    service->play(CharmSound::soft, 1);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].sound, CharmSound::bell);
    EXPECT_EQ(calls[1].sound, CharmSound::glass);
    EXPECT_EQ(calls[2].sound, CharmSound::soft);
    EXPECT_EQ(calls[0].screens, (std::vector<Rect>{{0, 0, 1280, 800}}));
    // The output's rule gives the same volume, or nothing while the system is quiet.
    EXPECT_EQ(calls[0].volume(false), 0.5);
    EXPECT_EQ(calls[0].volume(true), std::nullopt);
}

// The entrance plays at the same instant as the bell. Wood is refused 0.05 s after it and plays at
// 0.17 s.
TEST_F(AudioServiceTest, EntranceIgnoresSpacingButLaterSoundsAreSpacedFromIt) {
    service->play(CharmSound::bell, 1);
    service->playEntrance();
    clock.advance(0.05);
    service->play(CharmSound::wood, 1);
    clock.advance(0.12);
    service->play(CharmSound::wood, 1);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_FALSE(calls[1].sound.has_value());
    EXPECT_EQ(calls[1].volume(false), 0.5);
    EXPECT_EQ(calls[2].sound, CharmSound::wood);
}

// The clock never moves, so the last bell would be refused if either silenced request had counted
// for the spacing.
TEST_F(AudioServiceTest, SwitchedOffPlaysNothingAndLeavesTheSpacingAlone) {
    store.update([](AppSettings& s) { s.soundEffectsEnabled = false; });
    service->play(CharmSound::bell, 1);
    service->playEntrance();
    EXPECT_TRUE(calls.empty());
    store.update([](AppSettings& s) { s.soundEffectsEnabled = true; });
    service->play(CharmSound::bell, 1);
    EXPECT_EQ(calls.size(), 1u);
}

// The file existed when the service was built, so its absence has to be noticed at the time of
// playing.
TEST_F(AudioServiceTest, MissingEntranceResourcePlaysNothing) {
    std::filesystem::remove(folder.path() / "Sounds/CharmEntrance.wav");
    service->playEntrance();
    EXPECT_TRUE(calls.empty());
}

TEST_F(AudioServiceTest, FailedOutputSilencesTheServiceOnTheMainThread) {
    output->onUnavailable();
    EXPECT_TRUE(service->isAvailable()); // the report arrives on a later turn
    // Each pass runs work already posted to the main loop; a few passes let the deferred report
    // arrive without waiting on real time.
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(service->isAvailable());
    service->play(CharmSound::bell, 1);
    service->playEntrance();
    EXPECT_TRUE(calls.empty());
    // A stop still reaches the output after the failure, and the count of one shows that the
    // failure itself did not send another.
    service->stop();
    EXPECT_EQ(stops, 1);
}

} // namespace
