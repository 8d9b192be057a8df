#pragma once

#include "Platform/MonotonicClock.h"
#include "Platform/SoundPlayback.h"
#include "Utilities/SerialQueue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace tovrel {

// The sound playback over the sound server's client library (PulseAudio's API, which PipeWire
// serves too): one 44.1 kHz mono playback stream on a threaded main loop. Sounds play one after
// another; one that would start more than 0.3 s after it was asked for is dropped. Without a
// server the output stays silent and working, and connects when a server appears (again after
// a restart). The stream is released three seconds after the last sound has played.
class PulseAudioOutput final : public SoundPlayback {
public:
    static constexpr double maximumDelay = 0.3;   // seconds from asking to starting
    static constexpr double idleStopDelay = 3.0;  // seconds after the last sound has played
    static constexpr double reconnectDelay = 1.0; // seconds between attempts to reach the server

    explicit PulseAudioOutput(const MonotonicClock& clock, std::string applicationName = "Tovrel");
    ~PulseAudioOutput() override;
    PulseAudioOutput(const PulseAudioOutput&) = delete;
    PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

    void setOnUnavailable(std::function<void()> onUnavailable) override;
    void play(std::vector<float> samples, double volume, double askedAt) override;
    void stop() override;
    void shutdown() override;

    // For tests and diagnostics, from any thread: connected to a server, buffers written, and
    // attempts made to reach the server.
    bool isConnected() const;
    std::uint64_t buffersWritten() const;
    std::uint64_t connectionAttempts() const { return attempts_.load(); }

private:
    struct Pending {
        std::vector<float> samples;
        double askedAt;
    };

    // On the queue.
    void schedule(std::vector<float> samples, double volume, double askedAt);
    void scheduleIdleStop();
    void connect();
    void scheduleReconnect();
    void fail(const std::string& reason);

    // With the main loop locked.
    void releaseStream();
    void releaseContext();
    bool ensureStream();
    bool write(const std::vector<float>& samples, double askedAt);
    double unplayed(double now) const;
    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);

    const MonotonicClock& clock_;
    std::string applicationName_;

    // The queue's own state.
    std::optional<SerialQueue::TaskID> idleStop_;
    std::optional<SerialQueue::TaskID> reconnect_; // at most one attempt waits
    double lastPlayed_ = 0;
    bool unavailable_ = false;
    std::function<void()> onUnavailable_;
    bool reportedUnreachable_ = false;

    // Guarded by the main loop's lock.
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::vector<Pending> waiting_; // written once the stream is ready
    double writtenEnd_ = 0;        // monotonic seconds when the written sound ends
    std::uint64_t written_ = 0;

    bool isShutDown_ = false;
    std::atomic<std::uint64_t> attempts_ = 0;
    SerialQueue queue_; // last: ends first, so no task outlives the members
};

} // namespace tovrel
