#pragma once

#include "Views/Customize/StyleMotion.h"

#include <QPixmap>
#include <QWidget>

namespace tovrel {

class AnimatedValue;

// A picture of a widget as it last looked, laid over its place and faded out with one of the
// shared motions: what a view that is replaced or removed shows on its way out. It deletes
// itself when it has faded.
class FadingSnapshot : public QWidget {
    Q_OBJECT
public:
    // Nothing when `widget` is not on screen.
    static FadingSnapshot* fadeOut(QWidget* widget, StyleMotion::Kind kind);
    // Along `spring`, sinking `drift` pixels as it fades.
    static FadingSnapshot* fadeOut(QWidget* widget, const DampedSpring& spring, double drift);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FadingSnapshot(QWidget* widget, double drift, QPixmap picture);
    QPixmap picture_;
    double drift_;
    AnimatedValue* opacity_;
};

// Fades a widget in from transparent with one of the shared motions; the effect is taken off
// once the widget is opaque, so it costs nothing afterwards. Qt cannot nest opacity effects: a
// widget inside or around another effect appears at once instead.
void fadeIn(QWidget* widget, StyleMotion::Kind kind);
// Fades a widget in along `spring` while it rises `rise` pixels into its place.
void riseIn(QWidget* widget, const DampedSpring& spring, double rise);
// Ends the fades in running inside `widget` (they jump to opaque), before it takes an effect.
void settleFades(QWidget* widget);

} // namespace tovrel
