// Renders each built-in charm as the Library's card shows it, upright in a circle of 0.78 of
// half the side, at twice the mount's 106 points, and writes "charm-preview-<kind>.png".
#include "Models/CharmKind.h"
#include "Models/Charms/BuiltInCharms.h"
#include "Platform/ExecutableResourceFolder.h"
#include "Utilities/ResourceFolder.h"
#include "Views/Library/CharmThumbnail.h"
#include "Views/Overlay/CharmView.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace tovrel;

int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    if (argc != 2) {
        std::fprintf(stderr, "usage: charm_previews OUTPUT_FOLDER\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const std::filesystem::path folder = argv[1];
    // Missing parent folders are created too, and a folder that already exists is accepted.
    std::filesystem::create_directories(folder);
    // The side, the inset and the file names all come from CharmThumbnail, so a change there
    // changes what is written here.
    const int side = CharmThumbnail::previewPixels;
    for (const CharmKind kind : allCases<CharmKind>()) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it must be cleared before a charm is painted over
        // it.
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            CharmView::paint(painter, *BuiltInCharms::charm(kind), QSizeF(side, side), CharmThumbnail::mountInset, false);
        }
        const std::filesystem::path file = folder / CharmThumbnail::previewFileName(kind).toStdString();
        if (!image.save(QString::fromStdString(file.string()), "PNG")) {
            std::fprintf(stderr, "charm_previews: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    // The marker comes last: a failed save returns 1 above, before this line is reached.
    std::ofstream(folder / ".complete") << "ok\n";
    return 0;
}
