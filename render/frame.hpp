#pragma once
// Everything the drawing needs beyond the scene: the public layout plus the texts as they
// will be drawn (formatted, fitted) and the place of every legend entry.
#include <cairo.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/renderer.hpp"
#include "render/text.hpp"

namespace render {

// A point is drawn when both coordinates are finite and neither is the gap value.
inline bool isPoint(double x, double y) {
    return std::isfinite(x) && std::isfinite(y) && x != kGapValue && y != kGapValue;
}
// Points a series has: pairs beyond the shorter of its two coordinate lists are ignored.
inline std::size_t pointCount(const Series& s) { return std::min(s.x.size(), s.y.size()); }

// Data to pixel coordinates over the plot area (y grows downwards on the picture). Works on
// halves, so that even limits near the largest doubles give finite pixels.
struct Mapping {
    Rect area;
    AxisScale x, y;
    double px(double v) const { return area.x + share(v, x) * area.width; }
    double py(double v) const { return area.bottom() - share(v, y) * area.height; }
    static double share(double v, const AxisScale& s) { return (v / 2 - s.lo / 2) / (s.hi / 2 - s.lo / 2); }
};

struct LegendEntry {
    const Series* series = nullptr;  // into the scene the frame was computed for
    std::string text;
    double x = 0, y = 0;  // left end of the sample, middle of the row
};

struct Frame {
    Layout layout;
    double scale = 1.0;
    int width = 0, height = 0;
    std::string title;                   // drawable, when the block is shown
    std::string axisLabel[2];            // drawable; empty when not shown
    std::vector<LegendEntry> legend;
    Mapping mapping() const { return {layout.plotArea, layout.scales[0], layout.scales[1]}; }
};

// The frame of scene at this size; cr is used only to measure text.
Frame computeFrame(cairo_t* cr, const Scene& scene, Size size);

// Throws Error when size is out of kMinSide..kMaxSide.
void checkSize(Size size);

}  // namespace render
