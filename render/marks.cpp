/*
 * Turns a series' symbol and line-style numbers into cairo paths and stroke settings. Lengths come
 * from the style constants, in px of the reference picture, and are multiplied by the caller's
 * scale. Markers are painted in two steps: addMarker collects the sub-paths of many points on one
 * path, then paintMarkers fills or strokes them together, so both calls need the same symbol and
 * scale.
 */
#include "render/marks.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/style.hpp"

namespace render {
namespace {

constexpr double kSquareShare = 0.85;    // half-side of a square marker, as a share of the radius
constexpr double kTriangleShare = 1.2;   // circumradius of a triangle marker, as a share of the radius
constexpr double kDiamondShare = 1.25;   // half-diagonal of a diamond marker, as a share of the radius
constexpr double kCrossShare = 0.8;      // half-arm of a cross, as a share of the radius
constexpr double kDotLength = 0.0;       // a dash of no length: round caps make it a dot

// Relies on the filled symbols having consecutive numbers from circle to diamond; paintMarkers
// strokes whatever lies outside that range.
bool filledMarker(int symbol) { return symbol >= kSymbolCircle && symbol <= kSymbolDiamond; }

}  // namespace

bool drawsMarker(int symbol) { return symbol >= kSymbolCircle && symbol <= kSymbolOpenSquare; }

bool drawsLine(int lineStyle) { return lineStyle != kLineNone; }

bool fills(const Series& series) { return series.fillOpacity > 0.0; }

double lineWidthOf(const Series& series) {
    const std::optional<double>& w = series.lineWidth;
    // A missing, zero or negative width means the look's own; infinity passes this test and is
    // capped below.
    if (!w || !(*w > 0.0)) return style::kSeriesLineWidth;  // also NaN
    return std::min(*w, kMaxLineWidth);
}

double markerReach() {
    // The corner of a square lies sqrt(2) half-sides out, 0.85 * 1.414 = 1.20 radii, so the
    // diamond's 1.25 decides. Half the stroke is added because a stroke straddles its outline.
    const double largestShare = std::max({1.0, kSquareShare * std::numbers::sqrt2, kTriangleShare, kDiamondShare});
    return style::kMarkerRadius * largestShare + style::kMarkerStrokeWidth / 2;
}

void useLineStyle(cairo_t* cr, int lineStyle, double width, double scale) {
    cairo_set_line_width(cr, width * scale);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Follows the setting of the line width, which must not be stretched as well. A line twice the
    // look's width doubles dashes and gaps; a thinner one keeps them, since the factor never drops
    // below 1.
    scale *= std::max(1.0, width / style::kSeriesLineWidth);  // the pattern's lengths from here on
    switch (lineStyle) {
        case kLineDashed: {
            const double dash[] = {style::kDashOn * scale, style::kDashOff * scale};
            // Round caps would lengthen each dash by half the line width at both ends and eat into
            // the gaps.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_set_dash(cr, dash, 2, 0);
            break;
        }
        case kLineDotted: {
            const double dash[] = {kDotLength, style::kDotOff * scale};
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_dash(cr, dash, 2, 0);
            break;
        }
        case kLineDashDot: {
            const double dash[] = {style::kDashOn * scale, style::kDashDotOff * scale, kDotLength,
                                   style::kDashDotOff * scale};
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_dash(cr, dash, 4, 0);
            break;
        }
        // Solid, also for unknown numbers; the dash is cleared because cr may still carry the
        // pattern of an earlier line.
        default:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_dash(cr, nullptr, 0, 0);
            break;
    }
}

void addMarker(cairo_t* cr, int symbol, double x, double y, double scale) {
    const double r = style::kMarkerRadius * scale;
    // Without a new sub-path cairo_arc would draw a line from the previous marker to the start of
    // the circle.
    cairo_new_sub_path(cr);
    switch (symbol) {
        case kSymbolCircle:
        case kSymbolOpenCircle:
            cairo_arc(cr, x, y, r, 0, 2 * std::numbers::pi);
            cairo_close_path(cr);
            break;
        case kSymbolSquare:
        case kSymbolOpenSquare:
            cairo_rectangle(cr, x - r * kSquareShare, y - r * kSquareShare, 2 * r * kSquareShare, 2 * r * kSquareShare);
            break;
        case kSymbolTriangle: {
            const double R = r * kTriangleShare;
            const double third = 2 * std::numbers::pi / 3;
            for (int k = 0; k < 3; ++k) {
                // Corners at -90, 30 and 150 degrees; y grows downwards, so the first one points
                // up.
                const double a = -std::numbers::pi / 2 + k * third;
                if (k == 0) cairo_move_to(cr, x + R * std::cos(a), y + R * std::sin(a));
                else cairo_line_to(cr, x + R * std::cos(a), y + R * std::sin(a));
            }
            cairo_close_path(cr);
            break;
        }
        case kSymbolDiamond: {
            const double d = r * kDiamondShare;
            cairo_move_to(cr, x, y - d);
            cairo_line_to(cr, x + d, y);
            cairo_line_to(cr, x, y + d);
            cairo_line_to(cr, x - d, y);
            cairo_close_path(cr);
            break;
        }
        case kSymbolPlus:
            cairo_move_to(cr, x - r, y);
            cairo_line_to(cr, x + r, y);
            cairo_move_to(cr, x, y - r);
            cairo_line_to(cr, x, y + r);
            break;
        case kSymbolCross: {
            const double c = r * kCrossShare;
            cairo_move_to(cr, x - c, y - c);
            cairo_line_to(cr, x + c, y + c);
            cairo_move_to(cr, x - c, y + c);
            cairo_line_to(cr, x + c, y - c);
            break;
        }
        default:
            break;
    }
}

void paintMarkers(cairo_t* cr, int symbol, double scale) {
    if (filledMarker(symbol)) {
        cairo_fill(cr);
        return;
    }
    // Keeps the caller's line settings intact, while the outline itself must not inherit a series'
    // dashes. The path is not part of the saved state; cairo_stroke clears it, as cairo_fill does
    // above.
    cairo_save(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_line_width(cr, style::kMarkerStrokeWidth * scale);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace render
