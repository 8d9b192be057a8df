/*
 * Resolves clipboard data to the path of one picture, in two stages. Copied files come first and
 * are used where they lie; only when none is local and supported is a bitmap taken, encoded as PNG
 * and written to a fixed file under the cache. A path to that file is returned only after the
 * write has succeeded.
 */
#include "Views/Studio/StudioPaste.h"

#include "Platform/AtomicFile.h"
#include "Platform/PrivateFolder.h"
#include "Services/CharmImageProcessor.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <vector>

namespace tovrel {

namespace {

// File URLs as Qt and GNOME's file managers put them on the clipboard, in order.
std::vector<QUrl> copiedFiles(const QMimeData& data) {
    // A file offered in both forms appears twice here, which does no harm because the caller stops
    // at the first supported one.
    std::vector<QUrl> urls;
    for (const QUrl& url : data.urls()) urls.push_back(url);
    const QByteArray gnome = data.data("x-special/gnome-copied-files");
    if (!gnome.isEmpty()) {
        const QList<QByteArray> lines = gnome.split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) // the first line says "copy" or "cut"
            if (!lines[i].trimmed().isEmpty()) urls.emplace_back(QString::fromUtf8(lines[i].trimmed()));
    }
    return urls;
}

// Prefers the image Qt itself offers, then decodes the raw bytes type by type. Data that is absent
// or fails to decode moves on to the next type, and a null image means that nothing worked.
QImage copiedBitmap(const QMimeData& data) {
    if (data.hasImage()) {
        QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull()) return image;
    }
    for (const char* type : {"image/png", "image/tiff", "image/jpeg"}) {
        QByteArray bytes = data.data(type);
        if (bytes.isEmpty()) continue;
        QBuffer buffer(&bytes);
        // Dropping the six characters of "image/" leaves the format name, so "image/png" gives
        // "png". The reader opens the buffer itself.
        QImageReader reader(&buffer, QByteArray(type).mid(6));
        QImage image = reader.read();
        if (!image.isNull()) return image;
    }
    return {};
}

} // namespace

const QStringList& StudioPaste::acceptedTypes() {
    static const QStringList types{"text/uri-list", "image/png", "image/tiff", "image/jpeg", "image/*"};
    return types;
}

std::optional<std::filesystem::path> StudioPaste::imageURL(const QMimeData* data,
                                                           const std::filesystem::path& cacheFolder) {
    if (!data) return std::nullopt;
    for (const QUrl& url : copiedFiles(*data)) {
        if (!url.isLocalFile()) continue;
        const std::filesystem::path file(url.toLocalFile().toStdString());
        if (CharmImageProcessor::isSupported(file)) return file;
    }
    const QImage bitmap = copiedBitmap(*data);
    if (bitmap.isNull()) return std::nullopt;
    // The PNG is encoded in memory first, so a failed encoding leaves the previously pasted file
    // untouched.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !bitmap.save(&buffer, "PNG")) return std::nullopt;
    const std::optional<std::filesystem::path> folder = ensurePrivateFolder(cacheFolder / "TovrelPaste");
    if (!folder) return std::nullopt;
    const std::filesystem::path file = *folder / "Pasted image.png";
    if (!replaceFileAtomically(file, std::string_view(png.constData(), static_cast<std::size_t>(png.size()))))
        return std::nullopt;
    return file;
}

} // namespace tovrel
