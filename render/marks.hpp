#pragma once
// How a series' symbol and line-style numbers look (meanings: scene.hpp, docs/render.md).
#include <cairo.h>

#include "render/renderer.hpp"

namespace render {

// Whether the number draws a marker / a line at all.
bool drawsMarker(int symbol);
bool drawsLine(int lineStyle);
// Whether the series fills the area its points enclose (Series::fillOpacity above 0).
bool fills(const Series& series);
// The width a series' line is drawn with, px at 800 x 600 (Series::lineWidth, or the look's).
double lineWidthOf(const Series& series);
// Sets width, caps, joins and dashes of a series line on cr; `width` in px at 800 x 600.
// Dashes and dots keep their pattern for the look's width and stretch with a wider line,
// so that a bold dotted line still shows its dots.
void useLineStyle(cairo_t* cr, int lineStyle, double width, double scale);
// How far the largest marker reaches from its point, outline included, px at 800 x 600.
double markerReach();
// Adds the symbol's marker centred at (x, y) to the current path as its own sub-paths, so
// the markers of a whole series are painted at once by paintMarkers.
void addMarker(cairo_t* cr, int symbol, double x, double y, double scale);
// Fills or strokes (as the symbol wants) the markers on the path in the source colour.
void paintMarkers(cairo_t* cr, int symbol, double scale);

}  // namespace render
