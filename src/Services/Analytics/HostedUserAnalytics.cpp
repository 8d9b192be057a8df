/*
 * Drives the queue with a timer and an upload: log() adds an event and plans a flush, flush()
 * sends one batch, and the upload's answer either removes that batch or frees it for another try.
 * The answer also plans the next flush while events remain, so the cycle goes on without further
 * logging.
 */
#include "Services/Analytics/HostedUserAnalytics.h"

#include <cctype>

namespace tovrel {

HostedUserAnalytics::HostedUserAnalytics(AnalyticsConfiguration configuration, std::unique_ptr<AnalyticsUpload> upload,
                                         RegistryTimers& timers, bool previousRunCrashed,
                                         std::function<SystemTime()> now)
    : configuration_(std::move(configuration)), upload_(std::move(upload)), timers_(timers),
      previousRunCrashed_(previousRunCrashed), now_(std::move(now)),
      self_(std::make_shared<HostedUserAnalytics*>(this)) {}

// Declared last, self_ is destroyed first: an answer that comes while the upload is being
// destroyed finds the weak pointer expired and touches nothing.
HostedUserAnalytics::~HostedUserAnalytics() = default;

void HostedUserAnalytics::setInstallationID(const UUID& installationID) {
    std::string id = installationID.string();
    // The cast is needed because tolower is undefined for a negative char.
    for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    userID_ = std::move(id);
}

void HostedUserAnalytics::log(const AnalyticsEvent& event) {
    queue_.add(event, now_());
    if (queue_.size() >= AnalyticsQueue::kBatchSize && !queue_.isSending())
        schedule(std::chrono::seconds(0));
    else if (!flushTimer_)
        schedule(AnalyticsQueue::kFlushInterval);
}

void HostedUserAnalytics::schedule(std::chrono::seconds delay) {
    std::weak_ptr<HostedUserAnalytics*> weak = self_;
    // The callback clears the timer before it flushes, so a flush planned during flush() is not
    // thrown away.
    flushTimer_ = timers_.after(delay, [weak] {
        auto self = weak.lock();
        if (!self) return;
        (*self)->flushTimer_.reset();
        (*self)->flush();
    });
}

void HostedUserAnalytics::flush() {
    const auto body = queue_.takeBatch(configuration_.appKey, userID_);
    if (!body) return;
    std::weak_ptr<HostedUserAnalytics*> weak = self_;
    upload_->send(*body, [weak](bool delivered) {
        auto self = weak.lock();
        if (!self) return;
        HostedUserAnalytics& analytics = **self;
        if (delivered) {
            analytics.queue_.delivered();
            if (!analytics.queue_.empty()) analytics.schedule(AnalyticsQueue::kFlushInterval);
        } else {
            analytics.schedule(analytics.queue_.failed());
        }
    });
}

void HostedUserAnalytics::finish(int milliseconds) {
    flushTimer_.reset();
    flush();
    upload_->waitForPending(milliseconds);
}

} // namespace tovrel
