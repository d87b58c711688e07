// The two picture formats. Both draw the same frame through cairo; the SVG also carries the
// picture's texts in <title> and <desc>, since cairo writes glyphs as outlines.
#include <cairo-svg.h>
#include <cairo.h>

#include <memory>

#include "render/font_caches.hpp"

#include "render/draw.hpp"

namespace render {
namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

void check(cairo_status_t status, const char* what) {
    if (status != CAIRO_STATUS_SUCCESS) throw Error(std::string(what) + ": " + cairo_status_to_string(status));
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t appendToBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::string xmlEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

// <title> and <desc> right after the root element's start tag: the title, then one line
// per axis label and legend entry, as the picture shows them.
void annotate(std::string& svg, const Frame& f) {
    const auto root = svg.find("<svg");
    if (root == std::string::npos) return;
    const auto end = svg.find('>', root);
    if (end == std::string::npos) return;
    std::string text;
    if (!f.title.empty()) text += "<title>" + xmlEscaped(f.title) + "</title>\n";
    std::string desc;
    for (const auto& label : f.axisLabel) {
        if (!label.empty()) desc += xmlEscaped(label) + "\n";
    }
    for (const auto& e : f.legend) desc += xmlEscaped(e.text) + "\n";
    if (!desc.empty()) text += "<desc>\n" + desc + "</desc>\n";
    svg.insert(end + 1, "\n" + text);
}

// A context on a throw-away surface, for measuring text outside a drawing.
ContextPtr measuringContext() {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
    check(cairo_surface_status(surface.get()), "measuring surface");
    ContextPtr cr(cairo_create(surface.get()));
    check(cairo_status(cr.get()), "measuring context");
    return cr;
}

}  // namespace

Layout layout(const Scene& scene, Size size) {
    releaseFontCachesAtExit();
    const ContextPtr cr = measuringContext();
    return computeFrame(cr.get(), scene, size).layout;
}

std::string toSvg(const Scene& scene, Size size) {
    checkSize(size);
    releaseFontCachesAtExit();
    std::string svg;
    Frame frame;
    {
        SurfacePtr surface(cairo_svg_surface_create_for_stream(appendToString, &svg, size.width, size.height));
        check(cairo_surface_status(surface.get()), "SVG surface");
        cairo_svg_surface_restrict_to_version(surface.get(), CAIRO_SVG_VERSION_1_1);
        cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
        ContextPtr cr(cairo_create(surface.get()));
        frame = computeFrame(cr.get(), scene, size);
        drawScene(cr.get(), scene, frame);
        check(cairo_status(cr.get()), "SVG drawing");
        cr.reset();
        cairo_surface_finish(surface.get());
        check(cairo_surface_status(surface.get()), "SVG output");
    }
    annotate(svg, frame);
    return svg;
}

std::vector<unsigned char> toPng(const Scene& scene, Size size) {
    checkSize(size);
    releaseFontCachesAtExit();
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height));
    check(cairo_surface_status(surface.get()), "image surface");
    ContextPtr cr(cairo_create(surface.get()));
    const Frame frame = computeFrame(cr.get(), scene, size);
    drawScene(cr.get(), scene, frame);
    check(cairo_status(cr.get()), "image drawing");
    cr.reset();
    std::vector<unsigned char> png;
    check(cairo_surface_write_to_png_stream(surface.get(), appendToBytes, &png), "PNG output");
    return png;
}

}  // namespace render
