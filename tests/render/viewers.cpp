#include "viewers.hpp"

#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>
#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace render::testing {
namespace {

constexpr double kPxPerPoint = 96.0 / 72.0;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct ObjectDeleter {
    void operator()(void* o) const { g_object_unref(o); }
};
struct BytesDeleter {
    void operator()(GBytes* b) const { g_bytes_unref(b); }
};

std::string messageOf(GError* error) {
    std::string m = error != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    return m;
}

// A white canvas of the size, and what draw paints on it.
template <class Draw>
Picture onCanvas(Size size, Draw draw) {
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height));
    {
        std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        draw(cr.get());
    }
    return Picture(surface.get());
}

// The first page of a PDF document held in memory.
struct PdfPage {
    std::unique_ptr<GBytes, BytesDeleter> bytes;
    std::unique_ptr<PopplerDocument, ObjectDeleter> document;
    std::unique_ptr<PopplerPage, ObjectDeleter> page;
};

PdfPage firstPage(const std::string& pdf) {
    PdfPage p;
    p.bytes.reset(g_bytes_new(pdf.data(), pdf.size()));
    GError* error = nullptr;
    p.document.reset(poppler_document_new_from_bytes(p.bytes.get(), nullptr, &error));
    if (!p.document) throw std::runtime_error("poppler cannot read the PDF: " + messageOf(error));
    p.page.reset(poppler_document_get_page(p.document.get(), 0));
    if (!p.page) throw std::runtime_error("the PDF has no page");
    return p;
}

// librsvg draws text through pango, whose default font map keeps cairo fonts alive until it
// is dropped; the renderer's leak check at exit (sanitizer builds) wants none left.
void dropPangoFontMap() { pango_cairo_font_map_set_default(nullptr); }

}  // namespace

Picture rasterisedSvg(const std::string& svg, Size size) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, ObjectDeleter> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle) throw std::runtime_error("librsvg cannot read the SVG: " + messageOf(error));
    Picture picture = onCanvas(size, [&](cairo_t* cr) {
        const RsvgRectangle viewport{0, 0, static_cast<double>(size.width), static_cast<double>(size.height)};
        GError* drawError = nullptr;
        if (!rsvg_handle_render_document(handle.get(), cr, &viewport, &drawError)) {
            throw std::runtime_error("librsvg cannot draw the SVG: " + messageOf(drawError));
        }
    });
    handle.reset();
    dropPangoFontMap();
    return picture;
}

Picture rasterisedPdf(const std::string& pdf, Size size) {
    const PdfPage p = firstPage(pdf);
    return onCanvas(size, [&](cairo_t* cr) {
        cairo_scale(cr, kPxPerPoint, kPxPerPoint);
        poppler_page_render(p.page.get(), cr);
    });
}

std::string pdfText(const std::string& pdf) {
    const PdfPage p = firstPage(pdf);
    char* text = poppler_page_get_text(p.page.get());
    std::string out = text != nullptr ? text : "";
    g_free(text);
    return out;
}

std::vector<Rect> pdfWordBoxes(const std::string& pdf, const std::string& word) {
    const PdfPage p = firstPage(pdf);
    char* raw = poppler_page_get_text(p.page.get());
    const std::string text = raw != nullptr ? raw : "";
    g_free(raw);
    PopplerRectangle* boxes = nullptr;
    guint count = 0;
    std::vector<Rect> found;
    if (word.empty() || !poppler_page_get_text_layout(p.page.get(), &boxes, &count)) return found;
    const glong length = g_utf8_strlen(word.data(), static_cast<gssize>(word.size()));
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        // The layout holds one box per character of the text, not per byte.
        const glong first = g_utf8_strlen(text.data(), static_cast<gssize>(at));
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (glong i = first; i < first + length && i < static_cast<glong>(count); ++i) {
            x0 = std::min(x0, boxes[i].x1), y0 = std::min(y0, boxes[i].y1);
            x1 = std::max(x1, boxes[i].x2), y1 = std::max(y1, boxes[i].y2);
        }
        if (x1 > x0) found.push_back({x0 * kPxPerPoint, y0 * kPxPerPoint, (x1 - x0) * kPxPerPoint, (y1 - y0) * kPxPerPoint});
    }
    g_free(boxes);
    return found;
}

}  // namespace render::testing
