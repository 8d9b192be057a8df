/*
 * Keeps observer callbacks in a state object that the signal owns and each subscription refers to
 * only weakly, so either may be destroyed first. A subscription finds its entry by id, and ending
 * it both removes the entry and empties the callback shared with any notification under way.
 */
#include "Utilities/ChangeSignal.h"

#include <algorithm>
#include <utility>

namespace tovrel {

ChangeSignal::ChangeSignal() : state_(std::make_shared<State>()) {}

ChangeSignal::Subscription ChangeSignal::subscribe(std::function<void()> observer) {
    // Ids start at 1 and are not reused, so the 0 of an empty subscription matches no observer.
    const std::uint64_t id = state_->nextID++;
    state_->observers.push_back({id, std::make_shared<std::function<void()>>(std::move(observer))});
    return Subscription(state_, id);
}

void ChangeSignal::notify() const {
    // A copy, so that observers can change the list (or end the signal's owner) meanwhile.
    const std::vector<Observer> observers = state_->observers;
    for (const Observer& observer : observers) {
        // The local copy keeps the callable alive if the observer unsubscribes itself while
        // running, which empties the shared one.
        const std::function<void()> call = *observer.call;
        if (call) call();
    }
}

std::size_t ChangeSignal::observerCount() const { return state_->observers.size(); }

ChangeSignal::Subscription::~Subscription() { reset(); }

ChangeSignal::Subscription::Subscription(Subscription&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

ChangeSignal::Subscription& ChangeSignal::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The old subscription must end before its state and id are overwritten, or its observer
        // would stay listed.
        reset();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void ChangeSignal::Subscription::reset() {
    if (const std::shared_ptr<State> state = state_.lock()) {
        auto& observers = state->observers;
        const auto found = std::find_if(observers.begin(), observers.end(),
                                        [&](const Observer& observer) { return observer.id == id_; });
        // Emptying the callback before erasing the entry is what stops a running notify(), whose
        // copied list still points to it.
        if (found != observers.end()) {
            *found->call = nullptr;
            observers.erase(found);
        }
    }
    state_.reset();
    id_ = 0;
}

bool ChangeSignal::Subscription::isActive() const {
    const std::shared_ptr<State> state = state_.lock();
    return state && std::any_of(state->observers.begin(), state->observers.end(),
                                [&](const Observer& observer) { return observer.id == id_; });
}

} // namespace tovrel
