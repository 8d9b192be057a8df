#pragma once

#include <QObject>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace tovrel {

// Until the menu-bar menu exists: a plain tray icon whose menu only quits.
class TrayPlaceholder : public QObject {
    Q_OBJECT
public:
    explicit TrayPlaceholder(QObject* parent = nullptr);
    ~TrayPlaceholder() override;

private:
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* icon_ = nullptr;
};

} // namespace tovrel
