// Drawing order: page, plot-area background, grid, filled areas, each series' line (clipped
// to the plot area), plot-area border, axes, each series' markers (clipped to the plot area
// grown by their size), title block, legend, then every text; later parts lie on earlier ones.
#include "render/draw.hpp"

#include <cmath>
#include <numbers>

#include "render/fonts.hpp"
#include "render/marks.hpp"
#include "render/style.hpp"
#include "render/triangle.hpp"

namespace render {
namespace {

constexpr Rgb kPage{1.0, 1.0, 1.0};
constexpr Rgb kInk{0.0, 0.0, 0.0};
constexpr double kDegrees = 180.0;

void useColour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }
void useGrey(cairo_t* cr, double level) { cairo_set_source_rgb(cr, level, level, level); }

// A coordinate on a pixel centre, so that thin straight lines stay sharp in a PNG.
double crisp(double v) { return std::floor(v) + 0.5; }

void moveTo(cairo_t* cr, Point p) { cairo_move_to(cr, p.x, p.y); }
void lineTo(cairo_t* cr, Point p) { cairo_line_to(cr, p.x, p.y); }

// The plot area's outline as the current path: the rectangle, or the triangle.
void plotAreaPath(cairo_t* cr, const Frame& f) {
    cairo_new_path(cr);
    if (f.layout.triangle) {
        const auto& c = *f.layout.triangle;
        moveTo(cr, c[0]);
        lineTo(cr, c[1]);
        lineTo(cr, c[2]);
        cairo_close_path(cr);
        return;
    }
    const Rect& a = f.layout.plotArea;
    cairo_rectangle(cr, a.x, a.y, a.width, a.height);
}

// Clips to the plot area with each of its sides moved `outwards` px out: the rectangle
// grown, or the triangle grown (a corner moves twice the offset out along its bisector when
// each side of a 60 degree corner moves the offset out).
void clipToPlotArea(cairo_t* cr, const Frame& f, double outwards) {
    cairo_new_path(cr);
    if (!f.layout.triangle) {
        const Rect& a = f.layout.plotArea;
        cairo_rectangle(cr, a.x - outwards, a.y - outwards, a.width + 2 * outwards, a.height + 2 * outwards);
        cairo_clip(cr);
        return;
    }
    const auto& c = *f.layout.triangle;
    const Point centre{(c[0].x + c[1].x + c[2].x) / 3, (c[0].y + c[1].y + c[2].y) / 3};
    const double grow = 2 * outwards;
    for (const Point& p : c) {
        const double dx = p.x - centre.x, dy = p.y - centre.y, d = std::hypot(dx, dy);
        lineTo(cr, {p.x + dx / d * grow, p.y + dy / d * grow});
    }
    cairo_close_path(cr);
    cairo_clip(cr);
}

// Lines are clipped to the plot area; in a triangle, grown by a line's half width, so that
// data on its sides (a pure binary edge) show whole.
void clipLines(cairo_t* cr, const Frame& f, double lineWidth) {
    clipToPlotArea(cr, f, f.layout.triangle ? lineWidth * f.scale / 2 : 0.0);
}

// Markers may reach over the plot area's edge by their own size, so that a point on an
// axis or at a corner (a pure component) shows whole; a point further out shows nothing.
void clipMarkers(cairo_t* cr, const Frame& f) { clipToPlotArea(cr, f, markerReach() * f.scale); }

void gridColour(cairo_t* cr, const Scene& scene, Look look) {
    if (look == Look::Report) {
        useGrey(cr, style::kReportGridGrey);
        return;
    }
    const Rgb bg = scene.plotAreaBackgroundVisible ? resolve(scene.plotAreaBackground) : kPage;
    const double keep = 1.0 - style::kGridDarkening;
    cairo_set_source_rgb(cr, bg.r * keep, bg.g * keep, bg.b * keep);
}

void drawGrid(cairo_t* cr, const Frame& f) {
    const Mapping m = f.mapping();
    cairo_set_line_width(cr, style::kGridWidth * f.scale);
    if (f.layout.triangle) {
        const auto& ticks = f.layout.scales[0].ticks;
        for (int k = 0; k < triangle::kSides; ++k) {
            for (double t : ticks) {
                if (t <= 0.0 || t >= 1.0) continue;  // the sides themselves
                const triangle::Segment g = triangle::gridLine(m, k, t);
                moveTo(cr, g.from);
                lineTo(cr, g.to);
            }
        }
        cairo_stroke(cr);
        return;
    }
    const Rect& a = f.layout.plotArea;
    for (double t : f.layout.scales[0].ticks) {
        const double x = crisp(m.at(t, 0).x);
        cairo_move_to(cr, x, a.y);
        cairo_line_to(cr, x, a.bottom());
    }
    for (double t : f.layout.scales[1].ticks) {
        const double y = crisp(m.at(0, t).y);
        cairo_move_to(cr, a.x, y);
        cairo_line_to(cr, a.right(), y);
    }
    cairo_stroke(cr);
}

bool drawnAt(const Series& s, std::size_t i) { return i < pointCount(s) && isPoint(s.x[i], s.y[i]); }

// The series' polygons: each run of drawn points between gaps, closed.
void fillSeries(cairo_t* cr, const Series& series, const Mapping& m) {
    const std::size_t n = pointCount(series);
    const Rgb c = resolve(series.colour);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, std::min(series.fillOpacity, 1.0));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    bool open = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!isPoint(series.x[i], series.y[i])) {
            if (open) cairo_close_path(cr);
            open = false;
            continue;
        }
        const Point p = m.at(series.x[i], series.y[i]);
        if (open) lineTo(cr, p);
        else moveTo(cr, p);
        open = true;
    }
    if (open) cairo_close_path(cr);
    cairo_fill(cr);
}

void drawSeriesLine(cairo_t* cr, const Series& series, const Mapping& m, double s) {
    const std::size_t n = pointCount(series);
    useColour(cr, resolve(series.colour));
    useLineStyle(cr, series.lineStyle, lineWidthOf(series), s);
    cairo_new_path(cr);
    bool joined = false;  // whether the previous point was drawn, so a segment leads here
    for (std::size_t i = 0; i < n; ++i) {
        if (!isPoint(series.x[i], series.y[i])) {
            joined = false;
            continue;
        }
        const Point p = m.at(series.x[i], series.y[i]);
        if (joined) lineTo(cr, p);
        else moveTo(cr, p);
        joined = true;
    }
    cairo_stroke(cr);
}

void drawSeriesMarkers(cairo_t* cr, const Series& series, const Mapping& m, double s, Look look) {
    const std::size_t n = pointCount(series);
    useColour(cr, resolve(series.colour));
    // The report look marks only the points that no segment reaches.
    const bool onlyLonePoints = look == Look::Report && drawsLine(series.lineStyle);
    cairo_new_path(cr);
    for (std::size_t i = 0; i < n; ++i) {
        if (!isPoint(series.x[i], series.y[i])) continue;
        if (onlyLonePoints && ((i > 0 && drawnAt(series, i - 1)) || drawnAt(series, i + 1))) continue;
        const Point p = m.at(series.x[i], series.y[i]);
        addMarker(cr, series.symbol, p.x, p.y, s);
    }
    paintMarkers(cr, series.symbol, s);
}

// Every filled area first, then each series' line in order: a fill never hides a curve,
// and later series lie on earlier ones.
void drawAreasAndLines(cairo_t* cr, const Scene& scene, const Frame& f) {
    const Mapping m = f.mapping();
    for (const Series& series : scene.series) {
        if (!series.visible || !fills(series)) continue;
        cairo_save(cr);
        clipLines(cr, f, 0.0);
        fillSeries(cr, series, m);
        cairo_restore(cr);
    }
    for (const Series& series : scene.series) {
        if (!series.visible || !drawsLine(series.lineStyle)) continue;
        cairo_save(cr);
        clipLines(cr, f, lineWidthOf(series));
        drawSeriesLine(cr, series, m, f.scale);
        cairo_restore(cr);
    }
}

// The markers of every series in order, over all lines and over the plot area's frame, so
// that a point on an axis or at a corner shows whole.
void drawMarkers(cairo_t* cr, const Scene& scene, const Frame& f, Look look) {
    const Mapping m = f.mapping();
    cairo_save(cr);
    clipMarkers(cr, f);
    for (const Series& series : scene.series) {
        if (series.visible && drawsMarker(series.symbol)) drawSeriesMarkers(cr, series, m, f.scale, look);
    }
    cairo_restore(cr);
}

void drawRectangularAxes(cairo_t* cr, const Scene& scene, const Frame& f) {
    const double s = f.scale;
    const Rect& a = f.layout.plotArea;
    const Mapping m = f.mapping();
    const double tick = style::kTickLength * s;
    useColour(cr, kInk);
    cairo_set_line_width(cr, style::kAxisLineWidth * s);
    if (scene.axes[0].visible) {
        cairo_move_to(cr, a.x, crisp(a.bottom()));
        cairo_line_to(cr, a.right(), crisp(a.bottom()));
        for (double t : f.layout.scales[0].ticks) {
            const double x = crisp(m.at(t, 0).x);
            cairo_move_to(cr, x, a.bottom());
            cairo_line_to(cr, x, a.bottom() + tick);
        }
    }
    if (scene.axes[1].visible) {
        cairo_move_to(cr, crisp(a.x), a.y);
        cairo_line_to(cr, crisp(a.x), a.bottom());
        for (double t : f.layout.scales[1].ticks) {
            const double y = crisp(m.at(0, t).y);
            cairo_move_to(cr, a.x, y);
            cairo_line_to(cr, a.x - tick, y);
        }
    }
    cairo_stroke(cr);
}

// Each shown side: its line and a tick at every fraction, continuing the grid line outwards.
void drawTriangleAxes(cairo_t* cr, const Scene& scene, const Frame& f) {
    const double s = f.scale;
    const Mapping m = f.mapping();
    const double tick = style::kTickLength * s;
    useColour(cr, kInk);
    cairo_set_line_width(cr, style::kAxisLineWidth * s);
    for (int k = 0; k < triangle::kSides; ++k) {
        if (!triangle::sideShown(scene, k)) continue;
        const Point d = triangle::kSideGeometry[static_cast<std::size_t>(k)].outward;
        moveTo(cr, triangle::sidePoint(m, k, 0));
        lineTo(cr, triangle::sidePoint(m, k, 1));
        for (double t : f.layout.scales[0].ticks) {
            const Point p = triangle::sidePoint(m, k, t);
            moveTo(cr, p);
            lineTo(cr, {p.x + d.x * tick, p.y + d.y * tick});
        }
    }
    cairo_stroke(cr);
}

void drawTitleBlock(cairo_t* cr, const Scene& scene, const Frame& f, Look look) {
    if (look == Look::Report || !scene.titleBackgroundVisible) return;
    const Rect& b = *f.layout.titleBlock;
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    useColour(cr, resolve(scene.titleBackground));
    cairo_fill_preserve(cr);
    useColour(cr, resolve(scene.titleBorder));
    cairo_set_line_width(cr, style::kTitleBorderWidth * f.scale);
    cairo_stroke(cr);
}

void drawLegendBox(cairo_t* cr, const Frame& f, Look look) {
    const Rect& b = *f.layout.legend;
    const double s = f.scale;
    cairo_rectangle(cr, crisp(b.x), crisp(b.y), std::round(b.width), std::round(b.height));
    useColour(cr, kPage);
    cairo_fill_preserve(cr);
    useGrey(cr, style::kLegendBorderGrey);
    cairo_set_line_width(cr, style::kLegendBorderWidth * s);
    cairo_stroke(cr);
    const double sample = style::kLegendSample * s;
    for (const LegendEntry& e : f.legend) {
        const Series& series = *e.series;
        if (fills(series)) {
            // A swatch of the area's fill, the line sample (its outline) across it.
            const Rgb c = resolve(series.colour);
            const double h = style::kLegendSwatchHeight * s;
            cairo_rectangle(cr, e.x, e.y - h / 2, sample, h);
            cairo_set_source_rgba(cr, c.r, c.g, c.b, std::min(series.fillOpacity, 1.0));
            cairo_fill(cr);
        }
        useColour(cr, resolve(series.colour));
        const bool line = drawsLine(series.lineStyle);
        if (line) {
            useLineStyle(cr, series.lineStyle, lineWidthOf(series), s);
            cairo_move_to(cr, e.x, e.y);
            cairo_line_to(cr, e.x + sample, e.y);
            cairo_stroke(cr);
        }
        if (drawsMarker(series.symbol) && !(look == Look::Report && line)) {
            cairo_new_path(cr);
            addMarker(cr, series.symbol, e.x + sample / 2, e.y, s);
            paintMarkers(cr, series.symbol, s);
        }
    }
}

}  // namespace

void paintText(cairo_t* cr, const PlacedText& t) {
    const Rgb colour = textColour(t.role);
    useColour(cr, colour);
    cairo_set_font_face(cr, fontFace(t.bold));
    cairo_set_font_size(cr, t.fontSize);
    const double shift = t.anchor == TextAnchor::Start ? 0.0 : t.anchor == TextAnchor::Middle ? t.width / 2 : t.width;
    cairo_save(cr);
    cairo_translate(cr, t.at.x, t.at.y);
    if (t.angle != 0) cairo_rotate(cr, t.angle * std::numbers::pi / kDegrees);
    cairo_move_to(cr, -shift, 0);
    cairo_show_text(cr, t.text.c_str());
    cairo_restore(cr);
}

Rgb textColour(TextRole role) {
    if (role == TextRole::Caption) return {style::kCaptionGrey, style::kCaptionGrey, style::kCaptionGrey};
    return kInk;
}

void drawShapes(cairo_t* cr, const Scene& scene, const Frame& f, Look look) {
    useUnhintedMetrics(cr);
    useColour(cr, kPage);
    cairo_paint(cr);

    if (scene.plotAreaBackgroundVisible && look == Look::Extension) {
        plotAreaPath(cr, f);
        useColour(cr, resolve(scene.plotAreaBackground));
        cairo_fill(cr);
    }
    if (scene.gridVisible) {
        gridColour(cr, scene, look);
        drawGrid(cr, f);
    }

    drawAreasAndLines(cr, scene, f);

    const bool outline = f.layout.triangle ? triangle::frameShown(scene) : scene.plotAreaBorderVisible;
    if (outline) {
        plotAreaPath(cr, f);
        useColour(cr, kInk);
        cairo_set_line_width(cr, style::kBorderWidth * f.scale);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_stroke(cr);
    }
    if (f.layout.triangle) drawTriangleAxes(cr, scene, f);
    else drawRectangularAxes(cr, scene, f);
    drawMarkers(cr, scene, f, look);
    if (f.layout.titleBlock) drawTitleBlock(cr, scene, f, look);
    if (f.layout.legend) drawLegendBox(cr, f, look);
}

void drawScene(cairo_t* cr, const Scene& scene, const Frame& f, Look look) {
    drawShapes(cr, scene, f, look);
    for (const PlacedText& t : f.layout.texts) paintText(cr, t);
}

}  // namespace render
