/*
 * Shows a tray icon drawn in code, with a menu whose one entry quits the application. The
 * constructor does all the work, showing the icon once its menu is attached.
 */
#include "App/TrayPlaceholder.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace tovrel {

namespace {
QIcon placeholderIcon() {
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 170, 90), 1.6));
    painter.drawLine(QPointF(11, 1), QPointF(11, 11));
    painter.setBrush(QColor(210, 60, 70));
    // The disc spans y 10 to 20, so it covers the line's end at 11.
    painter.drawEllipse(QPointF(11, 15), 5, 5);
    return QIcon(pixmap);
}
} // namespace

TrayPlaceholder::TrayPlaceholder(QObject* parent) : QObject(parent), menu_(std::make_unique<QMenu>()) {
    QAction* quit = menu_->addAction(QStringLiteral("Quit"));
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit);
    icon_ = new QSystemTrayIcon(placeholderIcon(), this);
    icon_->setToolTip(QStringLiteral("Tovrel"));
    // The icon does not take ownership of the menu, so menu_ must keep it.
    icon_->setContextMenu(menu_.get());
    icon_->show();
}

TrayPlaceholder::~TrayPlaceholder() = default;

} // namespace tovrel
