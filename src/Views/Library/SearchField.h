#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace tovrel {

class AnimatedValue;

// The Library's search box: a magnifier, a plain text field, the live result count and a clear
// button, on a rounded fill that brightens, with an accent border, while the field has focus.
class SearchField : public QWidget {
    Q_OBJECT
public:
    explicit SearchField(std::function<void(const QString&)> onEdited, QWidget* parent = nullptr);

    // Programmatic: never calls onEdited.
    void setText(const QString& text);
    QString text() const;
    void setPrompt(const QString& prompt);
    void setResultCount(std::optional<int> count);
    void focusField();
    QLineEdit* lineEdit() const { return edit_; }
    QLabel* countLabel() const { return count_; }
    QToolButton* clearButton() const { return clear_; }
    // How far the field's look is into its focused state, 0…1.
    double focusAmount() const;
    // What the field is filled with, over what lies under it.
    QColor fill() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateParts();

    std::function<void(const QString&)> onEdited_;
    QLabel* glass_;
    QLineEdit* edit_;
    QLabel* count_;
    QToolButton* clear_;
    AnimatedValue* focus_;
};

} // namespace tovrel
