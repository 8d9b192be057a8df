/*
 * One worker sleeps until the earliest entry of a map ordered by due time, then by id, comes due.
 * Adding, cancelling and shutdown edit that map and its id index under the same mutex.
 */
#include "Utilities/SerialQueue.h"

#include <cmath>

namespace tovrel {

// worker_ is declared last, so the mutex, maps and flags exist before the thread reads them.
SerialQueue::SerialQueue() : worker_([this] { run(); }) {}

SerialQueue::~SerialQueue() { shutdown(); }

void SerialQueue::async(Task task) { asyncAfter(0, std::move(task)); }

SerialQueue::TaskID SerialQueue::asyncAfter(double delay, Task task) {
    const double seconds = std::isfinite(delay) && delay > 0 ? delay : 0;
    const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::lock_guard lock(mutex_);
    // Real ids start at 1, so passing this 0 to cancel does nothing.
    if (stopping_) return 0;
    const TaskID id = nextID_++;
    tasks_.emplace(Key{due, id}, std::move(task));
    dueByID_.emplace(id, due);
    wake_.notify_one();
    return id;
}

void SerialQueue::cancel(TaskID id) {
    std::lock_guard lock(mutex_);
    const auto found = dueByID_.find(id);
    if (found == dueByID_.end()) return;
    tasks_.erase(Key{found->second, id});
    dueByID_.erase(found);
}

void SerialQueue::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
        dueByID_.clear();
        wake_.notify_one();
    }
    if (worker_.joinable() && !isCurrent()) worker_.join();
}

void SerialQueue::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const auto first = tasks_.begin();
        if (first->first.due > Clock::now()) {
            // A copy: the wait reads it again on waking, by when a cancel may have freed the task.
            const Clock::time_point due = first->first.due;
            wake_.wait_until(lock, due);
            continue;
        }
        // Taken out of both maps before it runs, so a cancel from now on finds nothing.
        Task task = std::move(first->second);
        dueByID_.erase(first->first.id);
        tasks_.erase(first);
        // Unlocked, so the task can itself call async or cancel without deadlock.
        lock.unlock();
        task();
        lock.lock();
    }
}

} // namespace tovrel
