#pragma once
// PNG bytes of a drawn image surface, deflated by zlib at its fastest level, in stripes on a
// few threads: a diagram is mostly flat colour, which the fastest level already packs well,
// and the encoding is most of the time a picture takes (see docs/render.md, Speed).
#include <cairo.h>

#include <vector>

namespace render {

// The surface must be a finished CAIRO_FORMAT_RGB24 image surface. dpi is recorded in the
// file (pHYs) so that programs that place images by physical size show it at the intended
// size. Throws Error when zlib fails.
std::vector<unsigned char> encodePng(cairo_surface_t* surface, double dpi);

}  // namespace render
