#include "Platform/SerialPainting.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace tovrel::SerialPainting {

void run(const std::function<void()>& paint) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) return paint();
    QSemaphore done;
    const bool started = pool->tryStart([&] {
        paint();
        done.release();
    });
    if (!started) return paint();
    done.acquire();
}

} // namespace tovrel::SerialPainting
