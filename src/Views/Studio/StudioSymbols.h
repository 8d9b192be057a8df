#pragma once

#include <QColor>
#include <QIcon>
#include <string_view>

namespace tovrel {

// The studio's symbols, drawn in one colour on a 16-point grid (the desktop's theme has no
// counterparts for most of them): "folder", "xmark.circle", "arrow.uturn.backward",
// "arrow.uturn.forward", "wand.and.stars", "photo.badge.plus", "arrow.left.arrow.right".
QIcon studioSymbol(std::string_view name, const QColor& color);

} // namespace tovrel
