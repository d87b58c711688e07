#pragma once
// Pieces of the layout shared by the x-y and the equilateral arrangement.
#include <cairo.h>

#include <string>
#include <vector>

#include "render/axis_scale.hpp"
#include "render/frame.hpp"

namespace render {

// Where the legend goes: nowhere, right of the plot area, below the axis label, or into a
// free corner of the plot area.
enum class LegendPlace { None, Right, Below, Inside };

struct LegendShape {
    double width = 0, height = 0;
    std::vector<LegendEntry> entries;  // positions relative to the box's top-left corner
};

// Whether the axis' label is shown, and its text with the unit ("Temperature (°C)").
bool showsAxisLabel(const Axis& a);
std::string axisText(const Axis& a);

// The finite span of the drawn points of the visible series on one axis.
DataSpan spanOf(const Scene& scene, int axis);

// The scale with the most ticks, at least minSpacing px apart over length px, whose labels
// in format can be told apart; with checkCrowding, also whose widest label leaves gap px
// to its neighbours.
AxisScale fittedScale(cairo_t* cr, double s, const DataSpan& span, const std::string& format, double length,
                      double minSpacing, bool checkCrowding);

// The equilateral arrangement: the triangle in the room that the title and the legend
// leave (top and bottom edges, legend at its place), its scales, the triangle's corners and
// every text of the triangle (tick labels, side labels, corner names) into f.layout.
void arrangeTriangle(cairo_t* cr, const Scene& scene, Frame& f, const LegendShape& legend, LegendPlace place,
                     double top);

// Adds the texts of a side label fitted to length px, centred on centre and turned by
// angle degrees; nothing when text is empty.
void addFittedLabel(cairo_t* cr, std::vector<PlacedText>& texts, TextKind kind, double s, const std::string& text,
                    double length, Point centre, double angle);

// The bounding rectangle of a and b.
Rect united(const Rect& a, const Rect& b);

}  // namespace render
