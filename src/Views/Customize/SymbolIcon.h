#pragma once

#include <QIcon>
#include <functional>
#include <initializer_list>
#include <string_view>

class QPainter;

namespace tovrel {

// A system symbol of the design as a freedesktop icon of the theme, else a small icon drawn here.
QIcon symbolIcon(std::string_view symbolName, const QColor& color);

// A 16-point icon drawn at each of these device scales, antialiased, with a round 1.4-point pen in
// this colour and no brush.
QIcon drawnIcon(const QColor& color, std::initializer_list<int> scales, const std::function<void(QPainter&)>& draw);

} // namespace tovrel
