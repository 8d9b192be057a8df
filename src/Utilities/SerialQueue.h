#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace tovrel {

// One worker thread that runs tasks one at a time, in the order they were given; delayed tasks
// run when their time on the monotonic clock has come. Any thread may add tasks.
class SerialQueue {
public:
    using Task = std::function<void()>;
    using TaskID = std::uint64_t;

    SerialQueue();
    // Joins the worker; tasks still waiting are dropped.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(Task task);
    // Runs `task` after `delay` seconds unless cancelled first.
    TaskID asyncAfter(double delay, Task task);
    // Harmless for a task that has run or was never there.
    void cancel(TaskID id);
    // Lets the running task finish, drops the waiting ones and joins the worker; later tasks
    // are ignored. Must not be called from a task.
    void shutdown();
    // True on the worker thread.
    bool isCurrent() const { return std::this_thread::get_id() == worker_.get_id(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Key {
        Clock::time_point due;
        TaskID id;
        auto operator<=>(const Key&) const = default;
    };

    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<Key, Task> tasks_;
    std::map<TaskID, Clock::time_point> dueByID_;
    TaskID nextID_ = 1;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace tovrel
