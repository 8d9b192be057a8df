#include "Utilities/ObservationStream.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <atomic>

namespace tovrel {

namespace {

// One queued invocation at a time on the main thread's event loop. The pending flag is cleared
// just before the action runs, so a change made by the action schedules a new run.
class QueuedAction final : public DeferredAction {
public:
    explicit QueuedAction(std::function<void()> action) : action_(std::move(action)) {
        if (const QCoreApplication* application = QCoreApplication::instance()) {
            context_.moveToThread(application->thread());
        }
    }

    void schedule() override {
        if (pending_.exchange(true)) return;
        const QPointer<QObject> guard(&context_);
        QMetaObject::invokeMethod(
            &context_,
            [this, guard] {
                if (!guard) return;
                pending_ = false;
                // A copy: the action may destroy this object's owner, and this object with it.
                const std::function<void()> action = action_;
                action();
            },
            Qt::QueuedConnection);
    }

private:
    std::function<void()> action_;
    std::atomic<bool> pending_{false};
    QObject context_; // destroyed with this object, taking any queued invocation with it
};

} // namespace

Deferral mainLoopDeferral() {
    return [](std::function<void()> action) -> std::unique_ptr<DeferredAction> {
        return std::make_unique<QueuedAction>(std::move(action));
    };
}

} // namespace tovrel
