// contact_sheet OUT.png [--cell N] [--columns N] [--background #rrggbb] FILE.svg|FOLDER ...
// contact_sheet OUT.png [options] --catalogue CHARMS_FOLDER
// Draws every SVG given (folders are searched recursively, sorted by path) into a grid of
// cells on a rope-coloured background, each with its file name below and a thin cord line
// down the cell's centre so the attachment point can be judged. With --catalogue, the files
// are the built-in catalogue's rows in catalogue order, found in the given artwork folder.
#include "Models/Charms/CollectionCharmCatalog.h"
#include "Platform/ExecutableResourceFolder.h"
#include "Utilities/ResourceFolder.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdio>
#include <memory>

// Returns 2 when arguments or files are lacking, 1 when the sheet cannot be saved or some SVG was
// unreadable, and 0 otherwise. An unreadable SVG does not stop the sheet from being written.
int main(int argc, char** argv) {
    tovrel::ResourceFolder::setShared(std::make_shared<tovrel::ExecutableResourceFolder>());
    // Qt picks its platform while the application is constructed, so this must come first. A
    // platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(
            stderr,
            "usage: contact_sheet OUT.png [--cell N] [--columns N] [--background #rrggbb] SVG|DIR...\n");
        return 2;
    }
    const QString out = args.takeFirst();
    int cell = 160, columns = 12;
    QColor background("#3b2f2a");
    QStringList files;
    // Options and files may come in any order after the output name. An option is taken only if a
    // value follows, which keeps ++i inside the list.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--cell" && i + 1 < args.size())
            cell = std::max(32, args[++i].toInt());
        else if (args[i] == "--columns" && i + 1 < args.size())
            columns = std::max(1, args[++i].toInt());
        else if (args[i] == "--background" && i + 1 < args.size())
            background = QColor(args[++i]);
        else if (args[i] == "--catalogue" && i + 1 < args.size()) {
            // The rows are added without looking for their files, so a missing one shows up as an
            // unreadable cell.
            const QString folder = args[++i];
            for (const auto& row : tovrel::CollectionCharmCatalog::entries())
                files << folder + "/" + QString::fromStdString(row.sourceFileName);
        } else if (QFileInfo(args[i]).isDir()) {
            // QDirIterator promises no order, so each folder's files are sorted on their own. The
            // order of the arguments themselves is kept.
            QStringList found;
            QDirIterator it(args[i], {"*.svg"}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                found << it.next();
            found.sort();
            files << found;
        } else
            files << args[i];
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "contact_sheet: no SVG files\n");
        return 2;
    }
    // Fewer files than columns would leave empty cells on the right: 5 files with 12 columns make
    // a sheet 5 cells wide.
    columns = std::min(columns, int(files.size()));
    const int label = 28;
    // Rounds up, so a partly filled last row counts: 25 files in 12 columns give (25 + 11) / 12 =
    // 3 rows.
    const int rows = (int(files.size()) + columns - 1) / columns;
    QImage sheet(columns * cell, rows * (cell + label), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(background);
    QPainter painter(&sheet);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    int failures = 0;
    for (int i = 0; i < files.size(); ++i) {
        const int x = (i % columns) * cell, y = (i / columns) * (cell + label);
        painter.setPen(QPen(QColor(214, 180, 110, 150), 1.5));
        // The cord is drawn before the charm and reaches below the top of its box, at 12 % against
        // 6 % of the cell, so the charm covers it where they overlap.
        painter.drawLine(QPointF(x + cell / 2.0, y), QPointF(x + cell / 2.0, y + cell * 0.12));
        QSvgRenderer renderer(files[i]);
        const QRectF box(x + cell * 0.06, y + cell * 0.06, cell * 0.88, cell * 0.88);
        if (renderer.isValid()) {
            QRectF view = renderer.viewBoxF();
            // An empty view box would make the scale divide by zero, so the default size stands in
            // for it.
            if (view.isEmpty()) view = QRectF(QPointF(), renderer.defaultSize());
            // The smaller ratio fits the whole drawing and keeps its proportions. In a 160 pixel
            // cell the box is 140.8 wide and high, so a 100 x 200 view gets min(1.408, 0.704) and
            // is drawn 70.4 x 140.8, centred.
            const double s = std::min(box.width() / view.width(), box.height() / view.height());
            const QSizeF size(view.width() * s, view.height() * s);
            renderer.render(&painter,
                            QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size));
        } else {
            ++failures;
            painter.setPen(Qt::red);
            painter.drawText(box, Qt::AlignCenter, "unreadable");
        }
        painter.setPen(QColor(240, 232, 220));
        const QString name = QFileInfo(files[i]).completeBaseName();
        // The name may wrap, so it is shortened to twice the label's width, not once.
        painter.drawText(QRectF(x + 2, y + cell, cell - 4, label),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         painter.fontMetrics().elidedText(name, Qt::ElideRight, (cell - 4) * 2));
    }
    painter.end();
    if (!sheet.save(out)) {
        std::fprintf(stderr, "contact_sheet: cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%lld charms, %d unreadable -> %s\n", static_cast<long long>(files.size()), failures,
                qPrintable(out));
    return failures ? 1 : 0;
}
