#pragma once

#include "Utilities/ChangeSignal.h"
#include "Utilities/ISO8601.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace tovrel {

class RegistrySync;

// The small disclosure at the bottom of the About page: what the registry knows of this
// installation (masked identity, nickname, place, registration state) and a dot that is green
// while the installation is registered and up to date. Reads the registry; changes nothing.
class InstallationPanel : public QWidget {
    Q_OBJECT
public:
    explicit InstallationPanel(RegistrySync& registry, std::function<SystemTime()> now = {},
                               QWidget* parent = nullptr);
    ~InstallationPanel() override;

    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    // Reads everything shown again.
    void refresh();

    // For tests: the dot's state and the four values, in the rows' order.
    bool showsUpToDate() const { return upToDate_; }
    QString value(int row) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    RegistrySync& registry_;
    std::function<SystemTime()> now_;
    bool expanded_ = false;
    bool upToDate_ = false;
    QPushButton* toggle_ = nullptr;
    QLabel* chevron_ = nullptr;
    QWidget* dot_ = nullptr;
    QWidget* rows_ = nullptr;
    QLabel* values_[4] = {};
    ChangeSignal::Subscription subscription_;
};

} // namespace tovrel
