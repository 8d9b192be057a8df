#include "Platform/SerialPainting.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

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

TEST(SerialPainting, NestedPaintingStaysOnItsThread) {
    QThread* outer = nullptr;
    QThread* inner = nullptr;
    SerialPainting::run([&] {
        outer = QThread::currentThread();
        SerialPainting::run([&] { inner = QThread::currentThread(); });
    });
    EXPECT_NE(outer, nullptr);
    EXPECT_EQ(inner, outer);
}

TEST(SerialPainting, PaintsInlineWhenThePoolIsBusy) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int limit = pool->maxThreadCount();
    pool->waitForDone();
    pool->setMaxThreadCount(1);
    QSemaphore started, release;
    pool->start([&] {
        started.release();
        release.acquire();
    });
    started.acquire();
    QThread* painter = nullptr;
    SerialPainting::run([&] { painter = QThread::currentThread(); });
    release.release();
    pool->waitForDone();
    pool->setMaxThreadCount(limit);
    EXPECT_EQ(painter, QThread::currentThread());
}
