/*
 * Posts registry requests as JSON over HTTPS and turns each result into a RegistryOutcome. The
 * make() functions return null for an unusable address, so an existing client holds a checked URL.
 * submit() sorts the result in turn by transport error, status and body, and each branch calls
 * `done` once.
 */
#include "Services/Registry/HTTPRegistryClient.h"

#include "Platform/HttpClient.h"
#include "Utilities/Logger.h"

namespace tovrel {

namespace {

std::optional<QUrl> registryURL(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // StrictMode rejects malformed text that Qt's default mode would try to repair.
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return std::nullopt;
    return url;
}

} // namespace

std::unique_ptr<HTTPRegistryClient> HTTPRegistryClient::make(const std::string& urlString) {
    // Tested first, so a bad address creates no HttpClient and logs nothing about TLS.
    if (!registryURL(urlString)) return nullptr;
    HttpClient::logTlsSupportOnce();
    return make(urlString, std::make_unique<HttpClient>());
}

std::unique_ptr<HTTPRegistryClient> HTTPRegistryClient::make(const std::string& urlString,
                                                             std::unique_ptr<HttpClient> http, Limits limits) {
    const auto url = registryURL(urlString);
    // Checked again because this overload can also be called directly, with a client of the
    // caller's own.
    if (!url || !http) return nullptr;
    return std::unique_ptr<HTTPRegistryClient>(new HTTPRegistryClient(*url, std::move(http), limits));
}

HTTPRegistryClient::HTTPRegistryClient(QUrl url, std::unique_ptr<HttpClient> http, Limits limits)
    : url_(std::move(url)), limits_(limits), http_(std::move(http)) {}

// Defined here, where HttpClient is a complete type, as the unique_ptr needs to delete it.
HTTPRegistryClient::~HTTPRegistryClient() = default;

void HTTPRegistryClient::submit(const RegistryRequest& request, std::function<void(RegistryOutcome)> done) {
    HttpRequestOptions options;
    options.redirects = HttpRequestOptions::Redirects::none;
    options.maxBytes = kMostReplyBytes;
    options.idleTimeout = limits_.idle;
    options.deadline = limits_.deadline;
    const HttpClient::Headers headers = {{"Content-Type", "application/json"}};
    http_->post(url_, headers, QByteArray::fromStdString(request.body()), options,
                [done = std::move(done)](HttpResult result) {
                    if (!result.ok()) {
                        // A reply over the cap is the registry's trouble, not the network's.
                        done(result.error == HttpError::tooLarge ? RegistryError::busy(0) : RegistryError::unreachable());
                        return;
                    }
                    const int status = result.response->status;
                    // Anything outside 200 to 299 is an error, a redirect's 3xx included, and its
                    // body isn't decoded.
                    if (status < 200 || status > 299) {
                        done(RegistryError::forStatus(status));
                        return;
                    }
                    auto response = RegistryResponse::decode(result.response->body.toStdString());
                    if (!response) {
                        Logger::app().error("The registry's reply (status " + std::to_string(status) +
                                            ") could not be read.");
                        // A success status with an unreadable body counts as a busy registry and
                        // keeps its status, such as busy(200); the log gets the status but not the
                        // body.
                        done(RegistryError::busy(status));
                        return;
                    }
                    done(*response);
                });
}

} // namespace tovrel
