#pragma once
// Paints a laid-out scene on any cairo surface.
#include <cairo.h>

#include "render/frame.hpp"

namespace render {

// Draws scene on cr, which covers frame.width x frame.height pixels from (0, 0).
void drawScene(cairo_t* cr, const Scene& scene, const Frame& frame);

}  // namespace render
