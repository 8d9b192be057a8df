#pragma once

#include <QWidget>
#include <functional>

class QAbstractButton;

namespace tovrel {

// What's New: the highlights of the release whose notes are built in, in a fixed 520 by 600 view
// with a close button (Escape), and an appeal with a support button when support is offered.
class ReleaseNotesSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 520;
    static constexpr int height = 600;

    // `onClose` none: closing closes the window holding the sheet. `onSupport` none: no appeal.
    explicit ReleaseNotesSheet(std::function<void()> onClose = nullptr,
                               std::function<void(QWidget* opener)> onSupport = nullptr, QWidget* parent = nullptr);

    QAbstractButton* closeButton() const { return close_; }
    QAbstractButton* supportButton() const { return support_; }

    // Presents the sheet over `opener` in a window-modal dialog that Escape and the close button
    // dismiss; it deletes itself when closed.
    static QWidget* present(QWidget* opener, std::function<void(QWidget* opener)> onSupport);

private:
    void dismiss();

    std::function<void()> onClose_;
    QAbstractButton* close_ = nullptr;
    QAbstractButton* support_ = nullptr;
};

} // namespace tovrel
