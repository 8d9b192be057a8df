/*
 * Turns the feed document into the newest acceptable update, or an error code. The reader walks
 * the XML once, collecting each item into a draft; at the item's end tag accept() checks the draft
 * and the best version so far is kept. A bad item is only skipped and counted, while broken XML
 * discards the whole result.
 */
#include "Services/Updates/UpdateFeed.h"

#include "Services/Notifications/VersionOrder.h"
#include "Services/Updates/UpdateErrorCode.h"
#include "Utilities/Logger.h"

#include <QXmlStreamReader>

namespace tovrel {

namespace {

struct ItemDraft {
    QString version;
    QString shortVersion;
    std::optional<QString> notes;
    bool hasEnclosure = false;
    QString url;
    QString length;
    QString signature;
};

// Gives an item only if every required field is usable; otherwise `why` says which one was not.
// Missing notes are fine, and a missing short version falls back to the full one.
std::optional<UpdateFeedItem> accept(const ItemDraft& draft, QString& why) {
    UpdateFeedItem item;
    item.version = draft.version.trimmed().toStdString();
    if (item.version.empty()) return why = "no version", std::nullopt;
    const QString shortVersion = draft.shortVersion.trimmed();
    item.shortVersion = shortVersion.isEmpty() ? item.version : shortVersion.toStdString();
    if (draft.notes) item.notes = draft.notes->toStdString();
    if (!draft.hasEnclosure) return why = "no enclosure", std::nullopt;
    item.url = QUrl(draft.url.trimmed(), QUrl::StrictMode);
    if (!item.url.isValid() || item.url.scheme() != "https" || item.url.host().isEmpty())
        return why = "enclosure is not https", std::nullopt;
    bool ok = false;
    item.length = draft.length.trimmed().toLongLong(&ok);
    // The download uses this length as its byte limit and readExactly sizes its buffer from it, so
    // it must be positive and bounded here.
    if (!ok || item.length <= 0 || item.length > UpdateFeed::maxArchiveBytes)
        return why = "no usable length", std::nullopt;
    item.signature = QByteArray::fromBase64(draft.signature.trimmed().toLatin1(),
                                            QByteArray::AbortOnBase64DecodingErrors);
    // An Ed25519 signature is 64 bytes. Only the size is checked here; the signature is verified
    // once the archive has been fetched.
    if (item.signature.size() != 64) return why = "no usable signature", std::nullopt;
    return item;
}

} // namespace

UpdateFeedReading UpdateFeed::read(const QByteArray& document, const std::string& runningVersion) {
    UpdateFeedReading reading;
    if (document.size() > maxDocumentBytes) {
        reading.errorCode = UpdateErrorCode::feedTooLarge;
        return reading;
    }
    QXmlStreamReader xml(document);
    // Nothing in our format needs entities; an undeclared one makes the reader stop with an error.
    xml.setNamespaceProcessing(true);
    std::optional<ItemDraft> draft;
    bool sawChannel = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            // The raised error is what makes the check after the loop report the feed as
            // unreadable.
            xml.raiseError("a DTD is not accepted");
            break;
        }
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            // Version, short version and signature count only in our namespace, the other names
            // only without one.
            const bool ours = xml.namespaceUri() == QLatin1String(ns);
            if (xml.namespaceUri().isEmpty() && name == u"channel") sawChannel = true;
            if (xml.namespaceUri().isEmpty() && name == u"item") {
                draft = ItemDraft{};
            } else if (draft && ours && name == u"version") {
                // This reads through to the element's end tag, keeping the text of nested
                // elements, so the loop goes on after it.
                draft->version = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (draft && ours && name == u"shortVersion") {
                draft->shortVersion = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (draft && xml.namespaceUri().isEmpty() && name == u"description") {
                draft->notes = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (draft && xml.namespaceUri().isEmpty() && name == u"enclosure") {
                const auto attributes = xml.attributes();
                draft->hasEnclosure = true;
                draft->url = attributes.value("url").toString();
                draft->length = attributes.value("length").toString();
                draft->signature = attributes.value(QLatin1String(ns), "signature").toString();
            }
        } else if (token == QXmlStreamReader::EndElement && draft && xml.namespaceUri().isEmpty() &&
                   xml.name() == u"item") {
            QString why;
            if (auto item = accept(*draft, why)) {
                // With 2.3.0 running and items 2.3.1, 2.4.0 and 2.2.9, the first is kept, the
                // second replaces it and the third is dropped without counting as skipped.
                if (VersionOrder::isNewer(item->version, runningVersion) &&
                    (!reading.update || VersionOrder::isNewer(item->version, reading.update->version)))
                    reading.update = std::move(*item);
            } else {
                ++reading.skipped;
                Logger::app().info("Update feed: an item was skipped (" + why.toStdString() + ")");
            }
            draft.reset();
        }
    }
    // An update found before the break is dropped too, so a feed cut off halfway offers nothing.
    if (xml.hasError() || !sawChannel) {
        Logger::app().error("Update feed is unreadable: " + xml.errorString().toStdString());
        reading.update.reset();
        reading.errorCode = UpdateErrorCode::feedUnreadable;
        return reading;
    }
    // A readable feed whose items were all skipped also ends here, as no update found.
    if (!reading.update) reading.errorCode = UpdateErrorCode::noUpdateFound;
    return reading;
}

} // namespace tovrel
