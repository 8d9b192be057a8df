/*
 * Checks how an installation record becomes a request to the registry and how each kind of reply
 * becomes an outcome, over real HTTPS to a local test server. Network tests set a route, build a
 * client with make() and pass it to submit(), which runs an event loop until the callback delivers
 * the outcome. Trust comes from the HttpClient handed to make(): trusting() loads the test CA, and
 * one test passes an empty certificate list instead. The address, body and decoding tests need no
 * server.
 */
#include "Services/Registry/HTTPRegistryClient.h"

#include "Platform/HttpClient.h"
#include "support/HttpTestServer.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tovrel;
using namespace std::chrono;
using test::HttpTestServer;
using test::TestCertificates;

namespace {

std::unique_ptr<HttpClient> trusting() {
    return std::make_unique<HttpClient>(
        QSslCertificate::fromPath(QString::fromStdString(TestCertificates::shared().ca.string()), QSsl::Pem));
}

InstallationRecord record() {
    InstallationRecord r;
    // Parsed from upper case on purpose: the body test expects the same id in lower case.
    r.installationId = *UUID::parse("12345678-9ABC-DEF0-1234-56789ABCDEF0");
    r.writeKey = "k3y";
    r.nickname = "Mira";
    r.platform = "linux";
    r.osVersion = "12.0.0";
    r.appVersion = "1.0.0";
    r.architecture = "x64";
    return r;
}

// Turns the asynchronous submit into a blocking call. The callback writes to locals captured by
// reference, so it has to run while this function is still waiting in the loop.
RegistryOutcome submit(HTTPRegistryClient& client, const RegistryRequest& request) {
    std::optional<RegistryOutcome> outcome;
    QEventLoop loop;
    client.submit(request, [&](RegistryOutcome o) {
        outcome = std::move(o);
        loop.quit();
    });
    // Bounds the wait, so a callback that never comes fails the test instead of hanging the run.
    // Keep it well above the deadlines under test, such as 1.5 s.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    if (!outcome) {
        // The recorded failure matters because some tests expect unreachable() and would otherwise
        // pass on the value returned below.
        ADD_FAILURE() << "no outcome";
        return RegistryError::unreachable();
    }
    return *outcome;
}

const SystemTime kSeen = sys_days{2026y / 3 / 9} + 17h + 5min + 7s;

} // namespace

TEST(HTTPRegistryClientTests, OnlyHttpsAddressesWithAHostMakeAClient) {
    EXPECT_FALSE(HTTPRegistryClient::make(""));
    EXPECT_FALSE(HTTPRegistryClient::make("not a url at all"));
    EXPECT_FALSE(HTTPRegistryClient::make("http://registry.test/registry"));
    // Has the right scheme but an empty host.
    EXPECT_FALSE(HTTPRegistryClient::make("https:///registry"));
    EXPECT_TRUE(HTTPRegistryClient::make("https://registry.test/registry"));
}

TEST(HTTPRegistryClientTests, TheBodyCarriesTheRecordAsTheRegistryExpects) {
    InstallationRecord r = record();
    Json body = Json::parse(RegistryRequest(r).body());
    EXPECT_EQ(body["installationId"], "12345678-9abc-def0-1234-56789abcdef0");
    EXPECT_EQ(body["crashes"], 0);
    EXPECT_EQ(body["event"], "sync");
    EXPECT_EQ(body["osName"], "linux");
    EXPECT_FALSE(body.contains("installedAt"));
    // The extra 250 ms must vanish: 17:05:07.250 is sent as 17:05:07Z.
    r.installedAt = kSeen + 250ms;
    r.pendingCrashes = 2;
    body = Json::parse(RegistryRequest(r).body());
    EXPECT_EQ(body["installedAt"], "2026-03-09T17:05:07Z");
    EXPECT_EQ(body["crashes"], 2);
}

TEST(HTTPRegistryClientTests, RepliesBecomeOutcomes) {
    struct Case {
        const char* name;
        Json reply;
        RegistryOutcome expected;
    };
    const Json seen = "2026-03-09T17:05:07Z";
    // A 200 counts as acceptance only with a readable lastSeen; without one it is busy(200), and a
    // 204 is busy(204). Fractions of a second are dropped, so .873 still equals kSeen. A body over
    // the size cap yields busy(0), not the 200 that came with it.
    const Case cases[] = {
        {"200", {{"status", 200}, {"body", R"({"city":"Pune","region":null,"country":"IN","lastSeen":"2026-03-09T17:05:07Z","extra":1})"}},
         RegistryResponse{"Pune", std::nullopt, "IN", kSeen}},
        {"200 with fractions", {{"status", 200}, {"body", R"({"lastSeen":"2026-03-09T17:05:07.873Z"})"}},
         RegistryResponse{std::nullopt, std::nullopt, std::nullopt, kSeen}},
        {"204", {{"status", 204}}, RegistryError::busy(204)},
        {"200 without lastSeen", {{"status", 200}, {"body", R"({"city":"Pune"})"}}, RegistryError::busy(200)},
        {"403", {{"status", 403}, {"body", "no"}}, RegistryError::refused(403)},
        {"404", {{"status", 404}}, RegistryError::refused(404)},
        {"429", {{"status", 429}}, RegistryError::busy(429)},
        {"503", {{"status", 503}}, RegistryError::busy(503)},
        {"over the cap", {{"status", 200}, {"bodyRepeat", {"x", 70000}}}, RegistryError::busy(0)},
    };
    HttpTestServer server(HttpTestServer::Scheme::https);
    for (const Case& c : cases) {
        server.setRoute("/registry", c.reply);
        auto client = HTTPRegistryClient::make(server.urlText("/registry"), trusting());
        ASSERT_TRUE(client);
        const RegistryOutcome outcome = submit(*client, RegistryRequest(record()));
        EXPECT_EQ(outcome, c.expected) << c.name;
    }
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    // Index 0 is the request of the first case, as one server collects the requests of the whole
    // loop.
    EXPECT_EQ(requests[0]["method"], "POST");
    EXPECT_EQ(requests[0]["headers"]["content-type"], "application/json");
    EXPECT_FALSE(requests[0]["headers"].contains("cookie"));
    EXPECT_EQ(Json::parse(requests[0]["body"].get<std::string>())["writeKey"], "k3y");
}

TEST(HTTPRegistryClientTests, RedirectsAreRefusedAndNeverFollowed) {
    // The target would answer 200 if asked, so an empty request list at the end shows that the
    // redirect was not followed.
    HttpTestServer target(HttpTestServer::Scheme::https, {{"/elsewhere", {{"status", 200}, {"body", "{}"}}}});
    HttpTestServer server(HttpTestServer::Scheme::https);
    for (const int status : {301, 307, 308}) {
        server.setRoute("/registry", {{"status", status}, {"headers", {{"Location", target.urlText("/elsewhere")}}}});
        auto client = HTTPRegistryClient::make(server.urlText("/registry"), trusting());
        EXPECT_EQ(submit(*client, RegistryRequest(record())), RegistryOutcome(RegistryError::refused(status)));
    }
    EXPECT_TRUE(target.requests().empty());
}

TEST(HTTPRegistryClientTests, APeerThatNeverAnswersIsUnreachableByTheDeadline) {
    HttpTestServer server(HttpTestServer::Scheme::https, {{"/registry", {{"hang", true}}}});
    // The idle limit is longer than the deadline, so it is the deadline of 1.5 s that has to end
    // the request.
    auto client = HTTPRegistryClient::make(server.urlText("/registry"), trusting(),
                                           {.idle = milliseconds(5000), .deadline = milliseconds(1500)});
    const auto began = steady_clock::now();
    EXPECT_EQ(submit(*client, RegistryRequest(record())), RegistryOutcome(RegistryError::unreachable()));
    // Ten seconds is below the 20 s limit in submit(), so the client itself must have given up.
    EXPECT_LT(steady_clock::now() - began, seconds(10));
}

TEST(HTTPRegistryClientTests, AnUntrustedCertificateIsUnreachable) {
    HttpTestServer server(HttpTestServer::Scheme::https, {{"/registry", {{"status", 200}}}});
    auto client = HTTPRegistryClient::make(server.urlText("/registry"), std::make_unique<HttpClient>(QList<QSslCertificate>{}));
    EXPECT_EQ(submit(*client, RegistryRequest(record())), RegistryOutcome(RegistryError::unreachable()));
    // The connection fails before a request is sent, so the server has seen none.
    EXPECT_TRUE(server.requests().empty());
}

TEST(HTTPRegistryClientTests, AReplyNestedPastAnyRecordIsUnreadable) {
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    EXPECT_FALSE(RegistryResponse::decode(deep));
    // Deep nesting inside one member spoils the whole reply, even beside a valid lastSeen. The
    // next check shows that shallow nesting of the wrong type in city does not.
    EXPECT_FALSE(RegistryResponse::decode(R"({"lastSeen": "2026-03-09T17:05:07Z", "city": )" + deep + "}"));
    EXPECT_TRUE(RegistryResponse::decode(R"({"lastSeen": "2026-03-09T17:05:07Z", "city": [[1]]})"));
}
