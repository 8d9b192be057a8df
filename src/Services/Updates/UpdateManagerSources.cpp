/*
 * Presents one UpdateManager through two interfaces. Reads go straight to the manager; only change
 * notices are delayed, with pending_ folding those that arrive before the posted step runs into
 * one notify().
 */
#include "Services/Updates/UpdateManagerSources.h"

namespace tovrel {

UpdateManagerSources::UpdateManagerSources(UpdateManager& manager, std::function<void(std::function<void()>)> post)
    : manager_(manager), post_(std::move(post)) {
    std::weak_ptr<bool> alive = alive_;
    // The manager keeps this observer after the adapter is gone, so alive is tested before any
    // member is touched.
    manager_.onChange([this, alive] {
        if (alive.expired() || pending_) return;
        pending_ = true;
        post_([this, alive] {
            if (alive.expired()) return;
            // Cleared before notify(), so a change made by an observer there posts a fresh step.
            pending_ = false;
            changed_.notify();
        });
    });
}

UpdateStatusSource::Status UpdateManagerSources::status() const {
    switch (manager_.status().kind) {
    case UpdateStatus::Kind::available: return Status::available;
    case UpdateStatus::Kind::ready: return Status::ready;
    case UpdateStatus::Kind::none: break;
    }
    return Status::none;
}

std::string UpdateManagerSources::version() const {
    return manager_.status().version;
}

UpdateSource::Snapshot UpdateManagerSources::snapshot() const {
    return Snapshot{.status = status(), .version = version(), .highlights = manager_.highlights(),
                    .failures = manager_.failures()};
}

} // namespace tovrel
