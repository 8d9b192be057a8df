#pragma once

#include "Platform/HttpClient.h"
#include "Platform/WakeTimer.h"
#include "Services/Notifications/FetchPolicy.h"
#include "Services/Notifications/NotificationStore.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovrel {

class UserDefaults;

// Fetches the announcement feed and hands each good reply to the store: at launch, on a
// quarter-hour timer with back-off, when the network returns, on wake and when the charm
// reappears; cheaply, with the stored entity tag. Main thread.
class AnnouncementFeed {
public:
    static constexpr const char* kOverrideKey = "TovrelAnnouncementsURL";
    static constexpr const char* kTesterKey = "TovrelNotificationTester";

    // The domains of a hosted cloud-functions service and its static hosting, for deriving a
    // static endpoint from a regional functions host; empty ones turn that rule off.
    struct HostedDomains {
        std::string functions;
        std::string hosting;
    };

    struct Environment {
        std::function<NotificationTime()> now = [] { return std::chrono::system_clock::now(); };
        std::function<double()> random;      // uniform in −1…1
        std::unique_ptr<HttpClient> http;
        std::unique_ptr<WakeTimer> timer;    // the schedule
        std::unique_ptr<WakeTimer> settle;   // the pause after the network returns
    };

    // The override (https, or http on the host exactly "localhost"), else those derived from
    // the registry's address.
    static std::vector<QUrl> defaultEndpoints(const UserDefaults& defaults, const std::string& registryURL,
                                              const HostedDomains& domains = {});
    static std::vector<QUrl> endpoints(const std::optional<QUrl>& registry, const HostedDomains& domains = {});
    static bool isTester(const UserDefaults& defaults);
    // The endpoint with its query replaced by platform (and audience in tester mode).
    static std::optional<QUrl> requestURL(const QUrl& endpoint, bool tester);
    // An entity tag worth sending back: 1 to 256 printable ASCII characters.
    static bool isUsableETag(const QByteArray& tag);

    AnnouncementFeed(NotificationStore& store, std::vector<QUrl> endpoints, bool isTester, Environment environment);
    ~AnnouncementFeed();
    AnnouncementFeed(const AnnouncementFeed&) = delete;
    AnnouncementFeed& operator=(const AnnouncementFeed&) = delete;

    std::function<void()> onReceive;

    void start();
    void stop();
    void request(FetchPolicy::Trigger trigger);
    // A report of the network path monitor.
    void networkReport(bool satisfied);
    void systemDidWake();

    bool isFetching() const { return isFetching_; }
    int consecutiveFailures() const { return consecutiveFailures_; }
    const std::vector<QUrl>& endpointList() const { return endpoints_; }
    const WakeTimer& timer() const { return *environment_.timer; }

private:
    void fetch(FetchPolicy::Trigger trigger);
    void tryEndpoint(std::size_t index);
    void finishFetch(bool answered);
    void scheduleTimer();
    void ask(const QUrl& address, std::function<void(bool)> answered);

    NotificationStore& store_;
    std::vector<QUrl> endpoints_;
    bool isTester_;
    Environment environment_;
    bool started_ = false;
    std::optional<NotificationTime> lastAttempt_;
    int consecutiveFailures_ = 0;
    bool isFetching_ = false;
    bool networkWasDown_ = false;
};

} // namespace tovrel
