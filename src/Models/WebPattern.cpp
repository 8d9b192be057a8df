/*
 * Generates the web's strands, branches and links from one seeded generator and keeps them for the
 * rest of the program. Every row takes its numbers from the same running sequence, so adding,
 * removing or reordering a draw changes all that follows and gives a different web.
 */
#include "Models/WebPattern.h"

#include <algorithm>
#include <cstdint>

namespace tovrel {

namespace {

// The pattern's own linear congruential generator, in 64-bit arithmetic.
class Generator {
public:
    double next() {
        // The state stays below 2^31, so the product fits in 64 bits and the quotient stays below
        // 1.
        state_ = (state_ * 1103515245u + 12345u) % kModulus;
        return static_cast<double>(state_) / static_cast<double>(kModulus);
    }

private:
    static constexpr std::uint64_t kModulus = std::uint64_t{1} << 31;
    std::uint64_t state_ = 20260928;
};

struct Pattern {
    std::vector<WebPattern::Strand> strands;
    std::vector<WebPattern::Branch> branches;
    std::vector<WebPattern::Link> links;
};

Pattern generate() {
    Pattern p;
    Generator g;
    // Five draws per row, in this order, whether or not the row is kept.
    struct Draws {
        double r1, r2, r3, r4, r5;
    };
    auto draw = [&g] {
        Draws d{};
        d.r1 = g.next();
        d.r2 = g.next();
        d.r3 = g.next();
        d.r4 = g.next();
        d.r5 = g.next();
        return d;
    };

    for (int i = 0; i <= 10; ++i) {
        const Draws d = draw();
        // Evenly spaced bases run from -1 at i = 0 through 0 at i = 5 to 1 at i = 10, each shifted
        // by at most 0.07.
        double across = (d.r1 - 0.5) * 0.14 + (2.0 * i / 10 - 1);
        if (across > 0) across *= 0.9;
        p.strands.push_back({across, (d.r2 - 0.5) * 0.12, d.r3 + 0.6, (d.r4 - 0.5) * 3, (d.r5 - 0.5) * 2});
    }
    for (int i = 0; i < 3; ++i) {
        const Draws d = draw();
        // Gives 1 to 9, so the outermost strands, 0 and 10, carry no branch.
        const int strand = static_cast<int>(d.r1 * 9) + 1;
        const double across =
            std::clamp(p.strands[static_cast<std::size_t>(strand)].across + (d.r3 - 0.5) * 0.5, -1.05, 1.05);
        p.branches.push_back({strand, d.r2 * 0.3 + 0.35, across, (d.r4 - 0.5) * 0.1, d.r5 * 0.5 + 0.5});
    }
    for (int ring = 0; ring <= 3; ++ring) {
        for (int k = 1; k <= 10; ++k) {
            const Draws d = draw();
            // Leaves out roughly 18 in 100 links. The test follows the draw so that a skipped row
            // still uses its five numbers.
            if (d.r1 < 0.18) continue;
            // Rings centre on 0.22, 0.42, 0.62 and 0.82; each end strays by at most 0.06, so
            // neighbouring rings keep apart.
            const double o = 0.22 + 0.2 * ring;
            p.links.push_back({k - 1, o + (d.r2 - 0.5) * 0.12, k, o + (d.r3 - 0.5) * 0.12, d.r4 * 0.12 + 0.03,
                               d.r5 * 0.5 + 0.5});
        }
    }
    for (int i = 0; i < 4; ++i) {
        const Draws d = draw();
        // At most 8, which keeps h + 2 within the 11 strands; these links pass over one strand.
        const int h = static_cast<int>(d.r1 * 9);
        p.links.push_back({h, d.r2 * 0.5 + 0.3, h + 2, d.r3 * 0.5 + 0.3, d.r4 * 0.08 + 0.02, d.r5 * 0.4 + 0.4});
    }
    return p;
}

const Pattern& pattern() {
    // Built on the first call; the references handed out stay valid afterwards.
    static const Pattern value = generate();
    return value;
}

} // namespace

const std::vector<WebPattern::Strand>& WebPattern::strands() { return pattern().strands; }
const std::vector<WebPattern::Branch>& WebPattern::branches() { return pattern().branches; }
const std::vector<WebPattern::Link>& WebPattern::links() { return pattern().links; }

} // namespace tovrel
