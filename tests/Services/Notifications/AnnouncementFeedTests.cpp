/*
 * Exercises the announcement feed from choosing its endpoints to storing what it receives. The
 * static checks cover endpoint derivation, the request query and entity tags. The rest run a feed
 * with a real HTTP client against a local test server, while the clock and both timers are moved
 * by hand. A fetch completes through the Qt event loop, so each test requests one, waits for it to
 * settle and then looks at the store, the received count, the failure count and the delay of the
 * next timer.
 */
#include "Services/Notifications/AnnouncementFeed.h"

#include "NotificationTestSupport.h"
#include "Platform/ManualWakeTimer.h"
#include "Platform/MemoryUserDefaults.h"
#include "support/HttpTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace tovrel;
using tovrel::test::feedElement;
using tovrel::test::HttpTestServer;
using T = FetchPolicy::Trigger;

namespace {

std::vector<std::string> texts(const std::vector<QUrl>& urls) {
    std::vector<std::string> out;
    for (const QUrl& url : urls) out.push_back(url.toString().toStdString());
    return out;
}

// A feed over a real client, on manual timers, with wall time that tests move.
struct FeedHarness {
    NotificationStore store{std::nullopt};
    double wall = 1000; // seconds after 2025-03-01 10:00 UTC
    // These two point at timers that the feed owns through its environment, so they are valid only
    // as long as the feed lives.
    ManualWakeTimer* timer = nullptr;
    ManualWakeTimer* settle = nullptr;
    std::unique_ptr<AnnouncementFeed> feed;
    int received = 0;

    explicit FeedHarness(std::vector<QUrl> endpoints, bool tester = false) {
        AnnouncementFeed::Environment environment;
        // The clock reads this harness through a captured pointer, so the harness must stay where
        // it was built and not be copied or moved.
        environment.now = [this] { return test::at(wall); };
        // A fixed 0 takes chance out of the delays, which lets the tests compare them exactly.
        environment.random = [] { return 0.0; };
        environment.http = std::make_unique<HttpClient>(QList<QSslCertificate>{});
        auto t = std::make_unique<ManualWakeTimer>();
        auto s = std::make_unique<ManualWakeTimer>();
        // The plain pointers are taken before ownership moves into the environment; afterwards the
        // local variables are empty.
        timer = t.get();
        settle = s.get();
        environment.timer = std::move(t);
        environment.settle = std::move(s);
        feed = std::make_unique<AnnouncementFeed>(store, std::move(endpoints), tester, std::move(environment));
        feed->onReceive = [this] { ++received; };
    }
    // Runs the event loop until the fetch ends, since replies arrive as events. After 20 seconds
    // it gives up and records a failure, so a stuck fetch does not hang the test run.
    void settleFetch() {
        QElapsedTimer clock;
        clock.start();
        while (feed->isFetching() && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        EXPECT_FALSE(feed->isFetching());
    }
    void fetchNow(T trigger = T::launch) {
        // Moves the clock just past the minute in which a further trigger would be ignored, so
        // that the request really fetches.
        wall += 61;
        feed->request(trigger);
        settleFetch();
    }
};

Json reply(std::vector<Json> elements, std::string etag = "\"v1\"") {
    Json body = {{"announcements", elements}};
    Json route = {{"body", body.dump()}};
    // An empty tag leaves the header out altogether.
    if (!etag.empty()) route["headers"] = {{"ETag", etag}};
    return route;
}

} // namespace

TEST(AnnouncementFeedEndpoints, TakesOnlyWebOverrides) {
    std::string registry = "https://api.tovrel.example/v1/registry";
    struct Case {
        const char* override;
        std::vector<std::string> endpoints;
    } cases[] = {
        {"https://feed.example/a?x=1", {"https://feed.example/a?x=1"}},
        {"http://localhost:8080/feed", {"http://localhost:8080/feed"}},
        {"http://127.0.0.1:8080/feed", {"https://api.tovrel.example/v1/announcements"}},
        {"http://feed.example/feed", {"https://api.tovrel.example/v1/announcements"}},
        {"file:///etc/passwd", {"https://api.tovrel.example/v1/announcements"}},
        {"file://localhost/etc/passwd", {"https://api.tovrel.example/v1/announcements"}},
        {"ftp://localhost/feed", {"https://api.tovrel.example/v1/announcements"}},
        {"not a url at all", {"https://api.tovrel.example/v1/announcements"}},
    };
    // Https is accepted for any host, but plain http only for the name localhost, not even for
    // 127.0.0.1. A refused override falls back to the address derived from the registry, so it
    // does not switch the feed off.
    for (const Case& c : cases) {
        MemoryUserDefaults defaults;
        (void)defaults.setString(AnnouncementFeed::kOverrideKey, c.override);
        EXPECT_EQ(texts(AnnouncementFeed::defaultEndpoints(defaults, registry)), c.endpoints) << c.override;
    }
    MemoryUserDefaults none;
    // With neither an override nor a registry there is nothing to derive from, and the list is
    // empty.
    EXPECT_TRUE(AnnouncementFeed::defaultEndpoints(none, "").empty());
}

TEST(AnnouncementFeedEndpoints, DerivesFromTheRegistry) {
    // A functions host is read as region, then project: europe-west1-tovrel-prod yields the
    // project tovrel-prod, whose hosting address is tried before the sibling path on the original
    // host. A host with an extra label in front, such as x., yields the sibling alone. The
    // registry must use https and its path must end in exactly "registry"; a trailing slash yields
    // nothing.
    AnnouncementFeed::HostedDomains domains{"functions.example", "hosting.example"};
    struct Case {
        const char* registry;
        std::vector<std::string> endpoints;
    } cases[] = {
        {"https://api.tovrel.example/registry", {"https://api.tovrel.example/announcements"}},
        {"http://api.tovrel.example/registry", {}},
        {"https://api.tovrel.example/register", {}},
        {"https://api.tovrel.example/registry/", {}},
        {"https://europe-west1-tovrel-prod.functions.example/registry",
         {"https://tovrel-prod.hosting.example/announcements", "https://europe-west1-tovrel-prod.functions.example/announcements"}},
        {"https://x.europe-west1-tovrel.functions.example/registry", {"https://x.europe-west1-tovrel.functions.example/announcements"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texts(AnnouncementFeed::endpoints(QUrl(c.registry), domains)), c.endpoints) << c.registry;
    }
    EXPECT_TRUE(AnnouncementFeed::endpoints(std::nullopt).empty());
    // Without the service domains only the sibling is derived.
    EXPECT_EQ(texts(AnnouncementFeed::endpoints(QUrl("https://europe-west1-p.functions.example/registry"))),
              std::vector<std::string>{"https://europe-west1-p.functions.example/announcements"});
}

TEST(AnnouncementFeedEndpoints, TheQueryNamesOnlyThePlatformAndAudience) {
    // The endpoint's own query is dropped whole: x=1 disappears and platform=mac is replaced, not
    // joined by a second platform.
    QUrl endpoint("https://feed.example/a?x=1&platform=mac");
    EXPECT_EQ(AnnouncementFeed::requestURL(endpoint, false)->toString().toStdString(), "https://feed.example/a?platform=linux");
    EXPECT_EQ(AnnouncementFeed::requestURL(endpoint, true)->toString().toStdString(),
              "https://feed.example/a?platform=linux&audience=test");
}

TEST(AnnouncementFeedEndpoints, UsableEntityTags) {
    EXPECT_TRUE(AnnouncementFeed::isUsableETag("\"abc\""));
    // 256 bytes is the longest tag accepted; one more is refused, and so is an empty one.
    EXPECT_TRUE(AnnouncementFeed::isUsableETag(QByteArray(256, 'a')));
    EXPECT_FALSE(AnnouncementFeed::isUsableETag(QByteArray(257, 'a')));
    EXPECT_FALSE(AnnouncementFeed::isUsableETag(""));
    // The literal is split because b is also a hex digit and would otherwise be read as part of
    // the escape.
    EXPECT_FALSE(AnnouncementFeed::isUsableETag("a\x01" "b"));
    EXPECT_FALSE(AnnouncementFeed::isUsableETag("caf\xC3\xA9"));
}

TEST(AnnouncementFeed, ReceivesThenSendsTheTagAndKeepsOnNotModified) {
    HttpTestServer server;
    Json route = reply({feedElement("a")});
    // The server answers 304 once the request carries the stored tag, which lets the second fetch
    // below take the not-modified path.
    route["ifNoneMatch"] = {{"\"v1\"", {{"status", 304}}}};
    server.setRoute("/feed", route);
    FeedHarness h({server.url("/feed")});
    h.feed->start();
    h.settleFetch();
    EXPECT_EQ(h.received, 1);
    ASSERT_EQ(h.store.state().waiting.size(), 1u);
    EXPECT_EQ(h.store.state().feedETag, "\"v1\"");
    auto first = server.requests().at(0);
    EXPECT_EQ(first["query"], "platform=linux");
    EXPECT_EQ(first["headers"]["accept"], "application/json");
    // Nothing is stored before the first reply, so there is no tag to send.
    EXPECT_FALSE(first["headers"].contains("if-none-match"));

    h.fetchNow(T::wake);
    // A 304 counts as a successful fetch: the callback runs and the fetch time moves on, while the
    // tag and the waiting announcement are kept.
    EXPECT_EQ(h.received, 2);
    EXPECT_EQ(server.requests().at(1)["headers"]["if-none-match"], "\"v1\"");
    EXPECT_EQ(h.store.state().lastFetchAt, test::at(h.wall));
    EXPECT_EQ(h.store.state().feedETag, "\"v1\"");
    EXPECT_EQ(h.store.state().waiting.size(), 1u);
}

TEST(AnnouncementFeed, TwoTriggersWithinAMinuteFetchOnce) {
    HttpTestServer server(HttpTestServer::Scheme::http, {{"/feed", reply({})}});
    FeedHarness h({server.url("/feed")});
    h.feed->start();
    h.settleFetch();
    // The clock is moved by hand because the fetch helper would add 61 seconds and step over the
    // limit under test.
    h.wall += 30;
    h.feed->systemDidWake();
    h.settleFetch();
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(AnnouncementFeed, RefusedRepliesChangeNothing) {
    Json minimal = feedElement("m");
    // Builds a valid document of at least 300 KB, so its size is the sole reason to refuse it. The
    // loop leaves a trailing comma, which the last element then completes.
    std::string manyMinimal = "{\"announcements\":[";
    while (manyMinimal.size() < 300 * 1024) manyMinimal += minimal.dump() + ",";
    manyMinimal += minimal.dump() + "]}";
    struct Case {
        const char* name;
        Json route;
    } cases[] = {
        {"5 MB", {{"bodyRepeat", {"0123456789", 500 * 1024}}}},
        {"over the cap", {{"body", manyMinimal}}},
        {"not json", {{"body", "<html>hello</html>"}}},
        {"announcements an object", {{"body", R"({"announcements": {"id": "x"}})"}}},
        {"server error", {{"status", 500}, {"body", R"({"announcements": []})"}}},
        {"redirect", {{"status", 302}, {"headers", {{"Location", "/elsewhere"}}}}},
    };
    for (const Case& c : cases) {
        HttpTestServer server(HttpTestServer::Scheme::http, {{"/feed", reply({feedElement("kept")}, "\"old\"")}});
        FeedHarness h({server.url("/feed")});
        h.feed->start();
        h.settleFetch();
        // The first fetch fills the store with an announcement and a tag, so the comparison can
        // show a loss. The clock moves 61 seconds before the refused reply, so an equal state also
        // means that a failure does not record a new fetch time.
        NotificationState before = h.store.state();
        server.setRoute("/feed", c.route);
        h.fetchNow();
        EXPECT_EQ(h.store.state(), before) << c.name;
        EXPECT_EQ(h.received, 1) << c.name;
        EXPECT_EQ(h.feed->consecutiveFailures(), 1) << c.name;
    }
}

TEST(AnnouncementFeed, KeepsOnlyUsableAnnouncementsOfAHostileFeed) {
    // Every element but the last is unusable in its own way: a fractional duration, text where a
    // list belongs, a link with a refused scheme or host, a title of 61 characters, or a bare
    // number. They share one reply with the good one, so a bad element must be skipped without
    // discarding the rest.
    Json fractional = feedElement("fractional");
    fractional["durationSeconds"] = 30.5;
    Json wrongTypes = feedElement("wrong");
    wrongTypes["platforms"] = "linux";
    Json script = feedElement("script");
    script["actionType"] = "openUrl";
    script["actionTarget"] = "javascript:alert(1)";
    Json file = feedElement("file");
    file["actionType"] = "openUrl";
    file["actionTarget"] = "file:///etc/passwd";
    Json offList = feedElement("offlist");
    offList["actionType"] = "openUrl";
    offList["actionTarget"] = "https://evil.example/";
    Json longTitle = feedElement("long");
    longTitle["title"] = std::string(61, 'x');
    Json good = feedElement("good");
    // Uses the same action type as the refused links, so it is the target that decides between
    // them.
    good["actionType"] = "openUrl";
    good["actionTarget"] = "https://www.youtube.com/watch?v=1";
    HttpTestServer server(HttpTestServer::Scheme::http,
                          {{"/feed", reply({fractional, wrongTypes, script, file, offList, longTitle, 42, good})}});
    FeedHarness h({server.url("/feed")});
    h.feed->start();
    h.settleFetch();
    ASSERT_EQ(h.store.state().waiting.size(), 1u);
    EXPECT_EQ(h.store.state().waiting[0].id, "good");
}

TEST(AnnouncementFeed, ABadEntityTagClearsTheStoredOne) {
    HttpTestServer server(HttpTestServer::Scheme::http, {{"/feed", reply({feedElement("a")}, "\"v1\"")}});
    FeedHarness h({server.url("/feed")});
    h.feed->start();
    h.settleFetch();
    EXPECT_EQ(h.store.state().feedETag, "\"v1\"");
    // 300 characters exceed the 256 allowed. The old tag must go as well, since it belongs to an
    // earlier reply and could bring a 304 for content that has changed.
    server.setRoute("/feed", reply({feedElement("a")}, std::string(300, 'e')));
    h.fetchNow();
    EXPECT_EQ(h.store.state().feedETag, std::nullopt);
    // The second reply repeats the same announcement, which must not be queued twice.
    EXPECT_EQ(h.store.state().waiting.size(), 1u);
}

TEST(AnnouncementFeed, FailuresBackOffAndTheSecondEndpointIsTried) {
    HttpTestServer bad(HttpTestServer::Scheme::http, {{"/feed", {{"status", 500}}}});
    HttpTestServer good(HttpTestServer::Scheme::http, {{"/feed", reply({})}});
    // The second endpoint is tried within the same fetch, so a failing first one still ends in a
    // single success.
    FeedHarness both({bad.url("/feed"), good.url("/feed")});
    both.feed->start();
    both.settleFetch();
    EXPECT_EQ(both.received, 1);
    EXPECT_EQ(good.requests().size(), 1u);

    FeedHarness h({bad.url("/feed"), QUrl("http://127.0.0.1:1/feed")});
    h.feed->start();
    h.settleFetch();
    // Both endpoints failed, but the count is per fetch and not per endpoint.
    EXPECT_EQ(h.feed->consecutiveFailures(), 1);
    EXPECT_EQ(h.timer->delay(), 60);
    h.fetchNow(T::timer);
    h.fetchNow(T::timer);
    EXPECT_EQ(h.feed->consecutiveFailures(), 3);
    // The wait doubles with each failure: 60, 120, then 240 seconds after the third.
    EXPECT_EQ(h.timer->delay(), 240);
    for (int i = 0; i < 6; ++i) h.fetchNow(T::timer);
    // Nine failures in a row would double to 60 * 256 = 15360 seconds, so the wait is held at its
    // ceiling of 900.
    EXPECT_EQ(h.timer->delay(), 900);
    bad.setRoute("/feed", reply({}));
    h.fetchNow(T::timer);
    EXPECT_EQ(h.feed->consecutiveFailures(), 0);
    // A success leaves the timer as it was; the next one armed uses the quarter hour.
    h.timer->advance(*h.timer->delay());
    // Firing the timer starts another fetch, which has to finish before the newly armed delay can
    // be read.
    h.settleFetch();
    EXPECT_EQ(h.timer->delay(), 900);
}

TEST(AnnouncementFeed, TheNetworkReturningFetchesAfterThreeSeconds) {
    HttpTestServer server(HttpTestServer::Scheme::http, {{"/feed", reply({})}});
    FeedHarness h({server.url("/feed")});
    h.feed->start();
    h.settleFetch();
    // Moves well past the one-minute limit, so that it cannot be what holds a fetch back in the
    // steps below.
    h.wall += 120;
    h.feed->networkReport(true); // up without a prior drop: nothing
    EXPECT_FALSE(h.settle->isPending());
    // The drop has to be reported first; only a return after it arms the settle timer.
    h.feed->networkReport(false);
    h.feed->networkReport(true);
    EXPECT_EQ(h.settle->delay(), 3);
    // The fetch starts when the settle timer fires, not when the network is reported up.
    h.settle->advance(3);
    h.settleFetch();
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(h.received, 2);
}

TEST(AnnouncementFeed, WithoutEndpointsNothingStarts) {
    FeedHarness h({});
    h.feed->start();
    // With an empty list, starting neither fetches nor arms the timer, so no later attempt is
    // scheduled either.
    EXPECT_FALSE(h.feed->isFetching());
    EXPECT_FALSE(h.timer->isPending());
}
