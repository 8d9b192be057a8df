#pragma once

#include <vector>

namespace tovrel {

// The introduction web's one fixed pattern, generated once from a seeded generator.
namespace WebPattern {

// A radial thread from the hub to the ceiling.
struct Strand {
    double across; // end on the ceiling, in units of the web's spread (−1.05 … 1.05)
    double bow;    // curvature, fraction of the thread's length
    double width;  // relative line width
    double knotX;  // inner end's offset from the hub, points
    double knotY;

    friend bool operator==(const Strand&, const Strand&) = default;
};

// A thread leaving a strand part-way and running to the ceiling.
struct Branch {
    int strand;    // index into the strands
    double from;   // parameter on that strand (0 hub … 1 ceiling)
    double across; // end on the ceiling, units of the spread
    double bow;
    double width;

    friend bool operator==(const Branch&, const Branch&) = default;
};

// A sagging cross thread between two strands.
struct Link {
    int from;    // strand index
    double fromT; // parameter on that strand
    int to;      // strand index
    double toT;
    double sag;  // droop, fraction of the thread's length
    double width;

    friend bool operator==(const Link&, const Link&) = default;
};

const std::vector<Strand>& strands();   // 11 rows
const std::vector<Branch>& branches();  // 3 rows
const std::vector<Link>& links();       // 35 rows

} // namespace WebPattern

} // namespace tovrel
