#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace tovrel {

// The limits of one request. Each caller states its own: the feed, the registry and the update
// download differ in size, time and where the body goes.
struct HttpRequestOptions {
    enum class Redirects { none, httpsToHttps };

    // none: a 3xx is answered as it came. httpsToHttps: followed (at most 5 hops) only from
    // https to https; any other target fails with `redirectRefused`.
    Redirects redirects = Redirects::none;
    // Most body bytes read, counted after decompression; a longer body or a larger
    // Content-Length fails with `tooLarge`.
    std::int64_t maxBytes = 256 * 1024;
    // Longest silence between two pieces of the transfer, milliseconds.
    std::chrono::milliseconds idleTimeout{15000};
    // Longest whole request, milliseconds from sending; none for no limit.
    std::optional<std::chrono::milliseconds> deadline;
    // Where the body goes instead of memory; written as it arrives, removed when the request fails.
    std::optional<std::filesystem::path> file;
};

struct HttpResponse {
    int status = 0;
    // The body, unless it went to the request's file.
    QByteArray body;
    // Header names in lower case.
    std::map<QByteArray, QByteArray> headers;
    // The address that answered, after any redirect followed.
    QUrl url;

    std::optional<QByteArray> header(const QByteArray& lowerCaseName) const;
};

enum class HttpError {
    refusedScheme,   // not http or https
    transport,       // no connection, reset, refused, DNS
    tls,             // the peer's certificate or the handshake failed
    timeout,         // idle timeout or the overall deadline
    tooLarge,        // over maxBytes
    redirectRefused, // a redirect the options do not allow, or too many
    file,            // the body's file could not be written
    cancelled,
};

struct HttpResult {
    std::optional<HttpResponse> response; // set exactly on success (any HTTP status)
    std::optional<HttpError> error;
    QString detail; // for the log only

    bool ok() const { return response.has_value(); }
};

// GET over one QNetworkAccessManager: TLS verified against the system's roots (plus a test CA
// in development builds), no disk cache, no cookies, no automatic redirects. Main thread.
class HttpClient final : public QObject {
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    using Completion = std::function<void(HttpResult)>;
    using RequestID = std::uint64_t;

    // `extraRoots` are trusted beside the system's; by default, in a development build, the
    // PEM file named by TOVREL_TEST_CA (nothing in a release build).
    explicit HttpClient(QList<QSslCertificate> extraRoots = testRoots(), QObject* parent = nullptr);
    ~HttpClient() override;

    // Sends a GET; `done` runs once on the main thread, never from inside this call.
    RequestID get(const QUrl& url, const Headers& headers, const HttpRequestOptions& options, Completion done);
    // `done` runs with `cancelled` on the next loop turn; harmless for a finished request.
    void cancel(RequestID id);

    // Whether the TLS backend loaded (libssl); every https request fails without it.
    static bool supportsTls();
    // Writes the TLS support to the log, once per process.
    static void logTlsSupportOnce();
    // The development build's test CA from TOVREL_TEST_CA; empty otherwise.
    static QList<QSslCertificate> testRoots();

private:
    struct Transfer;
    void send(RequestID id);
    void finish(RequestID id, HttpResult result);
    void onReadyRead(RequestID id);
    void onFinished(RequestID id);

    QNetworkAccessManager* network_;
    QList<QSslCertificate> roots_;
    std::map<RequestID, std::unique_ptr<Transfer>> transfers_;
    RequestID nextID_ = 1;
};

} // namespace tovrel
