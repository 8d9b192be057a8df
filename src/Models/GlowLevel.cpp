/*
 * Maps each glow level to its title and to the opacity and radius the renderer works with.
 */
#include "Models/GlowLevel.h"

namespace tovrel {

std::string_view title(GlowLevel level) {
    switch (level) {
    case GlowLevel::off: return "Off";
    case GlowLevel::soft: return "Soft";
    case GlowLevel::strong: return "Strong";
    }
    return "Soft";
}

std::optional<GlowStrength> strength(GlowLevel level) {
    switch (level) {
    case GlowLevel::off: return std::nullopt;
    // The spread for this level is 0.021 / 0.35 = 0.06.
    case GlowLevel::soft: return GlowStrength{0.3, 0.021};
    case GlowLevel::strong: return GlowStrength{0.72, 0.039};
    }
    return std::nullopt;
}

} // namespace tovrel
