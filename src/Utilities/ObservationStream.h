#pragma once

#include "Utilities/ChangeSignal.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tovrel {

// Runs one action on a later turn of an event loop. Asking again before it has run changes
// nothing, so any number of requests in between coalesce into one run.
class DeferredAction {
public:
    virtual ~DeferredAction() = default;
    virtual void schedule() = 0;
};

using Deferral = std::function<std::unique_ptr<DeferredAction>(std::function<void()> action)>;

// Later turns of the Qt main event loop: a queued invocation guarded by a pending flag and a
// QPointer (ObservationStream.cpp, in the Qt library). Requests may come from any thread.
Deferral mainLoopDeferral();

// A buffer that keeps only the newest value given to it, and can be finished.
template <class T> class LatestValue {
public:
    void put(T value) {
        if (!finished_) value_ = std::move(value);
    }
    std::optional<T> take() { return std::exchange(value_, std::nullopt); }
    void finish() { finished_ = true; }
    bool hasValue() const { return value_.has_value(); }
    bool isFinished() const { return finished_; }

private:
    std::optional<T> value_;
    bool finished_ = false;
};

// Turns a value read from observable models into a stream of its newest values. The producer
// reads the value on the main thread; after a change of any model it depends on, one re-read
// follows on a later turn (changes in between coalesce), and the consumer is handed the newest
// value on a later turn still, so a slow consumer skips intermediate values. A consumer is never
// called from inside a change, nor while it is already running.
template <class T> class ObservationStream {
public:
    using Producer = std::function<T()>;

    // The consuming end.
    class Values {
    public:
        // Hands each value to `onValue`, one at a time, and after stop() calls `onFinished` once.
        void forEach(std::function<void(const T&)> onValue, std::function<void()> onFinished = {}) {
            onValue_ = std::move(onValue);
            onFinished_ = std::move(onFinished);
            if (buffer_.hasValue() || buffer_.isFinished()) delivery_->schedule();
        }

        ~Values() { *alive_ = false; }
        Values(const Values&) = delete;
        Values& operator=(const Values&) = delete;

    private:
        friend class ObservationStream;
        explicit Values(const Deferral& deferral) : delivery_(deferral([this] { deliver(); })) {}

        void send(T value) {
            buffer_.put(std::move(value));
            if (onValue_) delivery_->schedule();
        }

        void finish() {
            buffer_.finish();
            if (onValue_) delivery_->schedule();
        }

        void deliver() {
            if (delivering_ || !onValue_ || ended_) return;
            if (std::optional<T> value = buffer_.take()) {
                const std::shared_ptr<bool> alive = alive_; // the consumer may end the stream
                const std::function<void(const T&)> onValue = onValue_;
                delivering_ = true;
                onValue(*value);
                if (!*alive) return;
                delivering_ = false;
                if (buffer_.hasValue() || buffer_.isFinished()) delivery_->schedule();
                return;
            }
            if (buffer_.isFinished()) {
                ended_ = true;
                const std::function<void()> onFinished = std::exchange(onFinished_, nullptr);
                onValue_ = nullptr;
                if (onFinished) onFinished();
            }
        }

        LatestValue<T> buffer_;
        std::function<void(const T&)> onValue_;
        std::function<void()> onFinished_;
        bool delivering_ = false;
        bool ended_ = false;
        std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
        std::unique_ptr<DeferredAction> delivery_;
    };

    ObservationStream(Producer producer, const std::vector<ChangeSignal*>& dependencies,
                      const Deferral& deferral = mainLoopDeferral())
        : producer_(std::move(producer)), values_(deferral), reread_(deferral([this] { emit(); })) {
        for (ChangeSignal* signal : dependencies) {
            subscriptions_.push_back(signal->subscribe([this] {
                if (isStarted_ && isOpen_) reread_->schedule();
            }));
        }
    }

    ObservationStream(const ObservationStream&) = delete;
    ObservationStream& operator=(const ObservationStream&) = delete;

    Values& values() { return values_; }

    // The first call sends the current value; later calls do nothing.
    void start() {
        if (isStarted_) return;
        isStarted_ = true;
        emit();
    }

    // Ends the stream: the consumer gets what is still buffered, then its end. A stopped stream
    // is never started again; its owner builds a new one.
    void stop() {
        if (!isOpen_) return;
        isOpen_ = false;
        subscriptions_.clear();
        values_.finish();
    }

    bool isStarted() const { return isStarted_; }

private:
    void emit() {
        if (!isOpen_) return;
        values_.send(producer_());
    }

    Producer producer_;
    bool isStarted_ = false;
    bool isOpen_ = true; // the sending end is present until stop()
    Values values_;
    std::unique_ptr<DeferredAction> reread_;
    std::vector<ChangeSignal::Subscription> subscriptions_; // last, so they end first
};

} // namespace tovrel
