#pragma once
// How a series' symbol and line-style numbers look (meanings: scene.hpp, docs/render.md).
#include <cairo.h>

#include "render/renderer.hpp"

namespace render {

// Whether the number draws a marker / a line at all.
bool drawsMarker(int symbol);
bool drawsLine(int lineStyle);
// Sets width, caps, joins and dashes of a series line on cr.
void useLineStyle(cairo_t* cr, int lineStyle, double scale);
// Adds the symbol's marker centred at (x, y) to the current path as its own sub-paths, so
// the markers of a whole series are painted at once by paintMarkers.
void addMarker(cairo_t* cr, int symbol, double x, double y, double scale);
// Fills or strokes (as the symbol wants) the markers on the path in the source colour.
void paintMarkers(cairo_t* cr, int symbol, double scale);

}  // namespace render
