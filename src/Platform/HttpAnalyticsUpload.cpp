/*
 * Posts each body as JSON and reports through done whether the server answered with a 2xx status.
 * A shared count of unfinished uploads links send(), its completion handler and waitForPending().
 */
#include "Platform/HttpAnalyticsUpload.h"

#include "Platform/HttpClient.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace tovrel {

HttpAnalyticsUpload::HttpAnalyticsUpload(QUrl endpoint, std::unique_ptr<HttpClient> http)
    : endpoint_(std::move(endpoint)), http_(std::move(http)) {}

HttpAnalyticsUpload::~HttpAnalyticsUpload() = default;

void HttpAnalyticsUpload::send(const std::string& body, std::function<void(bool)> done) {
    HttpRequestOptions options;
    options.redirects = HttpRequestOptions::Redirects::none;
    options.maxBytes = 64 * 1024;
    options.idleTimeout = std::chrono::seconds(10);
    options.deadline = std::chrono::seconds(30);
    ++*pending_;
    // Held weakly, so a completion that arrives after this object is gone skips the count.
    std::weak_ptr<int> pending = pending_;
    http_->post(endpoint_, {{"Content-Type", "application/json"}}, QByteArray::fromStdString(body), options,
                [pending, done = std::move(done)](HttpResult result) {
                    if (auto count = pending.lock()) --*count;
                    // ok() is tested before the response is dereferenced.
                    const bool delivered =
                        result.ok() && result.response->status >= 200 && result.response->status <= 299;
                    done(delivered);
                });
}

void HttpAnalyticsUpload::waitForPending(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    while (*pending_ > 0 && clock.elapsed() < milliseconds) {
        // Ends the nested loop after 20 ms so that the count and the time limit are looked at
        // again; meanwhile the loop delivers the events that let uploads finish.
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace tovrel
