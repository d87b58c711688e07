#pragma once
// Everything the drawing needs beyond the scene: the public layout (with every text placed)
// plus the place of every legend entry and how data map to the picture.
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

inline bool isEquilateral(const Scene& scene) {
    return scene.ternary && scene.ternary->form == TernaryForm::Equilateral;
}

// Data to picture coordinates (y grows downwards on the picture).
// x-y form: each axis' range over the plot area. Works on halves, so that even limits near
// the largest doubles give finite pixels.
// Equilateral form: the plot area is the triangle's bounding box, component 2 (both
// fractions 0) at its bottom-left corner, component 0 (x = 1) at the bottom-right, component
// 1 (y = 1) at the top; a composition lies at x + y/2 across and y up, in side lengths.
struct Mapping {
    Rect area;
    AxisScale x, y;
    bool equilateral = false;
    Point at(double vx, double vy) const {
        if (equilateral) return {area.x + (vx + vy / 2) * area.width, area.bottom() - vy * area.height};
        return {area.x + share(vx, x) * area.width, area.bottom() - share(vy, y) * area.height};
    }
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
    bool equilateral = false;
    std::vector<LegendEntry> legend;
    Mapping mapping() const { return {layout.plotArea, layout.scales[0], layout.scales[1], equilateral}; }
};

// The frame of scene at this size; cr is used only to measure text.
Frame computeFrame(cairo_t* cr, const Scene& scene, Size size);

// Throws Error when size is out of kMinSide..kMaxSide.
void checkSize(Size size);

// Whether the scene shows a diagram at all: a reset plot (nothing visible) does not, and
// gets none of the host's presentation either.
bool showsDiagram(const Scene& scene);

}  // namespace render
