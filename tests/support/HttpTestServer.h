#pragma once

#include "support/TestSupport.h"
#include "Utilities/Json.h"

#include <QProcess>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <vector>

namespace tovrel::test {

// A throw-away CA and a server certificate for localhost and 127.0.0.1 made with openssl by
// tests/support/make-test-ca, plus an unrelated CA that must not verify the server.
struct TestCertificates {
    std::filesystem::path ca;
    std::filesystem::path otherCA;
    std::filesystem::path certificate;
    std::filesystem::path key;

    // Made once per test program, in a folder removed at exit.
    static const TestCertificates& shared();
};

// The scripted peer of tests/support/http-test-server.py on 127.0.0.1, stopped by its PID when
// this goes. Routes (see the script) may be changed between requests.
class HttpTestServer {
public:
    enum class Scheme { http, https };
    // `host` "localhost" also answers on ::1 and names URLs by "localhost".
    explicit HttpTestServer(Scheme scheme = Scheme::http, const Json& routes = Json::object(),
                            QString host = QStringLiteral("127.0.0.1"));
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    void setRoutes(const Json& routes);
    void setRoute(const std::string& path, const Json& reply);
    int port() const { return port_; }
    // "<scheme>://<host>:<port><path>"
    QUrl url(const QString& path) const;
    std::string urlText(const std::string& path) const { return url(QString::fromStdString(path)).toString().toStdString(); }
    // Every request so far: {"path", "query", "headers"}.
    std::vector<Json> requests() const;

private:
    TemporaryFolder folder_;
    Json routes_ = Json::object();
    Scheme scheme_;
    QString host_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

} // namespace tovrel::test
