#pragma once
// Paints a laid-out scene on any cairo surface.
#include <cairo.h>

#include "render/frame.hpp"

namespace render {

// Draws everything but the texts on cr, which covers frame.width x frame.height px from (0, 0).
void drawShapes(cairo_t* cr, const Scene& scene, const Frame& frame, Look look);
// Draws one placed text with cairo.
void paintText(cairo_t* cr, const PlacedText& text);
// The shapes, then every text of the frame on top.
void drawScene(cairo_t* cr, const Scene& scene, const Frame& frame, Look look);

// The colour a text of this role is drawn in.
Rgb textColour(TextRole role);

}  // namespace render
