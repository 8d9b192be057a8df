/*
 * Turns the configured contact values into URLs and hands them to the desktop. Both message
 * builders go through mail(), and a value that fails a check becomes an empty optional, which
 * open() ignores, so callers can chain the calls without testing in between.
 */
#include "Views/Customize/Creator.h"

#include "Utilities/AppConstants.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace tovrel {

std::optional<QUrl> Creator::profile() {
    // Parsed on the first call and kept for the life of the process.
    static const std::optional<QUrl> parsed = []() -> std::optional<QUrl> {
        const QUrl url(QString::fromStdString(AppConstants::Creator::profileURL()), QUrl::StrictMode);
        // A valid URL can still lack a host, hence the separate test.
        if (!url.isValid() || url.scheme() != "https" || url.host().isEmpty()) return std::nullopt;
        return url;
    }();
    return parsed;
}

QString Creator::handle() { return QString::fromStdString(AppConstants::Creator::handle()); }
QString Creator::supportAddress() { return QString::fromStdString(AppConstants::Creator::supportEmail()); }

std::optional<QUrl> Creator::mail(const QString& address, const QString& subject) {
    // An address that could carry its own query or fragment is not one.
    if (address.isEmpty() || address.contains(QLatin1Char('?')) || address.contains(QLatin1Char('#'))) return std::nullopt;
    QUrl url;
    url.setScheme("mailto");
    url.setPath(address);
    QUrlQuery query;
    // Encoded beforehand so that the subject stays one query value: a space becomes %20 and an
    // ampersand %26. The result is plain ASCII, which makes fromLatin1 lossless.
    query.addQueryItem("subject", QString::fromLatin1(QUrl::toPercentEncoding(subject)));
    url.setQuery(query);
    if (!url.isValid()) return std::nullopt;
    return url;
}

std::optional<QUrl> Creator::bugReport(const QString& version, const QString& address) {
    return mail(address, "Tovrel " + version + " \u2014 bug report");
}

std::optional<QUrl> Creator::charmSuggestion(const QString& version, const QString& address) {
    return mail(address, "Tovrel " + version + " \u2014 charm suggestion");
}

void Creator::open(const std::optional<QUrl>& url) {
    if (url) QDesktopServices::openUrl(*url);
}

void Creator::openProfile() { open(profile()); }

} // namespace tovrel
