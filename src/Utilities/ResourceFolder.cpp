/*
 * Keeps the process-wide resource folder behind one mutex: setShared swaps it and shared hands out
 * a shared pointer, so a reader's folder outlives a later swap.
 */
#include "Utilities/ResourceFolder.h"

#include <mutex>

namespace tovrel {

namespace {

// Stands for no resources at all.
class NoResources final : public ResourceFolder {
public:
    std::filesystem::path root() const override { return {}; }
};

std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const ResourceFolder>& installed() {
    static std::shared_ptr<const ResourceFolder> folder = std::make_shared<NoResources>();
    return folder;
}

} // namespace

std::shared_ptr<const ResourceFolder> ResourceFolder::setShared(std::shared_ptr<const ResourceFolder> folder) {
    std::lock_guard lock(sharedMutex());
    auto previous = std::move(installed());
    // Null installs NoResources instead, so callers of shared() can use the result without a null
    // check.
    installed() = folder ? std::move(folder) : std::make_shared<NoResources>();
    return previous;
}

std::shared_ptr<const ResourceFolder> ResourceFolder::shared() {
    std::lock_guard lock(sharedMutex());
    return installed();
}

} // namespace tovrel
