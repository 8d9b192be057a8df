#include "Services/TitledWindows.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace tovrel::TitledWindows {

namespace {
// A flag on the window itself, so the list is the toolkit's own and a closed-for-good window
// leaves it with no bookkeeping of ours.
constexpr const char* titledProperty = "tovrelTitledWindow";
} // namespace

void mark(QWidget* window) {
    if (window) window->setProperty(titledProperty, true);
}

bool isMarked(const QWidget* window) { return window && window->property(titledProperty).toBool(); }

bool isAnyVisible() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* window : windows) {
        if (window->isVisible() && !window->isMinimized() && isMarked(window)) return true;
    }
    return false;
}

} // namespace tovrel::TitledWindows
