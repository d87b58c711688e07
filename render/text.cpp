#include "render/text.hpp"

#include "render/style.hpp"

namespace render {
namespace {

double fontSize(TextKind kind) {
    switch (kind) {
        case TextKind::Title: return style::kTitleFontSize;
        case TextKind::AxisLabel: return style::kAxisLabelFontSize;
        case TextKind::TickLabel: return style::kTickLabelFontSize;
        case TextKind::Legend: return style::kLegendFontSize;
    }
    return style::kTickLabelFontSize;
}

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

void useFont(cairo_t* cr, TextKind kind, double scale) {
    cairo_select_font_face(cr, style::kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           kind == TextKind::Title ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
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

void useUnhintedMetrics(cairo_t* cr) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

}  // namespace render
