#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tovrel {

// The observers of a model's changes: the model calls notify() after each change of its state,
// and whoever depends on that state subscribes (an observation stream, a view). Used on one
// thread; observers may subscribe and unsubscribe while they are being notified.
class ChangeSignal {
    struct State;

public:
    // Keeps one observer subscribed while it lives, or until reset(). It may outlive the signal.
    class Subscription {
    public:
        Subscription() = default;
        ~Subscription();
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

        void reset();
        bool isActive() const;

    private:
        friend class ChangeSignal;
        Subscription(std::weak_ptr<State> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}

        std::weak_ptr<State> state_;
        std::uint64_t id_ = 0;
    };

    ChangeSignal();
    ChangeSignal(const ChangeSignal&) = delete;
    ChangeSignal& operator=(const ChangeSignal&) = delete;

    [[nodiscard]] Subscription subscribe(std::function<void()> observer);

    // Calls, in the order they subscribed, the observers subscribed when the call begins that are
    // still subscribed when their turn comes.
    void notify() const;

    std::size_t observerCount() const;

private:
    struct Observer {
        std::uint64_t id = 0;
        std::shared_ptr<std::function<void()>> call; // emptied on unsubscribing
    };
    struct State {
        std::vector<Observer> observers;
        std::uint64_t nextID = 1;
    };

    std::shared_ptr<State> state_;
};

} // namespace tovrel
