#pragma once

#include "Platform/AnalyticsUpload.h"

#include <QUrl>
#include <memory>

namespace tovrel {

class HttpClient;

// Batches posted as JSON to the analytics service's https address, with the registry's HTTP
// policy: no redirects, no cookies or cache, the reply capped and never logged.
class HttpAnalyticsUpload final : public AnalyticsUpload {
public:
    HttpAnalyticsUpload(QUrl endpoint, std::unique_ptr<HttpClient> http);
    ~HttpAnalyticsUpload() override;

    void send(const std::string& body, std::function<void(bool delivered)> done) override;
    void waitForPending(int milliseconds) override;

private:
    QUrl endpoint_;
    std::unique_ptr<HttpClient> http_;
    std::shared_ptr<int> pending_ = std::make_shared<int>(0);
};

} // namespace tovrel
