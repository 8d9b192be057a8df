#pragma once

#include <QIcon>
#include <string_view>

namespace tovrel {

// A system symbol of the design as a freedesktop icon of the theme, else a small icon drawn here.
QIcon symbolIcon(std::string_view symbolName, const QColor& color);

} // namespace tovrel
