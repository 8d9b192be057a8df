#include "Platform/SerialPainting.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tovrel::SerialPainting {

namespace {

// One pool thread that paints frame after frame while frames keep coming. A thread taken afresh
// for each frame is the pool's longest waiting one, most often on another core than the last
// frame's, where the frame's images and code are cold: that doubled a frame's cost.
class Painter {
public:
    static Painter& shared() {
        static Painter* painter = [] {
            auto* p = new Painter; // lives for the process; its thread ends before the pool's
            if (QCoreApplication::instance()) qAddPostRoutine([] { shared().stop(); });
            return p;
        }();
        return *painter;
    }

    // False when no pool thread could be had.
    bool paint(const std::function<void()>& paint) {
        std::unique_lock lock(lock_);
        if (stopped_) return false;
        if (!running_) {
            running_ = QThreadPool::globalInstance()->tryStart([this] { serve(); });
            if (!running_) return false;
        }
        changed_.wait(lock, [&] { return job_ == nullptr; });
        job_ = &paint;
        const std::uint64_t ticket = ++issued_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return served_ >= ticket; });
        return true;
    }

private:
    // A thread left idle this long goes back to the pool.
    static constexpr std::chrono::seconds kIdle{2};

    void serve() {
        std::unique_lock lock(lock_);
        for (;;) {
            if (!changed_.wait_for(lock, kIdle, [&] { return job_ != nullptr || stopped_; }) ||
                (stopped_ && job_ == nullptr)) {
                running_ = false;
                return;
            }
            const std::function<void()>* job = job_;
            lock.unlock();
            (*job)();
            lock.lock();
            job_ = nullptr;
            ++served_;
            changed_.notify_all();
        }
    }

    // At the application's end, so that the pool, destroyed after it, finds its thread free.
    void stop() {
        std::lock_guard guard(lock_);
        stopped_ = true;
        changed_.notify_all();
    }

    std::mutex lock_;
    std::condition_variable changed_;
    const std::function<void()>* job_ = nullptr;
    std::uint64_t issued_ = 0;
    std::uint64_t served_ = 0;
    bool running_ = false;
    bool stopped_ = false;
};

} // namespace

void run(const std::function<void()>& paint) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) return paint();
    if (!Painter::shared().paint(paint)) paint();
}

} // namespace tovrel::SerialPainting
