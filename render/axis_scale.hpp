#pragma once
// Axis ranges with round limits and ticks at "nice" values (1, 2, 2.5 or 5 times a power
// of ten), from the span of the data an axis must show.
#include "render/renderer.hpp"

namespace render {

// The finite span of the data on one axis; empty when no point counts.
struct DataSpan {
    double min = 0, max = 0;
    bool empty = true;
    void include(double v) {
        if (empty) {
            min = max = v;
            empty = false;
        } else if (v < min) {
            min = v;
        } else if (v > max) {
            max = v;
        }
    }
};

// The scale for the span with at most max(2, maxIntervals) tick intervals and a tick step
// of at least minStep.
// Data lying in [0, 1] and spanning at least half of it (a composition) give exactly 0..1;
// other data get a little padding and limits on multiples of the tick step; an empty span
// gives 0..1 and a constant value a small range around it.
AxisScale chooseScale(const DataSpan& span, int maxIntervals, double minStep = 0);

}  // namespace render
