/*
 * Fixes the format and turns off detection, which would otherwise stay on.
 */
#include "Platform/PNGReading.h"

namespace tovrel {

QImageReader& readingPNGOnly(QImageReader& reader) {
    reader.setFormat("png");
    reader.setAutoDetectImageFormat(false);
    return reader;
}

} // namespace tovrel
