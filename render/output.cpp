// The three picture formats. Each draws the same frame, computed once on a measuring
// context, so their layouts agree to the last text: PNG and PDF draw the texts with cairo,
// the SVG writes them as <text> elements over cairo's drawing of the shapes.
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "render/draw.hpp"
#include "render/font_caches.hpp"
#include "render/image_memory.hpp"
#include "render/png_encoding.hpp"
#include "render/svg_text.hpp"

namespace render {
namespace {

// A PDF point is 1/72 inch, so this factor gives the page the physical size that the picture has
// at kScreenDpi.
constexpr double kPointsPerPx = 72.0 / kScreenDpi;
constexpr const char* kCreator = "Dovrane";

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// Cairo keeps the first error in the object and ignores later drawing calls on it, so one check
// after a whole drawing is enough to notice a failure anywhere in it.
void check(cairo_status_t status, const char* what) {
    if (status != CAIRO_STATUS_SUCCESS) throw Error(std::string(what) + ": " + cairo_status_to_string(status));
}

// Cairo's stream callback: closure is the std::string that receives the file, in as many pieces as
// cairo cares to write. That string has to outlive the surface.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A context on a throw-away surface, for measuring text outside a drawing.
ContextPtr measuringContext() {
    // One pixel is enough, as nothing is drawn. The context holds its own reference to the
    // surface, so it stays usable after this pointer is released on return.
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
    check(cairo_surface_status(surface.get()), "measuring surface");
    ContextPtr cr(cairo_create(surface.get()));
    check(cairo_status(cr.get()), "measuring context");
    return cr;
}

Frame frameOf(const Scene& scene, Size size) {
    checkSize(size);
    releaseFontCachesAtExit();
    const ContextPtr cr = measuringContext();
    return computeFrame(cr.get(), scene, size);
}

// Pixels of the PNG along a side of `side` px at dpi.
int pngPixels(int side, double dpi) { return static_cast<int>(std::lround(side * dpi / kScreenDpi)); }

void checkDpi(double dpi, Size size) {  // size already checked
    // Written as a negated range test so that NaN is refused as well.
    if (!(dpi >= kMinDpi && dpi <= kMaxDpi)) {
        std::ostringstream given;  // as typed: "-1", "nan", "0.5"
        given << dpi;
        throw Error("resolution " + given.str() + " dpi outside " + std::to_string(static_cast<int>(kMinDpi)) +
                    ".." + std::to_string(static_cast<int>(kMaxDpi)) + " dpi");
    }
    // A resolution within the range can still make too large a picture: a side of 800 px at twice
    // kScreenDpi is 1600 pixels. Rounding comes after the range test, so it never sees NaN.
    const int w = pngPixels(size.width, dpi), h = pngPixels(size.height, dpi);
    if (w > kMaxSide || h > kMaxSide) {
        throw Error("picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels at " +
                    std::to_string(static_cast<int>(std::lround(dpi))) + " dpi: more than " +
                    std::to_string(kMaxSide) + " pixels on a side");
    }
}

}  // namespace

Layout layout(const Scene& scene, Size size) { return frameOf(scene, size).layout; }

Point toPicture(const Layout& layout, double x, double y) {
    // Rebuilds the mapping from the layout alone, without the scene; whether a triangle is present
    // selects the arrangement.
    const Mapping m{layout.plotArea, layout.scales[0], layout.scales[1], layout.triangle.has_value()};
    return m.at(x, y);
}

void checkOptions(const PictureOptions& options) {
    // The size comes first because checkDpi multiplies it and takes it as valid.
    checkSize(options.size);
    checkDpi(options.dpi, options.size);
}

std::vector<unsigned char> toPng(const Scene& scene, const PictureOptions& options) {
    checkOptions(options);
    // Computed for the size in px, without the resolution, so a higher dpi enlarges the same
    // layout instead of rearranging it.
    const Frame frame = frameOf(scene, options.size);
    // A small side at a low resolution could round to 0 pixels; at least one is kept.
    const int width = std::max(1, pngPixels(options.size.width, options.dpi));
    const int height = std::max(1, pngPixels(options.size.height, options.dpi));
    SurfacePtr surface(createImageSurface(width, height));
    {
        ContextPtr cr(cairo_create(surface.get()));
        // From here on the drawing code works in layout px: at twice kScreenDpi each of them
        // covers 2 x 2 pixels.
        const double k = options.dpi / kScreenDpi;
        cairo_scale(cr.get(), k, k);
        drawScene(cr.get(), scene, frame, options.look);
        check(cairo_status(cr.get()), "image drawing");
    }
    return encodePng(surface.get(), options.dpi);
}

std::string toSvg(const Scene& scene, const PictureOptions& options) {
    const Frame frame = frameOf(scene, options.size);
    // Declared outside the block, so that it outlives the surface writing into it.
    std::string svg;
    {
        SurfacePtr surface(cairo_svg_surface_create_for_stream(appendToString, &svg, options.size.width,
                                                               options.size.height));
        check(cairo_surface_status(surface.get()), "SVG surface");
        cairo_svg_surface_restrict_to_version(surface.get(), CAIRO_SVG_VERSION_1_1);
        // The surface's width and height are given in px, so the document's unit has to match.
        cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
        ContextPtr cr(cairo_create(surface.get()));
        drawShapes(cr.get(), scene, frame, options.look);
        check(cairo_status(cr.get()), "SVG drawing");
        // The order matters: the context is dropped, finishing writes the rest of the document
        // into svg, and only then does the status tell whether the output succeeded.
        cr.reset();
        cairo_surface_finish(surface.get());
        check(cairo_surface_status(surface.get()), "SVG output");
    }
    // Both steps edit the complete document, so they must follow cairo_surface_finish.
    numberSurfacesFromOne(svg);
    addTexts(svg, frame);
    return svg;
}

std::string toPdf(const Scene& scene, const PictureOptions& options) {
    const Frame frame = frameOf(scene, options.size);
    std::string pdf;
    {
        // The page size is in points, unlike the SVG's; the cairo_scale below lets drawScene go on
        // working in px.
        SurfacePtr surface(cairo_pdf_surface_create_for_stream(appendToString, &pdf, options.size.width * kPointsPerPx,
                                                               options.size.height * kPointsPerPx));
        check(cairo_surface_status(surface.get()), "PDF surface");
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, kCreator);
        // The title is taken from the placed texts, so a layout without one leaves the document's
        // title unset.
        for (const PlacedText& t : frame.layout.texts) {
            if (t.role == TextRole::Title) cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, t.text.c_str());
        }
        ContextPtr cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), kPointsPerPx, kPointsPerPx);
        drawScene(cr.get(), scene, frame, options.look);
        check(cairo_status(cr.get()), "PDF drawing");
        // As in toSvg, pdf is complete only once the surface is finished, and errors in that last
        // writing show up only in the check after it.
        cr.reset();
        cairo_surface_finish(surface.get());
        check(cairo_surface_status(surface.get()), "PDF output");
    }
    return pdf;
}

// The short forms leave resolution and look at what PictureOptions sets for a given size.
std::vector<unsigned char> toPng(const Scene& scene, Size size) { return toPng(scene, PictureOptions(size)); }
std::string toSvg(const Scene& scene, Size size) { return toSvg(scene, PictureOptions(size)); }

}  // namespace render
