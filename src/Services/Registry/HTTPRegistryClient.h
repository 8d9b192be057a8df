#pragma once

#include "Services/Registry/RegistryClient.h"

#include <QUrl>
#include <chrono>
#include <memory>
#include <string>

namespace tovrel {

class HttpClient;

// How long a submission may take: silence between two pieces, and the whole request.
struct RegistryHttpLimits {
    std::chrono::milliseconds idle{10000};
    std::chrono::milliseconds deadline{60000};
};

// The registry over HTTPS: one POST of the record's JSON to the configured address, never
// redirected (a 3xx is a refusal, so the write key goes nowhere else), no cookies or cache, the
// reply capped; the outcome classified into the three failures registry sync acts on.
class HTTPRegistryClient final : public RegistryClient {
public:
    static constexpr std::int64_t kMostReplyBytes = 64 * 1024;

    using Limits = RegistryHttpLimits;

    // None unless `urlString` is an https address with a host.
    static std::unique_ptr<HTTPRegistryClient> make(const std::string& urlString);
    // Over a given HTTP client (tests bring one that trusts their certificate authority).
    static std::unique_ptr<HTTPRegistryClient> make(const std::string& urlString, std::unique_ptr<HttpClient> http,
                                                    Limits limits = {});
    ~HTTPRegistryClient() override;

    const QUrl& url() const { return url_; }
    void submit(const RegistryRequest& request, std::function<void(RegistryOutcome)> done) override;

private:
    HTTPRegistryClient(QUrl url, std::unique_ptr<HttpClient> http, Limits limits);

    QUrl url_;
    Limits limits_;
    std::unique_ptr<HttpClient> http_;
};

} // namespace tovrel
