/*
 * Runs a Python script as a child process that serves HTTP or HTTPS, and talks to it through two
 * files in a temporary folder: the routes, written here, and the request log, read back here. The
 * constructor blocks until the child has printed its port, so URLs can be built as soon as the
 * object exists. Certificates are generated once and shared by the servers that use HTTPS.
 */
#include "support/HttpTestServer.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tovrel::test {

namespace {
std::filesystem::path supportFile(const char* name) {
    return std::filesystem::path(TOVREL_SOURCE_DIR) / "tests" / "support" / name;
}
} // namespace

const TestCertificates& TestCertificates::shared() {
    static TemporaryFolder folder;
    // If this throws, the static stays uninitialised and the next call tries again.
    static TestCertificates made = [] {
        std::string command = supportFile("make-test-ca").string() + " '" + folder.path().string() + "'";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("make-test-ca failed");
        TestCertificates c;
        c.ca = folder.path() / "ca.pem";
        c.otherCA = folder.path() / "other-ca.pem";
        c.certificate = folder.path() / "server.pem";
        c.key = folder.path() / "server.key";
        return c;
    }();
    return made;
}

HttpTestServer::HttpTestServer(Scheme scheme, const Json& routes, QString host)
    : scheme_(scheme), host_(std::move(host)) {
    // The routes file has to exist before the child starts, as its path is passed on the command
    // line.
    setRoutes(routes);
    QStringList arguments{QString::fromStdString(supportFile("http-test-server.py").string()),
                          "--routes", QString::fromStdString((folder_.path() / "routes.json").string()),
                          "--log", QString::fromStdString((folder_.path() / "log.jsonl").string()),
                          "--host", host_};
    if (scheme == Scheme::https) {
        const TestCertificates& certificates = TestCertificates::shared();
        arguments << "--cert" << QString::fromStdString(certificates.certificate.string()) << "--key"
                  << QString::fromStdString(certificates.key.string());
    }
    process_ = std::make_unique<QProcess>();
    // Errors of the script show up in the test's own output, while standard output stays readable
    // for the port line.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start("python3", arguments);
    if (!process_->waitForStarted(10000)) throw std::runtime_error("http-test-server did not start");
    QByteArray line;
    // Output can arrive in pieces, so it is gathered up to the first newline; each wait has its
    // own 10 seconds.
    while (!line.contains('\n')) {
        if (!process_->waitForReadyRead(10000)) throw std::runtime_error("http-test-server printed no port");
        line += process_->readAll();
    }
    if (!line.startsWith("PORT ")) throw std::runtime_error("http-test-server: " + line.toStdString());
    // "PORT 8080\n" loses its first five characters and the newline, leaving 8080.
    port_ = line.mid(5).trimmed().toInt();
}

HttpTestServer::~HttpTestServer() {
    // The state check matters: a finished process has the id 0, and kill with 0 would signal this
    // program's whole process group.
    if (process_ && process_->state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(process_->processId()), SIGTERM);
        if (!process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
    }
}

void HttpTestServer::setRoutes(const Json& routes) {
    routes_ = routes;
    // Written whole and renamed, so the server never reads half a file.
    std::filesystem::path temporary = folder_.path() / "routes.json.new";
    // The unnamed stream is closed at the end of this statement, so everything is flushed before
    // the rename.
    std::ofstream(temporary) << routes_.dump();
    std::filesystem::rename(temporary, folder_.path() / "routes.json");
}

// Replaces the reply for one path, or adds it, and keeps the other routes.
void HttpTestServer::setRoute(const std::string& path, const Json& reply) {
    Json routes = routes_;
    routes[path] = reply;
    setRoutes(routes);
}

QUrl HttpTestServer::url(const QString& path) const {
    QString scheme = scheme_ == Scheme::https ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(QStringLiteral("%1://%2:%3%4").arg(scheme, host_).arg(port_).arg(path));
}

std::vector<Json> HttpTestServer::requests() const {
    std::vector<Json> out;
    // With no log file yet the loop reads nothing and the result is empty.
    std::ifstream in(folder_.path() / "log.jsonl");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) out.push_back(Json::parse(line));
    }
    return out;
}

} // namespace tovrel::test
