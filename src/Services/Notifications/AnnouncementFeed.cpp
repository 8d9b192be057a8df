/*
 * Turns the registry's address or a stored override into a list of feed addresses, then fetches
 * from them one round at a time. Triggers go through request(), where FetchPolicy may refuse them;
 * an accepted one makes fetch() walk the endpoints in order until one answers. A good reply
 * reaches the store before onReceive runs, and finishFetch() closes the round. The timer and
 * settle callbacks come back into request(), and network and wake reports count only between
 * start() and stop().
 */
#include "Services/Notifications/AnnouncementFeed.h"

#include "Platform/UserDefaults.h"
#include "Services/Notifications/Announcement.h"
#include "Utilities/PlatformFacts.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>
#include <random>

namespace tovrel {

namespace {

// A reply may take 60 s in all and stall for at most 15 s; its size is capped at 256 * 1024 =
// 262144 bytes.
HttpRequestOptions feedOptions() {
    HttpRequestOptions options;
    options.redirects = HttpRequestOptions::Redirects::httpsToHttps;
    options.maxBytes = 256 * 1024;
    options.idleTimeout = std::chrono::seconds(15);
    options.deadline = std::chrono::seconds(60);
    return options;
}

// The engine is seeded once, on the first call, and keeps its state between calls. The
// distribution includes -1 but not 1.
double uniformRandom() {
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(-1, 1)(engine);
}

} // namespace

std::vector<QUrl> AnnouncementFeed::defaultEndpoints(const UserDefaults& defaults, const std::string& registryURL,
                                                     const HostedDomains& domains) {
    // An accepted override is the only endpoint, with no fallback to the registry. One that fails
    // the checks is ignored and the registry's address is used as if none were set.
    if (std::optional<std::string> text = defaults.string(kOverrideKey)) {
        QUrl url(QString::fromStdString(*text), QUrl::StrictMode);
        // Only the web schemes: QNetworkAccessManager would serve file: and others too.
        bool https = url.scheme() == QLatin1String("https");
        bool localHttp = url.scheme() == QLatin1String("http") && url.host() == QLatin1String("localhost");
        if (url.isValid() && !url.host().isEmpty() && (https || localHttp)) return {url};
    }
    std::optional<QUrl> registry;
    if (!registryURL.empty()) {
        QUrl url(QString::fromStdString(registryURL), QUrl::StrictMode);
        if (url.isValid()) registry = url;
    }
    return endpoints(registry, domains);
}

// An empty result leaves start() with nothing to do. The last path segment must be exactly
// "registry", so a trailing slash, which makes fileName() empty, also gives no endpoints.
std::vector<QUrl> AnnouncementFeed::endpoints(const std::optional<QUrl>& registry, const HostedDomains& domains) {
    if (!registry || registry->scheme() != QLatin1String("https") || registry->fileName() != QLatin1String("registry"))
        return {};
    QUrl sibling = *registry;
    QString path = registry->path();
    // Only the last segment changes: /v1/registry becomes /v1/announcements.
    sibling.setPath(path.left(path.size() - QStringLiteral("registry").size()) + QStringLiteral("announcements"));
    if (!domains.functions.empty() && !domains.hosting.empty()) {
        // The pattern wants region, number, then project before the functions domain. For a host
        // starting us-central1-my-app the capture is my-app, which becomes the first label under
        // the hosting domain. The domain is escaped so that its dots match only dots.
        QRegularExpression regional(QStringLiteral("^[a-z]+-[a-z]+[0-9]+-([a-z0-9-]+)\\.") +
                                    QRegularExpression::escape(QString::fromStdString(domains.functions)) +
                                    QStringLiteral("$"));
        QRegularExpressionMatch match = regional.match(registry->host());
        if (match.hasMatch()) {
            QUrl hosted(QStringLiteral("https://") + match.captured(1) + QStringLiteral(".") +
                            QString::fromStdString(domains.hosting) + QStringLiteral("/announcements"),
                        QUrl::StrictMode);
            // Order matters: tryEndpoint() asks the static copy first and the sibling only when
            // that fails.
            if (hosted.isValid()) return {hosted, sibling};
        }
    }
    return {sibling};
}

bool AnnouncementFeed::isTester(const UserDefaults& defaults) { return defaults.boolean(kTesterKey); }

std::optional<QUrl> AnnouncementFeed::requestURL(const QUrl& endpoint, bool tester) {
    if (!endpoint.isValid()) return std::nullopt;
    QUrl url = endpoint;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), QString::fromUtf8(PlatformFacts::platform.data(),
                                                                    static_cast<qsizetype>(PlatformFacts::platform.size())));
    if (tester) query.addQueryItem(QStringLiteral("audience"), QStringLiteral("test"));
    // setQuery replaces the whole query, so one carried over from the registry's address is
    // dropped here.
    url.setQuery(query);
    if (!url.isValid()) return std::nullopt;
    return url;
}

// The range leaves out control characters such as CR and LF, which would break the If-None-Match
// header line. Bytes above 0x7E fail whether char is signed or not.
bool AnnouncementFeed::isUsableETag(const QByteArray& tag) {
    return !tag.isEmpty() && tag.size() <= 256 &&
           std::all_of(tag.begin(), tag.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

AnnouncementFeed::AnnouncementFeed(NotificationStore& store, std::vector<QUrl> endpoints, bool isTester,
                                   Environment environment)
    : store_(store), endpoints_(std::move(endpoints)), isTester_(isTester), environment_(std::move(environment)) {
    // The Environment has a default for now but not for random, and scheduleTimer() calls random
    // unchecked; an empty std::function would throw there.
    if (!environment_.random) environment_.random = uniformRandom;
}

AnnouncementFeed::~AnnouncementFeed() = default;

void AnnouncementFeed::start() {
    if (endpoints_.empty() || started_) return;
    // Set before request(), because a round with no usable address fails at once and finishFetch()
    // reads this flag.
    started_ = true;
    HttpClient::logTlsSupportOnce();
    request(FetchPolicy::Trigger::launch);
    scheduleTimer();
}

// A request already under way is not cancelled: its reply still reaches the store and onReceive,
// but a failure no longer arms the timer.
void AnnouncementFeed::stop() {
    started_ = false;
    environment_.timer->cancel();
    environment_.settle->cancel();
}

void AnnouncementFeed::request(FetchPolicy::Trigger trigger) {
    std::optional<NotificationTime> lastSuccess = store_.state().lastFetchAt;
    if (!endpoints_.empty() && !isFetching_ &&
        FetchPolicy::shouldFetch(trigger, environment_.now(), lastAttempt_, lastSuccess))
        fetch(trigger);
}

// Only a change from down to up asks for a fetch, so a first report of a working network does
// nothing. The 3 s pause comes before the request.
void AnnouncementFeed::networkReport(bool satisfied) {
    if (!started_) return;
    if (!satisfied) {
        networkWasDown_ = true;
    } else if (networkWasDown_) {
        networkWasDown_ = false;
        environment_.settle->schedule(3, [this] { request(FetchPolicy::Trigger::network); });
    }
}

void AnnouncementFeed::systemDidWake() {
    if (started_) request(FetchPolicy::Trigger::wake);
}

void AnnouncementFeed::fetch(FetchPolicy::Trigger) {
    if (isFetching_) return;
    isFetching_ = true;
    // Stamped before the outcome is known, so the 60 s gate runs from the start of a round, failed
    // rounds included.
    lastAttempt_ = environment_.now();
    tryEndpoint(0);
}

// The loop only skips endpoints without a usable address; after one ask it returns, and the
// callback goes on from index + 1. With two endpoints that both fail, index reaches 2 and the
// round counts as one failure, not two.
void AnnouncementFeed::tryEndpoint(std::size_t index) {
    for (; index < endpoints_.size(); ++index) {
        if (std::optional<QUrl> address = requestURL(endpoints_[index], isTester_)) {
            ask(*address, [this, index](bool answered) {
                if (answered) {
                    finishFetch(true);
                } else {
                    tryEndpoint(index + 1);
                }
            });
            return;
        }
    }
    finishFetch(false);
}

void AnnouncementFeed::finishFetch(bool answered) {
    if (answered) {
        consecutiveFailures_ = 0;
        if (onReceive) onReceive();
    } else {
        consecutiveFailures_ += 1;
        if (started_) scheduleTimer();
    }
    // Cleared last, so a request() made from inside onReceive is turned down.
    isFetching_ = false;
}

void AnnouncementFeed::scheduleTimer() {
    NotificationTime now = environment_.now();
    NotificationTime fire = FetchPolicy::nextTimer(now, consecutiveFailures_, environment_.random());
    double delay = std::max(1.0, std::chrono::duration<double>(fire - now).count());
    // The timer re-arms itself even when the gate refuses the request, so the schedule does not
    // stop on a refusal.
    environment_.timer->schedule(delay, [this] {
        request(FetchPolicy::Trigger::timer);
        scheduleTimer();
    });
}

void AnnouncementFeed::ask(const QUrl& address, std::function<void(bool)> answered) {
    HttpClient::Headers headers{{"Accept", "application/json"}};
    if (const auto& tag = store_.state().feedETag) headers.append({"If-None-Match", QByteArray::fromStdString(*tag)});
    // Each path through this handler calls answered once; that call moves the walk on or ends the
    // round, and without it isFetching_ would stay set.
    environment_.http->get(address, headers, feedOptions(), [this, answered = std::move(answered)](HttpResult result) {
        if (!result.ok()) return answered(false);
        const HttpResponse& response = *result.response;
        // Tested before the 2xx range, which would count 304 as a failure. It is a full success:
        // the failure count goes back to 0.
        if (response.status == 304) {
            store_.noteUnchanged(environment_.now());
            return answered(true);
        }
        if (response.status < 200 || response.status > 299) return answered(false);
        std::optional<std::vector<Announcement>> announcements =
            decodeFeedResponse(std::string_view(response.body.constData(), static_cast<std::size_t>(response.body.size())));
        if (!announcements) return answered(false);
        std::optional<std::string> etag;
        // An unusable tag does not spoil the reply; the announcements are stored with no tag.
        if (auto header = response.header("etag"); header && isUsableETag(*header)) etag = header->toStdString();
        store_.receive(*announcements, isTester_, environment_.now(), etag);
        answered(true);
    });
}

} // namespace tovrel
