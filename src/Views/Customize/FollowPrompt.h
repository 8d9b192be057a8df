#pragma once

#include "Services/FollowPromptPresenter.h"

#include <QPainterPath>
#include <QWidget>
#include <functional>

namespace tovrel {

// Three small twinkling stars in the accent colour.
class CharmMark : public QWidget {
    Q_OBJECT
public:
    explicit CharmMark(double points = 24, QWidget* parent = nullptr);
    // One four-pointed twinkle of `radius` about `centre`.
    static QPainterPath sparkle(QPointF centre, double radius);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The follow prompt's content: the star mark, "Enjoying Tovrel?", the maker's credit, the
// appeal, and support, follow and "Continue". Rows the build has no value for are left out.
class FollowPrompt : public QWidget {
    Q_OBJECT
public:
    // `onSupport` none: no support button and no appeal.
    FollowPrompt(std::function<void(FollowPromptAnswer)> onAnswer, std::function<void(QWidget* opener)> onSupport,
                 QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void(FollowPromptAnswer)> onAnswer_;
};

} // namespace tovrel
