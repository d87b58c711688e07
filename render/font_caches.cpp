#include "render/font_caches.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>

#include "render/fonts.hpp"

namespace render {
namespace {

void releaseFontCaches() {
    releaseFonts();
    cairo_debug_reset_static_data();  // drops cairo's font faces, which hold fontconfig's patterns and FreeType's faces
    releaseFontLibrary();
    FcFini();
}

}  // namespace

void releaseFontCachesAtExit() {
    // Registered after the sanitizer's own exit handler, so it runs before the leak check.
    static const bool registered = std::atexit(releaseFontCaches) == 0;
    (void)registered;
}

}  // namespace render
#else
namespace render {
void releaseFontCachesAtExit() {}
}  // namespace render
#endif
