#pragma once

#include <QWidget>

namespace tovrel {

class SoftButton;

// Who made the program, with its contact actions; rows whose address the build leaves empty
// are not shown. The About page passes the version line.
class CreatorCard : public QWidget {
    Q_OBJECT
public:
    // The profile network's name, on this card's profile row and the follow prompt's button.
    static constexpr const char* profileLabel = "Instagram";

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
