#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace tovrel {

// Ways to reach the program's maker: the profile page and two prepared messages. The addresses
// are build settings; an empty one makes its action do nothing.
namespace Creator {

// The profile address when the build names a usable https one.
std::optional<QUrl> profile();
QString handle();
QString supportAddress();

// A new message to `address` with the subject "Tovrel <version> — bug report"; none without an address.
std::optional<QUrl> bugReport(const QString& version, const QString& address = supportAddress());
// The same with " — charm suggestion".
std::optional<QUrl> charmSuggestion(const QString& version, const QString& address = supportAddress());
// mailto:<address>?subject=<subject>, the subject percent-encoded as a query value.
std::optional<QUrl> mail(const QString& address, const QString& subject);

// Hands the address to the desktop (the mail program or the browser); none does nothing.
void open(const std::optional<QUrl>& url);
void openProfile();

} // namespace Creator

} // namespace tovrel
