#pragma once

#include "Utilities/ChangeSignal.h"

#include "Views/Library/SidewaysScrollArea.h"

#include <vector>

class QHBoxLayout;
class QPushButton;

namespace tovrel {

class CharmLibraryViewModel;

// The row of filter chips: All, Favorites, Recent, the categories, Imported (while the user has
// charms), a divider, then the seventeen collections with their member counts.
class CharmFilterChips : public SidewaysScrollArea {
    Q_OBJECT
public:
    explicit CharmFilterChips(CharmLibraryViewModel& model, QWidget* parent = nullptr);

    // The chips' texts in order, as shown (title, then the badge when it is 1 or more).
    QStringList chipTexts() const;
    QPushButton* chip(const QString& title) const;
    void rebuild();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One tab stop for the whole row: only this chip takes Tab; the arrows move it.
    void rove(int index, bool focus);

    CharmLibraryViewModel& model_;
    QWidget* row_;
    QHBoxLayout* layout_;
    std::vector<QPushButton*> chips_;
    std::vector<ChangeSignal::Subscription> subscriptions_;
};

} // namespace tovrel
