#pragma once

#include <QString>
#include <QWidget>
#include <memory>

namespace tovrel {

// The small floating panels (the welcome, the follow prompt): a decorated top-level window with
// the window manager's title bar and close button, no minimise button, kept above other windows,
// of the fixed size its content asks, kept when closed; titled (TitledWindows).
namespace PanelWindow {

std::unique_ptr<QWidget> make(const QString& title, const QString& role, QWidget* content);
// Shows it (centred on the pointer's screen when it opens), raises and activates it.
void present(QWidget* window);

} // namespace PanelWindow

} // namespace tovrel
