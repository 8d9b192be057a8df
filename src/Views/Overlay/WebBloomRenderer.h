#pragma once

#include "Models/WebBloom.h"

class QPainter;

namespace tovrel {

// Draws the introduction web straight into the canvas, under the cord.
namespace WebBloomRenderer {

void draw(const WebBloom& bloom, QPainter& painter);

} // namespace WebBloomRenderer

} // namespace tovrel
