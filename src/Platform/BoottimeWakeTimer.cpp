/*
 * Keeps at most one callback in fire_ and runs it from the Qt event loop when its delay is over.
 * schedule() arms the timerfd, which turns readable at the deadline and leads through the notifier
 * to expired(). Without a descriptor, a single-shot QTimer leads to the same place. A second
 * schedule() replaces the pending callback and deadline.
 */
#include "Platform/BoottimeWakeTimer.h"

#include "Utilities/Logger.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sys/timerfd.h>
#include <unistd.h>

namespace tovrel {

BoottimeWakeTimer::BoottimeWakeTimer() {
    fd_ = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0) {
        Logger::app().error(std::string("The wake timer is unavailable: ") + std::strerror(errno));
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { expired(); });
}

BoottimeWakeTimer::~BoottimeWakeTimer() {
    // The notifier goes first, so it never watches a closed descriptor.
    notifier_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void BoottimeWakeTimer::schedule(double seconds, std::function<void()> fire) {
    fire_ = std::move(fire);
    // Written as a negation so that NaN, like a negative delay, becomes 0.
    if (!(seconds > 0)) {
        seconds = 0;
    }
    if (fd_ < 0) {
        // Without a timerfd, a monotonic timer is the best left (it stops in suspend).
        if (!fallback_) {
            fallback_ = std::make_unique<QTimer>();
            fallback_->setSingleShot(true);
            QObject::connect(fallback_.get(), &QTimer::timeout, fallback_.get(), [this] { expired(); });
        }
        // The cap of 2.0e9 ms, about 23 days, keeps the cast within int.
        fallback_->start(static_cast<int>(std::min(seconds * 1000, 2.0e9)));
        return;
    }
    itimerspec spec{};
    double whole = std::floor(seconds);
    spec.it_value.tv_sec = static_cast<time_t>(whole);
    // 2.25 seconds gives tv_sec 2 and tv_nsec 250000000.
    spec.it_value.tv_nsec = static_cast<long>((seconds - whole) * 1e9);
    if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) {
        spec.it_value.tv_nsec = 1; // all zeros would disarm the timer
    }
    ::timerfd_settime(fd_, 0, &spec, nullptr);
}

void BoottimeWakeTimer::cancel() {
    fire_ = nullptr;
    if (fallback_) {
        fallback_->stop();
    }
    if (fd_ >= 0) {
        itimerspec disarm{};
        ::timerfd_settime(fd_, 0, &disarm, nullptr);
    }
}

void BoottimeWakeTimer::expired() {
    if (fd_ >= 0) {
        std::uint64_t count = 0;
        if (::read(fd_, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) {
            return; // re-armed or cancelled since the notifier fired
        }
    }
    // Emptied before the call, so a callback that schedules again keeps its new one.
    std::function<void()> fire = std::move(fire_);
    fire_ = nullptr;
    if (fire) {
        fire();
    }
}

} // namespace tovrel
