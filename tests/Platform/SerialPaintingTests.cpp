/*
 * Checks which thread SerialPainting::run paints on. The job goes to the global thread pool while
 * the caller waits, which is what lets the jobs here write to the caller's locals by reference.
 * Nested jobs stay on the painting thread, and a full pool leaves the job to the caller.
 */
#include "Platform/SerialPainting.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <set>

using namespace tovrel;

namespace {

bool onPoolThread() {
    return QThreadPool::globalInstance()->contains(QThread::currentThread());
}

} // namespace

TEST(SerialPainting, PaintsOnAPoolThreadAndReturnsWhenDone) {
    bool pooled = false;
    bool finished = false;
    SerialPainting::run([&] {
        pooled = onPoolThread();
        QThread::msleep(20);
        finished = true;
    });
    EXPECT_TRUE(pooled);
    EXPECT_TRUE(finished);
}

// Frame after frame goes to the same thread, even with other threads idle in the pool: a fresh
// one for each frame would often run on another core, where the frame's data is cold.
TEST(SerialPainting, FramesKeepToOneThread) {
    QThreadPool* pool = QThreadPool::globalInstance();
    QSemaphore started, release;
    constexpr int kOthers = 4;
    // Each job holds its thread until all four have started, so no thread can serve two of them
    // and four are left idle afterwards.
    for (int i = 0; i < kOthers; ++i) {
        pool->start([&] {
            started.release();
            release.acquire();
        });
    }
    started.acquire(kOthers);
    release.release(kOthers);
    std::set<QThread*> painters;
    for (int frame = 0; frame < 12; ++frame) {
        SerialPainting::run([&] { painters.insert(QThread::currentThread()); });
        QThread::msleep(1); // the other threads are back waiting
    }
    EXPECT_EQ(painters.size(), 1u);
    // Painting inline would also give a set of one thread, so the caller's own is ruled out.
    EXPECT_FALSE(painters.count(QThread::currentThread()));
}

TEST(SerialPainting, NestedPaintingStaysOnItsThread) {
    QThread* outer = nullptr;
    QThread* inner = nullptr;
    SerialPainting::run([&] {
        outer = QThread::currentThread();
        SerialPainting::run([&] { inner = QThread::currentThread(); });
    });
    // Without this, two null pointers would pass as the same thread.
    EXPECT_NE(outer, nullptr);
    EXPECT_EQ(inner, outer);
}

TEST(SerialPainting, PaintsInlineWhenThePoolIsBusy) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int limit = pool->maxThreadCount();
    pool->waitForDone();
    // With a limit of one, the single blocked job below fills the pool.
    pool->setMaxThreadCount(1);
    QSemaphore started, release;
    pool->start([&] {
        started.release();
        release.acquire();
    });
    started.acquire();
    QThread* painter = nullptr;
    SerialPainting::run([&] { painter = QThread::currentThread(); });
    // Released only after run has returned, so the painting cannot have waited for the pool's
    // thread.
    release.release();
    pool->waitForDone();
    // The pool is shared by the whole process, so later tests need its old limit back.
    pool->setMaxThreadCount(limit);
    EXPECT_EQ(painter, QThread::currentThread());
}
