#include "render/text.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/fonts.hpp"
#include "render/style.hpp"

namespace render {
namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";
constexpr unsigned char kAsciiSpace = 0x20;
constexpr unsigned char kAsciiDelete = 0x7F;

// Length of the valid UTF-8 sequence starting at s[i], or 0.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned min = 0;
    unsigned cp = 0;
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) n = 2, min = 0x80, cp = b & 0x1Fu;
    else if ((b & 0xF0) == 0xE0) n = 3, min = 0x800, cp = b & 0x0Fu;
    else if ((b & 0xF8) == 0xF0) n = 4, min = 0x10000, cp = b & 0x07u;
    else return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

void appendLatin1(std::string& out, unsigned char b) {
    out.push_back(static_cast<char>(0xC0 | (b >> 6)));
    out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
}

}  // namespace

double fontSize(TextKind kind) {
    switch (kind) {
        case TextKind::Title: return style::kTitleFontSize;
        case TextKind::Caption: return style::kCaptionFontSize;
        case TextKind::AxisLabel: return style::kAxisLabelFontSize;
        case TextKind::TickLabel: return style::kTickLabelFontSize;
        case TextKind::Legend: return style::kLegendFontSize;
        case TextKind::CornerName: return style::kCornerNameFontSize;
    }
    return style::kTickLabelFontSize;
}

bool isBold(TextKind kind) { return kind == TextKind::Title || kind == TextKind::CornerName; }

void useFont(cairo_t* cr, TextKind kind, double scale) {
    cairo_set_font_face(cr, fontFace(isBold(kind)));
    cairo_set_font_size(cr, fontSize(kind) * scale);
}

TextBox rowBox(cairo_t* cr, TextKind kind, double scale) {
    useFont(cr, kind, scale);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    return {0.0, fe.ascent, fe.descent};
}

TextBox measure(cairo_t* cr, TextKind kind, double scale, const std::string& text) {
    TextBox box = rowBox(cr, kind, scale);
    cairo_text_extents_t te;
    cairo_text_extents(cr, text.c_str(), &te);
    box.width = te.x_advance;
    return box;
}

std::string drawableText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < kAsciiSpace || b == kAsciiDelete) {
            out.push_back(' ');
            ++i;
            continue;
        }
        const std::size_t n = utf8Length(text, i);
        if (n == 0) {
            appendLatin1(out, b);
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

std::string fitted(cairo_t* cr, TextKind kind, double scale, const std::string& text, double maxWidth) {
    if (measure(cr, kind, scale, text).width <= maxWidth) return text;
    std::string cut = text;
    while (!cut.empty()) {
        // Drop one whole UTF-8 character from the end.
        std::size_t end = cut.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
        cut.erase(end);
        const std::string candidate = trimmed(cut) + kEllipsis;
        if (measure(cr, kind, scale, candidate).width <= maxWidth) return candidate;
    }
    return kEllipsis;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

namespace {

constexpr double kDegrees = 180.0;

// Bounds of the rectangle [left, left + width] x [top, top + height] turned by angle
// degrees clockwise about pivot.
Rect turnedBounds(double left, double top, double width, double height, Point pivot, double angle) {
    if (angle == 0) return {left, top, width, height};
    const double a = angle * std::numbers::pi / kDegrees;
    const double c = std::cos(a), s = std::sin(a);
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (double x : {left, left + width}) {
        for (double y : {top, top + height}) {
            const double dx = x - pivot.x, dy = y - pivot.y;
            const double tx = pivot.x + dx * c - dy * s, ty = pivot.y + dx * s + dy * c;
            x0 = std::min(x0, tx), x1 = std::max(x1, tx);
            y0 = std::min(y0, ty), y1 = std::max(y1, ty);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

PlacedText anchoredText(cairo_t* cr, TextKind kind, double scale, std::string text, Point at, TextAnchor anchor,
                        double angle) {
    const TextBox box = measure(cr, kind, scale, text);
    PlacedText t;
    t.text = std::move(text);
    t.role = kind;
    t.at = at;
    t.anchor = anchor;
    t.angle = angle;
    t.fontSize = fontSize(kind) * scale;
    t.bold = isBold(kind);
    t.width = box.width;
    t.ascent = box.ascent;
    t.descent = box.descent;
    const double shift = anchor == TextAnchor::Start ? 0.0 : anchor == TextAnchor::Middle ? box.width / 2 : box.width;
    t.box = turnedBounds(at.x - shift, at.y - box.ascent, box.width, box.height(), at, angle);
    return t;
}

PlacedText centredText(cairo_t* cr, TextKind kind, double scale, std::string text, Point centre, double angle) {
    const TextBox row = rowBox(cr, kind, scale);
    // The baseline lies (ascent - descent) / 2 below the row's middle, in the text's own frame.
    const double down = (row.ascent - row.descent) / 2;
    const double a = angle * std::numbers::pi / kDegrees;
    const Point at{centre.x - down * std::sin(a), centre.y + down * std::cos(a)};
    return anchoredText(cr, kind, scale, std::move(text), at, TextAnchor::Middle, angle);
}

void useUnhintedMetrics(cairo_t* cr) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

}  // namespace render
