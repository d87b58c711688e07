#pragma once
// Text through cairo's toy font API in the one font family of the look. Metrics come from
// font-wide extents, so every row of a kind has the same height whatever its letters.
#include <cairo.h>

#include <string>

#include "render/renderer.hpp"

namespace render {

// The kinds of text are the roles a placed text has.
using TextKind = TextRole;

// Font size (px at 800 x 600) and weight of a kind.
double fontSize(TextKind kind);
bool isBold(TextKind kind);

struct TextBox {
    double width = 0, ascent = 0, descent = 0;
    double height() const { return ascent + descent; }
};

// Selects the kind's face and size (scaled) on cr.
void useFont(cairo_t* cr, TextKind kind, double scale);
// The box of text in the kind's font; text must be what drawableText returned.
TextBox measure(cairo_t* cr, TextKind kind, double scale, const std::string& text);
// The font's row box (width 0): for layouts that must not depend on the letters.
TextBox rowBox(cairo_t* cr, TextKind kind, double scale);

// Text that cairo accepts: bytes that are not valid UTF-8 are read as Latin-1 (hosts on
// other platforms hand over such texts), control characters become blanks.
std::string drawableText(const std::string& text);
// Text shortened at the end, with an ellipsis, so that it is at most maxWidth wide.
std::string fitted(cairo_t* cr, TextKind kind, double scale, const std::string& text, double maxWidth);
// Text without leading and trailing blanks (printf widths pad numbers with them).
std::string trimmed(const std::string& text);

// The kind's text with the anchor point of its baseline at `at`, turned by angle degrees
// clockwise about it.
PlacedText anchoredText(cairo_t* cr, TextKind kind, double scale, std::string text, Point at, TextAnchor anchor,
                        double angle = 0);
// The kind's text centred on `centre` (middle of its advance width and of its row box),
// turned by angle degrees clockwise about it.
PlacedText centredText(cairo_t* cr, TextKind kind, double scale, std::string text, Point centre, double angle = 0);

// Font options that make text metrics the same on every surface (no hinting).
void useUnhintedMetrics(cairo_t* cr);

}  // namespace render
