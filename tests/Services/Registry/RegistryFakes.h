/*
 * Stands in for the timers, the registry and the network watch, so that a test decides when each
 * of them acts. Timers fire inside advance(), and work queued with soon() waits for runSoon() or
 * for a timer that fires. Submissions pile up in a shared state until the test answers them.
 * Timers and network watches hand out a handle whose destruction ends the call.
 */
#pragma once

#include "Services/Registry/RegistryClient.h"
#include "Platform/RegistrySchedule.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

namespace tovrel::test {

// Timers on a clock the test moves by hand.
class FakeTimers final : public RegistryTimers {
    // `due` is a point on the fake clock, while `delay` is kept as it was asked for, for
    // armedDelays(). An empty `call` marks a timer that has fired.
    struct Entry {
        std::chrono::seconds due;
        std::chrono::seconds delay;
        std::function<void()> call;
        bool cancelled = false;
    };
    // Cancelling only marks the entry, which stays in the list. Shared ownership keeps it valid
    // whichever of handle and list goes first.
    struct Handle final : PendingCall {
        std::shared_ptr<Entry> entry;
        explicit Handle(std::shared_ptr<Entry> e) : entry(std::move(e)) {}
        ~Handle() override { entry->cancelled = true; }
    };

public:
    std::chrono::seconds elapsed{0};

    std::unique_ptr<PendingCall> after(std::chrono::seconds delay, std::function<void()> call) override {
        auto entry = std::make_shared<Entry>(Entry{elapsed + delay, delay, std::move(call)});
        entries_.push_back(entry);
        return std::make_unique<Handle>(entry);
    }
    void soon(std::function<void()> call) override { soon_.push_back(std::move(call)); }

    // Runs what `soon` queued, including what that queues.
    void runSoon() {
        while (!soon_.empty()) {
            auto call = std::move(soon_.front());
            soon_.pop_front();
            call();
        }
    }
    // Moves the clock on, firing each timer that falls due on the way.
    void advance(std::chrono::seconds by) {
        const auto end = elapsed + by;
        // The list is searched afresh after each call, since a call may arm or cancel timers. Of
        // timers due at the same moment, the one armed first fires first.
        for (;;) {
            std::shared_ptr<Entry> next;
            for (const auto& e : entries_)
                if (!e->cancelled && e->call && e->due <= end && (!next || e->due < next->due)) next = e;
            if (!next) break;
            // The call sees the time at which it was due. An hourly timer that arms itself again
            // thus fires twice in advance(2 h).
            elapsed = next->due;
            // Taken out and cleared before it runs, so the entry cannot fire twice.
            auto call = std::move(next->call);
            next->call = nullptr;
            call();
            runSoon();
        }
        elapsed = end;
    }
    // The delays of the timers still armed, but for one hourly check.
    std::vector<std::chrono::seconds> armedDelays() const {
        std::vector<std::chrono::seconds> delays;
        bool hourlySkipped = false;
        for (const auto& e : entries_) {
            if (e->cancelled || !e->call) continue;
            // Only the first such timer is passed over. With a retry of 3600 s also armed, one
            // 3600 remains in the result.
            if (!hourlySkipped && e->delay == std::chrono::seconds(3600)) {
                hourlySkipped = true;
                continue;
            }
            delays.push_back(e->delay);
        }
        return delays;
    }

private:
    std::vector<std::shared_ptr<Entry>> entries_;
    std::deque<std::function<void()>> soon_;
};

// A registry whose answers the test gives, one submission at a time.
class FakeRegistryClient final : public RegistryClient {
public:
    struct State {
        std::vector<RegistryRequest> requests;
        std::deque<std::function<void(RegistryOutcome)>> waiting;
        // Answers the oldest waiting submission.
        void answer(const RegistryOutcome& outcome) {
            // A submission must be waiting, as front() on an empty deque is undefined. It is
            // removed before the call, so `done` may submit again.
            auto done = std::move(waiting.front());
            waiting.pop_front();
            done(outcome);
        }
    };
    explicit FakeRegistryClient(std::shared_ptr<State> state) : state_(std::move(state)) {}
    void submit(const RegistryRequest& request, std::function<void(RegistryOutcome)> done) override {
        state_->requests.push_back(request);
        state_->waiting.push_back(std::move(done));
    }

private:
    std::shared_ptr<State> state_;
};

class FakeNetwork final : public NetworkPathWatch {
    struct Watch final : PendingCall {
        FakeNetwork& network;
        std::shared_ptr<std::function<void()>> call;
        Watch(FakeNetwork& n, std::shared_ptr<std::function<void()>> c) : network(n), call(std::move(c)) {}
        // The shared pointer identifies the watcher. The network must outlive its handles, because
        // this reaches into its list.
        ~Watch() override { std::erase(network.watchers_, call); }
    };

public:
    bool reachable = true;
    std::unique_ptr<PendingCall> watch(std::function<void()> onReachable) override {
        auto call = std::make_shared<std::function<void()>>(std::move(onReachable));
        watchers_.push_back(call);
        // Runs before the caller holds its handle. Tests that want silence until report() set
        // `reachable` to false first.
        if (reachable) (*call)();
        return std::make_unique<Watch>(*this, call);
    }
    void report() {
        // Works on a copy, because a watcher may drop its handle and so change the list while it
        // is being walked.
        auto watchers = watchers_;
        for (const auto& w : watchers) (*w)();
    }
    bool isWatched() const { return !watchers_.empty(); }

private:
    std::vector<std::shared_ptr<std::function<void()>>> watchers_;
};

} // namespace tovrel::test
