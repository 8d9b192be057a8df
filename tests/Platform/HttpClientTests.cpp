/*
 * Sends real requests to a small local server and checks what the client passes to its completion
 * callback. fetch() turns the asynchronous get() into a call that waits, so a test sets up routes,
 * fetches, and then looks at the result and often at the requests the server recorded. Routes are
 * JSON that chooses the status, headers, body and pace of an answer. A result is ok() when an HTTP
 * answer arrived, whatever its status; otherwise `error` says why there is none.
 */
#include "Platform/HttpClient.h"

#include "support/HttpTestServer.h"

#include <QEventLoop>
#include <QTimer>

#include <fstream>
#include <gtest/gtest.h>

using namespace tovrel;
using tovrel::test::HttpTestServer;
using tovrel::test::TestCertificates;

namespace {

// Starts the request, then runs a local event loop until the callback stores its result and quits
// the loop. The client needs that running loop to make progress, so a plain blocking wait would
// not do.
HttpResult fetch(HttpClient& client, const QUrl& url, const HttpRequestOptions& options = {},
                 const HttpClient::Headers& headers = {}) {
    std::optional<HttpResult> result;
    QEventLoop loop;
    client.get(url, headers, options, [&](HttpResult r) {
        result = std::move(r);
        loop.quit();
    });
    // Bounds the wait, so that a request that never completes fails its test instead of hanging
    // the run. Deadlines and idle timeouts set by the tests must stay well below these 20 seconds.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    if (!result) {
        // The ASSERT macros return without a value and cannot be used in a function that returns
        // one. This records the failure and lets the caller go on with an empty result.
        ADD_FAILURE() << "no completion for " << url.toString().toStdString();
        return {};
    }
    return *result;
}

QList<QSslCertificate> roots(const std::filesystem::path& pem) {
    return QSslCertificate::fromPath(QString::fromStdString(pem.string()), QSsl::Pem);
}

// Following has to be asked for: with default options a redirect is handed back as the answer, as
// the redirect test below checks.
HttpRequestOptions followingHttps() {
    HttpRequestOptions options;
    options.redirects = HttpRequestOptions::Redirects::httpsToHttps;
    return options;
}

} // namespace

TEST(HttpClient, AnswersWithStatusBodyAndHeaders) {
    HttpTestServer server(HttpTestServer::Scheme::http,
                          {{"/feed", {{"status", 200}, {"headers", {{"ETag", "\"v1\""}}}, {"body", "{\"a\":1}"}}}});
    // No trusted roots are given, and plain HTTP needs none.
    HttpClient client(QList<QSslCertificate>{});
    HttpResult result = fetch(client, server.url("/feed"), {}, {{"Accept", "application/json"}});
    ASSERT_TRUE(result.ok()) << result.detail.toStdString();
    EXPECT_EQ(result.response->status, 200);
    EXPECT_EQ(result.response->body, QByteArray("{\"a\":1}"));
    // The server sent "ETag"; finding it as "etag" shows that the lookup ignores case.
    EXPECT_EQ(result.response->header("etag"), QByteArray("\"v1\""));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0]["headers"]["accept"], "application/json");
    EXPECT_FALSE(server.requests()[0]["headers"].contains("cookie"));
}

TEST(HttpClient, ANotModifiedAnswerComesThroughAsIs) {
    HttpTestServer server(HttpTestServer::Scheme::http,
                          {{"/feed", {{"body", "full"}, {"ifNoneMatch", {{"\"v1\"", {{"status", 304}}}}}}}});
    HttpClient client(QList<QSslCertificate>{});
    // The tag matches the route's "ifNoneMatch" entry, which selects the 304. Without a match the
    // body would be "full", so the empty body below also shows that the header arrived.
    HttpResult result = fetch(client, server.url("/feed"), {}, {{"If-None-Match", "\"v1\""}});
    ASSERT_TRUE(result.ok()) << result.detail.toStdString();
    EXPECT_EQ(result.response->status, 304);
    EXPECT_TRUE(result.response->body.isEmpty());
    EXPECT_EQ(server.requests()[0]["headers"]["if-none-match"], "\"v1\"");
}

TEST(HttpClient, ErrorStatusesAreAnswersNotFailures) {
    HttpTestServer server(HttpTestServer::Scheme::http, {{"/boom", {{"status", 500}, {"body", "no"}}}});
    HttpClient client(QList<QSslCertificate>{});
    HttpResult result = fetch(client, server.url("/boom"));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.response->status, 500);
    // No route is set for this path, and the server's own 404 must come through like any other
    // status.
    EXPECT_EQ(fetch(client, server.url("/missing")).response->status, 404);
}

TEST(HttpClient, RefusesEverySchemeButHttpAndHttps) {
    HttpClient client(QList<QSslCertificate>{});
    // "nonsense" parses as a relative URL without a scheme, and must be refused like the foreign
    // schemes. The refusal still arrives through the callback, or fetch() would report a missing
    // completion.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "data:text/plain,hi", "qrc:/x", "nonsense"}) {
        HttpResult result = fetch(client, QUrl(url));
        EXPECT_FALSE(result.ok()) << url;
        EXPECT_EQ(result.error, HttpError::refusedScheme) << url;
    }
}

TEST(HttpClient, TrustsTheGivenCAAndNoOther) {
    HttpTestServer server(HttpTestServer::Scheme::https, {{"/ok", {{"body", "secure"}}}});
    const TestCertificates& certificates = TestCertificates::shared();
    {
        HttpClient client(roots(certificates.ca));
        HttpResult result = fetch(client, server.url("/ok"));
        ASSERT_TRUE(result.ok()) << result.detail.toStdString();
        EXPECT_EQ(result.response->body, QByteArray("secure"));
    }
    // First a CA that did not sign the server's certificate, then no CA at all. Both must end as a
    // TLS error and not as an answer.
    for (const auto& pem : {std::optional(certificates.otherCA), std::optional<std::filesystem::path>()}) {
        // A fresh client for each trust: a verified keep-alive connection would be reused.
        HttpClient client(pem ? roots(*pem) : QList<QSslCertificate>{});
        HttpResult result = fetch(client, server.url("/ok"));
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, HttpError::tls) << result.detail.toStdString();
    }
}

TEST(HttpClient, FollowsRedirectsOnlyFromHttpsToHttps) {
    HttpTestServer server(HttpTestServer::Scheme::https);
    HttpTestServer plain(HttpTestServer::Scheme::http, {{"/plain", {{"body", "plain"}}}});
    // Set only after both servers exist, because one Location needs the address of the plain
    // server.
    server.setRoutes({{"/to-https", {{"status", 302}, {"headers", {{"Location", "/final"}}}}},
                      {"/to-http", {{"status", 301}, {"headers", {{"Location", plain.urlText("/plain")}}}}},
                      {"/loop", {{"status", 302}, {"headers", {{"Location", "/loop"}}}}},
                      {"/final", {{"body", "arrived"}}}});
    HttpClient client(roots(TestCertificates::shared().ca));

    HttpResult followed = fetch(client, server.url("/to-https"), followingHttps());
    ASSERT_TRUE(followed.ok()) << followed.detail.toStdString();
    EXPECT_EQ(followed.response->body, QByteArray("arrived"));
    // The response carries the address finally reached, with the relative Location resolved
    // against the first one.
    EXPECT_EQ(followed.response->url, server.url("/final"));

    HttpResult downgraded = fetch(client, server.url("/to-http"), followingHttps());
    EXPECT_EQ(downgraded.error, HttpError::redirectRefused);
    // The downgrade must be refused before the plain server is contacted at all, not after its
    // answer has come.
    EXPECT_TRUE(plain.requests().empty());

    // Each hop here goes from https to https and is allowed by itself, so it is the endless
    // repetition that gets refused, with the same error as a downgrade.
    EXPECT_EQ(fetch(client, server.url("/loop"), followingHttps()).error, HttpError::redirectRefused);

    // Without the option the 302 itself is the answer, and it counts as a success.
    HttpResult unfollowed = fetch(client, server.url("/to-https"));
    ASSERT_TRUE(unfollowed.ok());
    EXPECT_EQ(unfollowed.response->status, 302);
}

TEST(HttpClient, PlainHttpRedirectsAreNeverFollowed) {
    HttpTestServer server(HttpTestServer::Scheme::http,
                          {{"/moved", {{"status", 302}, {"headers", {{"Location", "/final"}}}}}, {"/final", {{"body", "x"}}}});
    HttpClient client(QList<QSslCertificate>{});
    // The option covers https to https only, so even a redirect that stays on http is refused. The
    // single request recorded shows that "/final" was never asked for.
    EXPECT_EQ(fetch(client, server.url("/moved"), followingHttps()).error, HttpError::redirectRefused);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HttpClient, RefusesBodiesOverTheCap) {
    // The same cap is reached in different ways: announced by a length, found only while reading,
    // and hidden by compression. The five megabytes are 10 * 500 * 1024 = 5120000 bytes.
    struct Case {
        const char* name;
        Json route;
    } cases[] = {
        {"declared length", {{"bodyRepeat", {"x", 300 * 1024}}}},
        {"no length", {{"bodyRepeat", {"x", 300 * 1024}}, {"noLength", true}}},
        {"five megabytes", {{"bodyRepeat", {"0123456789", 500 * 1024}}, {"noLength", true}}},
        {"small when compressed", {{"bodyRepeat", {"x", 300 * 1024}}, {"gzip", true}}},
    };
    HttpTestServer server;
    for (const Case& c : cases) {
        server.setRoute("/big", c.route);
        // Default options apply, so the built-in cap is tested. 300 KiB is over it, while the 256
        // KiB further down still fit.
        HttpClient client(QList<QSslCertificate>{});
        HttpResult result = fetch(client, server.url("/big"));
        EXPECT_EQ(result.error, HttpError::tooLarge) << c.name;
    }
    // The cap counts bytes after decompression: both gzip bodies are tiny on the wire, yet 300 KiB
    // are refused and exactly 256 KiB pass.
    server.setRoute("/fits", {{"bodyRepeat", {"x", 256 * 1024}}, {"gzip", true}});
    HttpClient client(QList<QSslCertificate>{});
    HttpResult fits = fetch(client, server.url("/fits"));
    ASSERT_TRUE(fits.ok()) << fits.detail.toStdString();
    EXPECT_EQ(fits.response->body.size(), 256 * 1024);
}

TEST(HttpClient, ADrippingBodyFailsAtTheDeadline) {
    HttpTestServer server(HttpTestServer::Scheme::http,
                          {{"/drip", {{"bodyRepeat", {"x", 40}}, {"drip", {{"bytes", 1}, {"every", 0.05}}}}}});
    HttpClient client(QList<QSslCertificate>{});
    HttpRequestOptions options;
    // One byte comes every 50 ms, so the connection never falls silent for long. The deadline
    // counts from start to end, and steady progress must not extend it.
    options.deadline = std::chrono::milliseconds(500); // the body takes two seconds
    HttpResult result = fetch(client, server.url("/drip"), options);
    EXPECT_EQ(result.error, HttpError::timeout);

    // The same body with default options arrives whole, so the failure above came from the
    // deadline and not from the slow pace.
    HttpRequestOptions patient;
    HttpResult whole = fetch(client, server.url("/drip"), patient);
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole.response->body.size(), 40);
}

TEST(HttpClient, ASilentPeerFailsAtTheIdleTimeout) {
    HttpTestServer server(HttpTestServer::Scheme::http,
                          {{"/slow", {{"bodyRepeat", {"x", 3}}, {"drip", {{"bytes", 1}, {"every", 1.5}}}}}});
    HttpClient client(QList<QSslCertificate>{});
    HttpRequestOptions options;
    // The gap between two bytes is 1.5 s, well over the 400 ms allowed. Silence and a missed
    // deadline are both reported as timeout.
    options.idleTimeout = std::chrono::milliseconds(400);
    EXPECT_EQ(fetch(client, server.url("/slow"), options).error, HttpError::timeout);
}

TEST(HttpClient, WritesTheBodyToAFileAndRemovesItOnFailure) {
    test::TemporaryFolder folder;
    HttpTestServer server(HttpTestServer::Scheme::http,
                          {{"/file", {{"body", "payload"}}}, {"/big", {{"bodyRepeat", {"x", 2000}}, {"noLength", true}}}});
    HttpClient client(QList<QSslCertificate>{});
    HttpRequestOptions options;
    options.file = folder.path() / "download";
    HttpResult result = fetch(client, server.url("/file"), options);
    ASSERT_TRUE(result.ok());
    // With a file set, the body goes there and is not kept in memory as well.
    EXPECT_TRUE(result.response->body.isEmpty());
    std::ifstream in(*options.file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "payload");

    // The 2000 bytes come without a length, so the excess shows only while reading. The path is
    // the one the first download filled, and after the failure neither old nor partial content may
    // be left.
    options.maxBytes = 1000;
    EXPECT_EQ(fetch(client, server.url("/big"), options).error, HttpError::tooLarge);
    EXPECT_FALSE(std::filesystem::exists(*options.file));

    // The client does not create missing folders. The 7 bytes of "payload" are within the cap of
    // 1000 still set, so the error can only come from the file.
    options.file = folder.path() / "missing-folder" / "download";
    EXPECT_EQ(fetch(client, server.url("/file"), options).error, HttpError::file);
}

TEST(HttpClient, ACancelledRequestCompletesAsCancelled) {
    HttpTestServer server(HttpTestServer::Scheme::http,
                          {{"/slow", {{"bodyRepeat", {"x", 10}}, {"drip", {{"bytes", 1}, {"every", 0.5}}}}}});
    HttpClient client(QList<QSslCertificate>{});
    std::optional<HttpResult> result;
    QEventLoop loop;
    auto id = client.get(server.url("/slow"), {}, {}, [&](HttpResult r) {
        result = std::move(r);
        loop.quit();
    });
    // The body would take about five seconds, so at 200 ms the request is still under way. `id` is
    // set by then, since timers fire only once the loop runs.
    QTimer::singleShot(200, &client, [&] { client.cancel(id); });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(result);
    // Cancelling does not drop the callback: it runs once more to report the end, and that is what
    // quits the loop before its 10 seconds.
    EXPECT_EQ(result->error, HttpError::cancelled);
}
