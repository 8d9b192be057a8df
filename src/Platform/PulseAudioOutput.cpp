/*
 * Plays sounds through one PulseAudio stream with two threads at work: the serial queue, which
 * runs the playing, the timers and the connecting, and the library's main loop, whose callbacks
 * arrive with its lock held. play() hands the samples to schedule(), which opens a stream if
 * needed and either writes them or parks them in waiting_ until onStreamState() sees the stream
 * ready. Queue tasks take the loop's lock before they touch the context or stream; context
 * callbacks pass their work to the queue. A lost or refused connection leads back to connect()
 * after reconnectDelay.
 */
#include "Platform/PulseAudioOutput.h"

#include "Utilities/Logger.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace tovrel {

namespace {

const pa_sample_spec& sampleSpec() {
    static const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(SoundPlayback::sampleRate), 1};
    return spec;
}

// Locks the main loop for a scope.
class LoopLock {
public:
    // Not for use inside the library's callbacks: they run on the loop's own thread, which holds
    // the lock already.
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

} // namespace

PulseAudioOutput::PulseAudioOutput(const MonotonicClock& clock, std::string applicationName)
    : clock_(clock), applicationName_(std::move(applicationName)) {
    loop_ = pa_threaded_mainloop_new();
    if (loop_ && pa_threaded_mainloop_start(loop_) < 0) {
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }
    // Nothing connects on the caller's thread, and a loop that did not start is reported through
    // the queue too.
    queue_.async([this] {
        if (!loop_) {
            fail("the sound library's main loop did not start");
            return;
        }
        connect();
    });
}

PulseAudioOutput::~PulseAudioOutput() { shutdown(); }

void PulseAudioOutput::shutdown() {
    if (isShutDown_) return;
    isShutDown_ = true;
    // The queue ends first because its tasks lock and use the loop. The stream goes before its
    // context, and the lock is let go before the stop, which waits for the loop's thread.
    queue_.shutdown();
    if (!loop_) return;
    {
        LoopLock lock(loop_);
        releaseStream();
        releaseContext();
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

void PulseAudioOutput::setOnUnavailable(std::function<void()> onUnavailable) {
    queue_.async([this, onUnavailable = std::move(onUnavailable)]() mutable {
        onUnavailable_ = std::move(onUnavailable);
        if (unavailable_ && onUnavailable_) onUnavailable_(); // failed before anyone was listening
    });
}

void PulseAudioOutput::play(std::vector<float> samples, double volume, double askedAt) {
    queue_.async([this, samples = std::move(samples), volume, askedAt]() mutable {
        if (unavailable_) return;
        schedule(std::move(samples), volume, askedAt);
    });
}

void PulseAudioOutput::stop() {
    queue_.async([this] {
        if (idleStop_) queue_.cancel(*idleStop_);
        idleStop_.reset();
        if (!loop_) return;
        LoopLock lock(loop_);
        // Cuts off a sound that is playing and drops those waiting; the next play() opens a new
        // stream.
        releaseStream();
    });
}

bool PulseAudioOutput::isConnected() const {
    if (!loop_ || isShutDown_) return false;
    LoopLock lock(loop_);
    return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY;
}

std::uint64_t PulseAudioOutput::buffersWritten() const {
    if (!loop_ || isShutDown_) return 0;
    LoopLock lock(loop_);
    return written_;
}

void PulseAudioOutput::schedule(std::vector<float> samples, double volume, double askedAt) {
    if (!loop_) return;
    const auto gain = static_cast<float>(volume);
    for (float& s : samples) s *= gain;
    lastPlayed_ = clock_.now();
    LoopLock lock(loop_);
    if (!ensureStream()) return; // no server: a silent, working output
    if (pa_stream_get_state(stream_) != PA_STREAM_READY) {
        // The sound keeps its askedAt, so the wait for the stream counts towards maximumDelay.
        waiting_.push_back({std::move(samples), askedAt});
        return;
    }
    write(samples, askedAt);
}

bool PulseAudioOutput::ensureStream() {
    if (!context_ || pa_context_get_state(context_) != PA_CONTEXT_READY) return false;
    if (stream_) {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        // A stream still being created counts as usable here; schedule() then parks the sound. A
        // failed or ended one is replaced.
        if (state == PA_STREAM_READY || state == PA_STREAM_CREATING) return true;
        releaseStream();
    }
    stream_ = pa_stream_new(context_, "Sounds", &sampleSpec(), nullptr);
    if (!stream_) return false;
    pa_stream_set_state_callback(stream_, &PulseAudioOutput::onStreamState, this);
    // No prebuffering: a sound starts as soon as it is written. Underruns are expected between
    // sounds, so the next one is written at the read position.
    const std::uint32_t tenth = static_cast<std::uint32_t>(pa_usec_to_bytes(100000, &sampleSpec()));
    // The target length is a tenth of a second: at 44.1 kHz, 4410 samples of 4 bytes, or 17640
    // bytes. The zero is the prebuffer; -1 leaves a field to the server.
    const pa_buffer_attr attributes{static_cast<std::uint32_t>(-1), tenth, 0, static_cast<std::uint32_t>(-1),
                                    static_cast<std::uint32_t>(-1)};
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                      PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) < 0) {
        releaseStream();
        return false;
    }
    return true;
}

// Seconds of sound written but not yet played. 17640 bytes written are 100000 microseconds; with
// 40000 played, 0.06 s remain. When the library has no usable write index or time, the end noted
// at the last write serves instead.
double PulseAudioOutput::unplayed(double now) const {
    const pa_timing_info* timing = stream_ ? pa_stream_get_timing_info(stream_) : nullptr;
    pa_usec_t played = 0;
    if (timing && !timing->write_index_corrupt && pa_stream_get_time(stream_, &played) == 0) {
        const double end = static_cast<double>(pa_bytes_to_usec(static_cast<std::uint64_t>(std::max<std::int64_t>(timing->write_index, 0)), &sampleSpec()));
        return std::max(end - static_cast<double>(played), 0.0) / 1e6;
    }
    return std::max(writtenEnd_ - now, 0.0);
}

bool PulseAudioOutput::write(const std::vector<float>& samples, double askedAt) {
    const double now = clock_.now();
    const double queued = unplayed(now);
    // Asked for 0.1 s ago with 0.25 s queued makes 0.35 s, over the limit of 0.3, so the sound is
    // dropped; with 0.15 s queued it is written.
    if (now - askedAt + queued > maximumDelay) {
        Logger::app().diagnostic([] { return "A sound was dropped: it would have started too late"; });
        return false;
    }
    // With sound still queued, this one follows it. Otherwise the read position may have run past
    // the last write, and samples appended there would land in time already gone.
    const pa_seek_mode_t seek = queued > 0.001 ? PA_SEEK_RELATIVE : PA_SEEK_RELATIVE_ON_READ;
    // With no free callback given, the library copies the samples, so the caller's vector may go
    // at once.
    if (pa_stream_write(stream_, samples.data(), samples.size() * sizeof(float), nullptr, 0, seek) < 0) return false;
    const double duration = static_cast<double>(samples.size()) / sampleRate;
    writtenEnd_ = now + queued + duration;
    ++written_;
    // The idle stop is counted from when the sound has played.
    queue_.asyncAfter(queued + duration, [this] { scheduleIdleStop(); });
    return true;
}

void PulseAudioOutput::scheduleIdleStop() {
    if (idleStop_) queue_.cancel(*idleStop_);
    idleStop_ = queue_.asyncAfter(idleStopDelay, [this] {
        idleStop_.reset();
        // The stream stays if schedule() ran within the last 2.95 s. The 0.05 s lets a timer that
        // fires slightly early still release it.
        if (clock_.now() - lastPlayed_ < idleStopDelay - 0.05 || !loop_) return;
        LoopLock lock(loop_);
        releaseStream();
    });
}

void PulseAudioOutput::connect() {
    reconnect_.reset();
    if (!loop_ || unavailable_) return;
    ++attempts_;
    bool started = false;
    {
        LoopLock lock(loop_);
        // A failed context cannot be connected again, so each attempt starts with a new one.
        releaseStream();
        releaseContext();
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, applicationName_.c_str());
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "event");
        context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), applicationName_.c_str(), properties);
        pa_proplist_free(properties);
        if (context_) {
            pa_context_set_state_callback(context_, &PulseAudioOutput::onContextState, this);
            // Never start a server of our own: the desktop's comes when it comes.
            started = pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
            if (!started) releaseContext();
        }
    }
    if (!started) {
        if (!reportedUnreachable_) Logger::app().notice("No sound server yet; sounds stay silent until one is there");
        reportedUnreachable_ = true;
        scheduleReconnect();
    }
}

void PulseAudioOutput::scheduleReconnect() {
    // A connection refused at once is reported twice, by the state callback and by the failed
    // call: one attempt a second, not two new ones for every failure.
    if (reconnect_) queue_.cancel(*reconnect_);
    reconnect_ = queue_.asyncAfter(reconnectDelay, [this] { connect(); });
}

void PulseAudioOutput::fail(const std::string& reason) {
    // Final: nothing clears unavailable_, and from then on play() and connect() do nothing.
    if (unavailable_) return;
    unavailable_ = true;
    Logger::app().error("Audio unavailable; sounds disabled: " + reason);
    if (onUnavailable_) onUnavailable_();
}

void PulseAudioOutput::releaseStream() {
    waiting_.clear();
    if (!stream_) return;
    // Cleared first, so that the disconnect below cannot call onStreamState() for a stream on its
    // way out.
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    if (pa_stream_get_state(stream_) == PA_STREAM_READY || pa_stream_get_state(stream_) == PA_STREAM_CREATING) {
        pa_stream_disconnect(stream_);
    }
    pa_stream_unref(stream_);
    stream_ = nullptr;
    writtenEnd_ = 0;
}

void PulseAudioOutput::releaseContext() {
    if (!context_) return;
    // Without this the disconnect would report PA_CONTEXT_TERMINATED to onContextState(), which
    // would plan another attempt.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

void PulseAudioOutput::onContextState(pa_context* context, void* self) {
    auto* output = static_cast<PulseAudioOutput*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        // This callback runs on the loop's thread; reportedUnreachable_ belongs to the queue, so
        // it is changed there.
        output->queue_.async([output] {
            if (output->reportedUnreachable_) Logger::app().notice("Connected to the sound server");
            output->reportedUnreachable_ = false;
        });
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // The server is gone or never came; try again on the queue.
        output->queue_.async([output] {
            if (!output->reportedUnreachable_) {
                Logger::app().notice("The sound server is not reachable; sounds stay silent until it is back");
            }
            output->reportedUnreachable_ = true;
            output->scheduleReconnect();
        });
        break;
    default: break;
    }
}

void PulseAudioOutput::onStreamState(pa_stream* stream, void* self) {
    auto* output = static_cast<PulseAudioOutput*>(self);
    if (stream != output->stream_) return;
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY: {
        // The lock is held already, so write() is called directly. It checks each delay anew: a
        // sound that waited more than 0.3 s for the stream is dropped.
        std::vector<Pending> waiting = std::move(output->waiting_);
        output->waiting_.clear();
        for (const Pending& pending : waiting) output->write(pending.samples, pending.askedAt);
        break;
    }
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED: output->waiting_.clear(); break;
    default: break;
    }
}

} // namespace tovrel
