#pragma once

#include <QImageReader>

namespace tovrel {

// Sets `reader` to read a PNG picture of our own (the resources', the store's) with Qt's built-in
// decoder alone. Left to find the format, Qt loads every image-format plugin installed to ask each
// whether it reads the picture, and keeps them all loaded for the run: some 1.5 MB of memory for
// pictures that are always PNG.
QImageReader& readingPNGOnly(QImageReader& reader);

} // namespace tovrel
