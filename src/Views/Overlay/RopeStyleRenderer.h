#pragma once

#include "Views/Overlay/RopeCord.h"
#include "Views/Overlay/RopeStyleTransition.h"

#include <vector>

class QPainter;

namespace tovrel {

// Draws a cord in its styles: glow and shadow of the blended look, then each style layer from
// its strip or as a vector body with texture and highlight.
namespace RopeStyleRenderer {

// max(minimumWidth, charm radius × widthScale).
double width(const RopeAppearance& appearance, double charmRadius);

void drawCord(const Cord& cord, QPainter& painter, const RopeAppearance& appearance,
              const std::vector<RopeStyleLayer>& layers);

void drawGlow(const Cord& cord, QPainter& painter, const RopeAppearance& appearance);
void drawShadow(const Cord& cord, QPainter& painter, const RopeAppearance& appearance);
void drawBody(const Cord& cord, QPainter& painter, const RopeAppearance& appearance);
void drawHighlight(const Cord& cord, QPainter& painter, const RopeAppearance& appearance);

} // namespace RopeStyleRenderer

} // namespace tovrel
