#pragma once

#include <QWidget>

namespace tovrel {

class SoftButton;

// Who made the program, with its contact actions; rows whose address the build leaves empty
// are not shown. The About page passes the version line.
class CreatorCard : public QWidget {
    Q_OBJECT
public:
    explicit CreatorCard(const QString& version, QWidget* parent = nullptr);

    SoftButton* profileButton() const { return profile_; }
    SoftButton* bugReportButton() const { return bugReport_; }
    SoftButton* suggestionButton() const { return suggestion_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void drawIcons();

    QString version_;
    SoftButton* profile_ = nullptr;
    SoftButton* bugReport_ = nullptr;
    SoftButton* suggestion_ = nullptr;
};

} // namespace tovrel
