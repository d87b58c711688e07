#pragma once
// The memory of a PNG's image surface. A fresh surface is touched once all over (the page
// is painted white before anything is drawn), and in a short-lived process each 4 KiB page
// of it costs a page fault: about 1.5 ms for an 800 x 600 picture, as much as drawing it.
// Memory aligned to 2 MiB and marked for transparent huge pages takes one fault per 2 MiB
// where the kernel allows it (elsewhere it is ordinary memory).
#include <cairo.h>

#include <string>

namespace render {

// An RGB24 image surface of width x height pixels over such memory; the surface owns it.
// Throws Error when the memory or the surface cannot be had.
cairo_surface_t* createImageSurface(int width, int height);

}  // namespace render
