/*
 * Runs GET requests, each kept as a Transfer in a map under its id until it ends. get() stores the
 * record and send() starts the network reply, whose signals lead to onReadyRead() and
 * onFinished(); a followed redirect goes back into send() with the same id. A request ends in
 * finish(), which takes the record out and queues the completion. Signal handlers carry the id
 * instead of a pointer and look it up again, so a signal that comes after the record is gone does
 * nothing.
 */
#include "Platform/HttpClient.h"

#include "Utilities/Logger.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <atomic>
#include <cstdlib>

namespace tovrel {

namespace {
// Tested before `hops` is raised: the fifth redirect finds 4 and is followed, the sixth finds 5
// and is refused.
constexpr int kMostRedirects = 5;

bool isHttp(const QUrl& url) {
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}
} // namespace

std::optional<QByteArray> HttpResponse::header(const QByteArray& lowerCaseName) const {
    auto found = headers.find(lowerCaseName);
    if (found == headers.end()) {
        return std::nullopt;
    }
    return found->second;
}

// State of one request across its redirect hops. Body, byte count and reply start anew with each
// send(); `hops`, `deadline` and `abortReason` last for the whole request.
struct HttpClient::Transfer {
    QUrl url;
    Headers headers;
    HttpRequestOptions options;
    Completion done;
    QPointer<QNetworkReply> reply;
    QTimer* deadline = nullptr;
    std::unique_ptr<QFile> file;
    QByteArray body;
    std::int64_t bytes = 0;
    int hops = 0;
    // Must be set before reply->abort(), which emits finished() at once: onFinished() then reports
    // this reason rather than the error the abort leaves on the reply.
    std::optional<HttpError> abortReason;

    // Disconnected first, since abort() emits finished() and would call into the client about a
    // record that is being destroyed.
    ~Transfer() {
        if (reply) {
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
        }
        delete deadline;
    }
};

HttpClient::HttpClient(QList<QSslCertificate> extraRoots, QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), roots_(std::move(extraRoots)) {
    // Redirects are decided here, per request; the manager keeps no cache and no cookie is sent.
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    network_->setCache(nullptr);
}

// Defined here because Transfer is incomplete in the header. The records are destroyed, and their
// replies aborted, before the QObject base deletes the network manager; the completions of
// requests still open do not run.
HttpClient::~HttpClient() = default;

QList<QSslCertificate> HttpClient::testRoots() {
#ifdef TOVREL_RELEASE_IDENTIFIER
    return {};
#else
    const char* path = std::getenv("TOVREL_TEST_CA");
    if (path == nullptr || *path == '\0') {
        return {};
    }
    return QSslCertificate::fromPath(QString::fromLocal8Bit(path), QSsl::Pem);
#endif
}

bool HttpClient::supportsTls() { return QSslSocket::supportsSsl(); }

void HttpClient::logTlsSupportOnce() {
    static std::atomic<bool> logged{false};
    if (logged.exchange(true)) {
        return;
    }
    if (supportsTls()) {
        Logger::app().info("TLS available: " + QSslSocket::sslLibraryVersionString().toStdString());
    } else {
        Logger::app().error("TLS unavailable (is libssl3 installed?); every https request will fail");
    }
}

HttpClient::RequestID HttpClient::get(const QUrl& url, const Headers& headers, const HttpRequestOptions& options,
                                      Completion done) {
    RequestID id = nextID_++;
    auto transfer = std::make_unique<Transfer>();
    transfer->url = url;
    transfer->headers = headers;
    transfer->options = options;
    transfer->done = std::move(done);
    // Stored before the scheme test, because finish() takes the completion from this record.
    transfers_.emplace(id, std::move(transfer));
    if (!isHttp(url)) {
        finish(id, {std::nullopt, HttpError::refusedScheme, QStringLiteral("refused scheme: ") + url.scheme()});
        return id;
    }
    Transfer& t = *transfers_.at(id);
    // Started once here and not in send(), so the limit covers all hops together.
    if (options.deadline) {
        t.deadline = new QTimer();
        t.deadline->setSingleShot(true);
        connect(t.deadline, &QTimer::timeout, this, [this, id] {
            auto found = transfers_.find(id);
            if (found != transfers_.end() && found->second->reply) {
                found->second->abortReason = HttpError::timeout;
                found->second->reply->abort();
            }
        });
        t.deadline->start(*options.deadline);
    }
    // May already end the request when the file cannot be opened, so `t` must not be used after
    // it.
    send(id);
    return id;
}

void HttpClient::cancel(RequestID id) {
    auto found = transfers_.find(id);
    if (found == transfers_.end()) {
        return;
    }
    Transfer& t = *found->second;
    if (t.reply) {
        t.abortReason = HttpError::cancelled;
        t.reply->abort(); // finishes through onFinished
    } else {
        finish(id, {std::nullopt, HttpError::cancelled, {}});
    }
}

// Sends the current url, for get() and again for each followed redirect. Count and body restart,
// so an earlier hop's bytes neither use up the limit nor end up in the result.
void HttpClient::send(RequestID id) {
    Transfer& t = *transfers_.at(id);
    t.body.clear();
    t.bytes = 0;
    if (t.options.file) {
        t.file = std::make_unique<QFile>(QString::fromStdString(t.options.file->string()));
        if (!t.file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QString why = t.file->errorString();
            // Dropped before finish(), which would otherwise try to remove a file that this
            // request could not open.
            t.file.reset();
            finish(id, {std::nullopt, HttpError::file, why});
            return;
        }
    }

    QNetworkRequest request(t.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(static_cast<int>(t.options.idleTimeout.count()));
    for (const auto& [name, value] : t.headers) {
        request.setRawHeader(name, value);
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!roots_.isEmpty()) {
        // Adding to the default configuration would replace the system's roots, so list both.
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + roots_);
    }
    request.setSslConfiguration(tls);

    QNetworkReply* reply = network_->get(request);
    t.reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, id] {
        auto found = transfers_.find(id);
        if (found == transfers_.end() || !found->second->reply) {
            return;
        }
        Transfer& tr = *found->second;
        QVariant length = tr.reply->header(QNetworkRequest::ContentLengthHeader);
        // Refuses an announced length before the body is read; without a Content-Length, take()
        // finds the excess while counting.
        if (length.isValid() && length.toLongLong() > tr.options.maxBytes) {
            tr.abortReason = HttpError::tooLarge;
            tr.reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, id] { onReadyRead(id); });
    connect(reply, &QNetworkReply::finished, this, [this, id] { onFinished(id); });
}

namespace {
// Keeps one piece of the body; false (with the reason set) when it breaks a limit.
template <class Transfer>
bool take(Transfer& t, const QByteArray& piece) {
    // Counted before anything is kept, so the piece that crosses the limit is not stored. With the
    // default limit of 262144 and 262000 bytes so far, a piece of 144 passes and one of 145 fails.
    // The function is a template because a free function cannot name the private Transfer.
    t.bytes += piece.size();
    if (t.bytes > t.options.maxBytes) {
        t.abortReason = HttpError::tooLarge;
        return false;
    }
    if (t.file) {
        if (t.file->write(piece) != piece.size()) {
            t.abortReason = HttpError::file;
            return false;
        }
    } else {
        t.body += piece;
    }
    return true;
}
} // namespace

void HttpClient::onReadyRead(RequestID id) {
    auto found = transfers_.find(id);
    if (found == transfers_.end() || !found->second->reply || found->second->abortReason) {
        return;
    }
    Transfer& t = *found->second;
    if (!take(t, t.reply->readAll())) {
        t.reply->abort(); // finishes through onFinished; `t` may be gone after this
    }
}

void HttpClient::onFinished(RequestID id) {
    auto found = transfers_.find(id);
    if (found == transfers_.end() || !found->second->reply) {
        return;
    }
    Transfer& t = *found->second;
    QNetworkReply* reply = t.reply;
    // Cleared first, so finish() does not abort a finished reply through ~Transfer(). The local
    // pointer stays valid, since deleteLater() waits for the event loop.
    t.reply = nullptr;
    reply->deleteLater();
    if (!t.abortReason) {
        take(t, reply->readAll()); // whatever is left
    }
    if (t.abortReason) {
        finish(id, {std::nullopt, *t.abortReason, {}});
        return;
    }

    QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    QNetworkReply::NetworkError code = reply->error();
    // Codes below 200 (connection, proxy) and 300–399 (protocol) are failures of the transfer
    // itself, even after a status arrived (a cut body, an idle timeout); 200–299 and 400–499
    // only restate an HTTP status, which is an answer.
    bool transferFailed = code != QNetworkReply::NoError && (code < 200 || (code >= 300 && code < 400));
    // A 404 comes with code 203 and a valid status, so it goes on as a response. A connection
    // closed halfway through a 200 has code 2 and fails.
    if (!status.isValid() || transferFailed) {
        HttpError error = HttpError::transport;
        if (code == QNetworkReply::SslHandshakeFailedError) {
            error = HttpError::tls;
        } else if (code == QNetworkReply::TimeoutError || code == QNetworkReply::OperationCanceledError) {
            error = HttpError::timeout; // the idle timeout aborts the reply
        }
        finish(id, {std::nullopt, error, reply->errorString()});
        return;
    }

    HttpResponse response;
    response.status = status.toInt();
    response.url = t.url;
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        response.headers[name.toLower()] = value;
    }

    // A 3xx without a Location, as a 304 usually is, counts as a plain answer.
    bool isRedirect = response.status >= 300 && response.status < 400 && response.header("location");
    if (isRedirect && t.options.redirects == HttpRequestOptions::Redirects::httpsToHttps) {
        // A relative Location is resolved against the current url: "/b" keeps scheme and host and
        // replaces the path.
        QUrl target = t.url.resolved(QUrl::fromEncoded(*response.header("location"), QUrl::StrictMode));
        if (t.url.scheme() != QLatin1String("https") || target.scheme() != QLatin1String("https") ||
            !target.isValid() || t.hops >= kMostRedirects) {
            finish(id, {std::nullopt, HttpError::redirectRefused, target.toString()});
            return;
        }
        t.hops += 1;
        t.url = target;
        send(id);
        return;
    }

    if (t.file) {
        // QFile buffers writes, so a full disk may show only here; `t.file` is still set then, and
        // finish() removes the file.
        if (!t.file->flush()) {
            finish(id, {std::nullopt, HttpError::file, t.file->errorString()});
            return;
        }
        t.file->close();
        t.file.reset();
    } else {
        response.body = std::move(t.body);
    }
    finish(id, {std::move(response), std::nullopt, {}});
}

// The first call for an id takes the record, so a second one does nothing. The record is destroyed
// on return, so callers must not use their Transfer reference afterwards.
void HttpClient::finish(RequestID id, HttpResult result) {
    auto found = transfers_.find(id);
    if (found == transfers_.end()) {
        return;
    }
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    transfers_.erase(found);
    if (transfer->file) {
        transfer->file->close();
        // ok() holds for any HTTP status, so the body of a 404 stays in the file and the caller
        // has to look at the status.
        if (!result.ok()) {
            transfer->file->remove();
        }
    }
    Completion done = std::move(transfer->done);
    // Replies are deleted later; the completion always runs on a fresh loop turn.
    QMetaObject::invokeMethod(
        this, [done = std::move(done), result = std::move(result)]() mutable { if (done) done(std::move(result)); },
        Qt::QueuedConnection);
}

} // namespace tovrel
