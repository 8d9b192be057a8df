/*
 * Labels the link models and sizes the elastic model's extra canvas.
 */
#include "Models/RopePhysics.h"

namespace tovrel {

std::string_view title(RopePhysics physics) { return physics == RopePhysics::elastic ? "Elastic" : "Standard"; }

// Length 1 and fraction 0.5 give 144.9 points.
double ElasticTable::canvasAllowance(double lengthFraction, double ropeLength) {
    return ropeLength * 0.69 * lengthFraction * 420;
}

} // namespace tovrel
