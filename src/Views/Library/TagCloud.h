#pragma once

#include <QLayout>
#include <QSize>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <vector>

namespace tovrel {

// Lays items out at their ideal sizes in rows, breaking a row before an item that would cross
// the width; an item wider than the width starts a line of its own and overhangs it.
class WrappingLayout : public QLayout {
public:
    static constexpr int unproposedWidth = 260;

    struct Arrangement {
        std::vector<QPoint> positions;
        QSize size;
    };
    static Arrangement arrange(int width, const std::vector<QSize>& sizes, int spacing);

    explicit WrappingLayout(int spacing, QWidget* parent = nullptr);
    ~WrappingLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QSize> sizes() const;

    std::vector<QLayoutItem*> items_;
    int gap_;
};

// A charm's tags as small capsules that wrap, each as its verbatim text.
class TagCloud : public QWidget {
    Q_OBJECT
public:
    explicit TagCloud(QWidget* parent = nullptr);
    void setTags(const QStringList& tags);
    QStringList tags() const { return tags_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    // Each capsule's colours from this widget's palette, as it is now.
    void style();

    QStringList tags_;
    WrappingLayout* layout_;
};

} // namespace tovrel
