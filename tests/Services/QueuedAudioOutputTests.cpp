/*
 * Checks the output that takes sound requests on the caller's thread and works through them in
 * order on its own. For a request it looks at the open windows, tells the caller's rule whether
 * the system should be quiet, and plays only if the rule returns a volume. A recording playback
 * stands at the far end. Each test queues a stop after its sound and waits for it, which shows
 * that the sound has been dealt with, even when nothing was played.
 */
#include "Services/QueuedAudioOutput.h"

#include "Platform/ManualClock.h"
#include "Services/SoundSynthesizer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using namespace tovrel;

// Records what reaches the playback, from the output's thread.
class RecordingPlayback final : public SoundPlayback {
public:
    struct Played {
        std::size_t samples;
        double volume;
        double askedAt;
    };

    void setOnUnavailable(std::function<void()> report) override {
        std::lock_guard lock(mutex_);
        report_ = std::move(report);
    }
    void play(std::vector<float> samples, double volume, double askedAt) override {
        std::lock_guard lock(mutex_);
        played_.push_back({samples.size(), volume, askedAt});
        changed_.notify_all();
    }
    void stop() override {
        std::lock_guard lock(mutex_);
        ++stops_;
        changed_.notify_all();
    }
    void shutdown() override {}

    // Copies the callback under the lock but calls it after release, so a report that comes back
    // into this playback can't deadlock on the mutex. A callback must already be set, since
    // calling an empty std::function throws.
    void fail() {
        std::function<void()> report;
        {
            std::lock_guard lock(mutex_);
            report = report_;
        }
        report();
    }
    std::vector<Played> played() {
        std::lock_guard lock(mutex_);
        return played_;
    }
    // Waits until `ready` holds of the record, or two seconds pass.
    template <class Ready> bool waitFor(Ready ready) {
        // The condition is tested under the lock before any waiting, so a call that arrived
        // earlier is not missed. On timeout the result is false unless the condition holds by
        // then.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(2), [&] { return ready(played_, stops_); });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> report_;
    std::vector<Played> played_;
    int stops_ = 0;
};

constexpr std::int64_t self = 4242;
const Rect screen{0, 0, 1280, 800};

struct QueuedAudioOutputTest : ::testing::Test {
    ManualClock clock{50};
    std::vector<ScreenWindow> windows; // read on the output's thread only after being set
    RecordingPlayback* playback = nullptr;
    // Declared last so that it is destroyed first, while the clock and the windows it refers to
    // still exist. It owns the playback, so the raw pointer above is good only as long as this
    // lives.
    std::unique_ptr<QueuedAudioOutput> output;

    void make() {
        auto recording = std::make_unique<RecordingPlayback>();
        playback = recording.get();
        output = std::make_unique<QueuedAudioOutput>(std::move(recording), [this] { return windows; }, self, clock);
    }
};

TEST_F(QueuedAudioOutputTest, ACharmSoundReachesThePlaybackSynthesisedAtTheRulesVolume) {
    make();
    // Starts empty so that a rule that was never asked can be told from one that was told false.
    std::optional<bool> toldQuiet;
    output->play(CharmSound::bell, [&](bool quiet) -> std::optional<double> {
        toldQuiet = quiet;
        return 0.25;
    }, {screen});
    output->stop();
    ASSERT_TRUE(playback->waitFor([](const auto& played, int stops) { return played.size() == 1 && stops == 1; }));
    EXPECT_EQ(toldQuiet, false);
    const auto played = playback->played();
    EXPECT_EQ(played[0].samples, SoundSynthesizer::samples(CharmSound::bell).size());
    EXPECT_DOUBLE_EQ(played[0].volume, 0.25);
    EXPECT_DOUBLE_EQ(played[0].askedAt, 50); // the asking thread's clock
    output->shutdown();
}

TEST_F(QueuedAudioOutputTest, AnotherProgramsScreenSizedWindowMakesTheSystemQuiet) {
    ScreenWindow video;
    // Differs from the output's own process id, 4242, so the window counts as another program's.
    video.pid = 77;
    video.frame = screen;
    windows = {video};
    make();
    std::optional<bool> toldQuiet;
    output->play(CharmSound::wood, [&](bool quiet) -> std::optional<double> {
        toldQuiet = quiet;
        return std::nullopt; // the service's rule gives nothing when quiet
    }, {screen});
    output->stop();
    ASSERT_TRUE(playback->waitFor([](const auto&, int stops) { return stops == 1; }));
    EXPECT_EQ(toldQuiet, true);
    EXPECT_TRUE(playback->played().empty()); // the stop came after it, in order
    output->shutdown();
}

TEST_F(QueuedAudioOutputTest, AfterThePlaybackFailsTheCallbackRunsOnceAndNothingMorePlays) {
    make();
    std::mutex mutex;
    int reports = 0;
    playback->fail(); // before anyone listens: told when the callback is set
    output->setOnUnavailable([&] {
        std::lock_guard lock(mutex);
        ++reports;
    });
    // This rule would grant full volume, so an empty record can only come from the earlier
    // failure. The stop still gets through afterwards, which the wait depends on.
    output->play(CharmSound::glass, [](bool) -> std::optional<double> { return 1.0; }, {screen});
    output->stop();
    ASSERT_TRUE(playback->waitFor([](const auto&, int stops) { return stops == 1; }));
    EXPECT_TRUE(playback->played().empty()); // the stop came after it, in order
    std::lock_guard lock(mutex);
    EXPECT_EQ(reports, 1);
    output->shutdown();
}

} // namespace
