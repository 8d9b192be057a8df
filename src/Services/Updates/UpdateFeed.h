#pragma once

#include <QByteArray>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <string>

namespace tovrel {

// The update feed: an RSS 2.0 document with elements of our own namespace.
//
//   <rss version="2.0" xmlns:tovrel="urn:tovrel:update:1"><channel>
//     <item>
//       <title>Tovrel 2.3</title>                       (ignored)
//       <tovrel:version>2.3.0</tovrel:version>          compared with the running version
//       <tovrel:shortVersion>2.3</tovrel:shortVersion>  shown to the user
//       <description>…release notes, HTML or Markdown…</description>
//       <enclosure url="https://…/tovrel-2.3.0.tar.gz" length="12345678"
//                  type="application/x-gtar" tovrel:signature="base64 Ed25519 of the archive"/>
//     </item>
//   </channel></rss>
//
// An item without a version, with an enclosure that is not https, without a positive length or
// without a 64-byte signature is skipped with a log line. No DTD or entity is ever expanded.
struct UpdateFeedItem {
    std::string version;      // build version, compared
    std::string shortVersion; // display version (the build version when absent)
    std::optional<std::string> notes;
    QUrl url;
    std::int64_t length = 0;
    QByteArray signature; // 64 raw bytes
};

struct UpdateFeedReading {
    std::optional<UpdateFeedItem> update; // the highest version above the running one
    std::optional<int> errorCode;         // UpdateErrorCode: 1001 none found, else unreadable or too large
    int skipped = 0;                      // bad items passed over
};

namespace UpdateFeed {
inline constexpr std::int64_t maxDocumentBytes = 1 << 20;
inline constexpr std::int64_t maxArchiveBytes = std::int64_t(512) << 20;
inline constexpr const char* ns = "urn:tovrel:update:1";

UpdateFeedReading read(const QByteArray& document, const std::string& runningVersion);
} // namespace UpdateFeed

} // namespace tovrel
