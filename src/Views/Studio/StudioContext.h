#pragma once

#include <QList>
#include <QUrl>
#include <filesystem>

class QMimeData;

namespace tovrel {

class CharmDialogs;
class CharmStudioViewModel;

// What every studio view works with: the one model, the open panel and where pasted pictures go.
struct StudioContext {
    CharmStudioViewModel& model;
    CharmDialogs* dialogs = nullptr;
    std::filesystem::path cacheFolder; // the program's cache; the paste file goes under it

    // Runs the open panel and opens a chosen picture; a cancelled panel does nothing.
    void chooseAndOpen() const;
    // Opens the picture on the clipboard, if there is one.
    void paste(const QMimeData* data) const;
    // Opens the first local, supported file of a drop; false when there is none.
    bool openFirstSupported(const QList<QUrl>& urls) const;
};

} // namespace tovrel
