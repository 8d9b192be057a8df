/*
 * Three ways into the studio, the open panel, a paste and a drop, each come down to one path that
 * is handed to the same model.open() call.
 */
#include "Views/Studio/StudioContext.h"

#include "Platform/CharmDialogs.h"
#include "Services/CharmImageProcessor.h"
#include "Views/Studio/CharmStudioViewModel.h"
#include "Views/Studio/StudioPaste.h"

namespace tovrel {

void StudioContext::chooseAndOpen() const {
    if (!dialogs) return;
    if (std::optional<std::filesystem::path> chosen = dialogs->chooseImage()) model.open(*chosen);
}

void StudioContext::paste(const QMimeData* data) const {
    if (std::optional<std::filesystem::path> url = StudioPaste::imageURL(data, cacheFolder)) model.open(*url);
}

bool StudioContext::openFirstSupported(const QList<QUrl>& urls) const {
    // The first match wins: with one unsupported file followed by two supported ones, the second
    // file is opened and the third is not looked at.
    for (const QUrl& url : urls) {
        // Only local files; the loader then checks that it is a regular file before reading.
        if (!url.isLocalFile()) continue;
        const std::filesystem::path file(url.toLocalFile().toStdString());
        if (!CharmImageProcessor::isSupported(file)) continue;
        model.open(file);
        return true;
    }
    return false;
}

} // namespace tovrel
