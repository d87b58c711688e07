/*
 * Keeps one FreeType library and up to two cairo faces in a function-local static, created on
 * first request under one mutex and then handed out again. fontFace tries the font files first and
 * falls back to cairo's toy face, storing either result in the same slot. The release order
 * matters: releaseFonts comes before releaseFontLibrary, because FreeType faces belong to their
 * library.
 */
#include "render/fonts.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <filesystem>
#include <mutex>
#include <string>

#include "render/style.hpp"

namespace render {
namespace {

// Where distributions install the family's two faces (Debian's fonts-dejavu-core first).
constexpr std::array kFontFolders{"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/",
                                  "/usr/share/fonts/dejavu-sans-fonts/", "/usr/share/fonts/dejavu/"};
constexpr const char* kRegularFile = "DejaVuSans.ttf";
constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";

struct Fonts {
    std::mutex mutex;
    FT_Library library = nullptr;
    cairo_font_face_t* faces[2] = {nullptr, nullptr};  // regular, bold
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

// Cairo tells user data keys apart by address, so the content is irrelevant but the object must
// stay the same one.
const cairo_user_data_key_t kFaceKey{};

void doneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

// The face read from the first known folder that has the file, or nothing.
cairo_font_face_t* faceFromFile(Fonts& f, const char* file) {
    if (f.library == nullptr && FT_Init_FreeType(&f.library) != 0) {
        // Null marks the library as not started, so a later request for the other weight tries
        // again.
        f.library = nullptr;
        return nullptr;
    }
    for (const char* folder : kFontFolders) {
        const std::string path = std::string(folder) + file;
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) continue;
        FT_Face face = nullptr;
        if (FT_New_Face(f.library, path.c_str(), 0, &face) != 0) continue;
        cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
        // The FreeType face lives as long as the cairo face that draws with it.
        if (cairo_font_face_set_user_data(cairoFace, &kFaceKey, face, doneFace) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(cairoFace);
            // The user data was not attached, so destroying the cairo face did not run doneFace
            // and the FreeType face is released by hand.
            FT_Done_Face(face);
            continue;
        }
        return cairoFace;
    }
    return nullptr;
}

}  // namespace

cairo_font_face_t* fontFace(bool bold) {
    Fonts& f = fonts();
    const std::lock_guard lock(f.mutex);
    cairo_font_face_t*& face = f.faces[bold ? 1 : 0];
    if (face == nullptr) face = faceFromFile(f, bold ? kBoldFile : kRegularFile);
    // The toy face fills the same slot, so the folders are searched once per weight until
    // releaseFonts empties it.
    if (face == nullptr) {
        face = cairo_toy_font_face_create(style::kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                                          bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    }
    return face;
}

void releaseFonts() {
    Fonts& f = fonts();
    const std::lock_guard lock(f.mutex);
    for (cairo_font_face_t*& face : f.faces) {
        if (face != nullptr) cairo_font_face_destroy(face);
        face = nullptr;
    }
}

void releaseFontLibrary() {
    Fonts& f = fonts();
    const std::lock_guard lock(f.mutex);
    if (f.library != nullptr) FT_Done_FreeType(f.library);
    f.library = nullptr;
}

}  // namespace render
