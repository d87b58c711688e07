#pragma once
// The two faces of the look's one font family, regular and bold, read once per process
// straight from the font files with FreeType: asking fontconfig to find them costs more
// than drawing a whole diagram (its configuration is parsed on first use), and the files
// are always the same ones. Where the files are not at a known place, the faces come from
// cairo's toy font API, which asks fontconfig for the family by name.
#include <cairo.h>

namespace render {

// The face for text of that weight; owned by the process, valid until releaseFonts().
// Thread-safe.
cairo_font_face_t* fontFace(bool bold);

// For a leak check at exit, when no cairo object uses the faces any more: releaseFonts drops
// the faces (cairo's caches may keep them until cairo_debug_reset_static_data), and
// releaseFontLibrary then FreeType itself.
void releaseFonts();
void releaseFontLibrary();

}  // namespace render
