// Drawing order: page, plot-area background, grid, data (clipped to the plot area), plot-area
// border, axes, axis labels, title block, legend; later parts lie on earlier ones.
#include "render/draw.hpp"

#include <cmath>
#include <numbers>

#include "render/marks.hpp"
#include "render/style.hpp"

namespace render {
namespace {

constexpr Rgb kPage{1.0, 1.0, 1.0};
constexpr Rgb kInk{0.0, 0.0, 0.0};

void useColour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// A coordinate on a pixel centre, so that thin straight lines stay sharp in a PNG.
double crisp(double v) { return std::floor(v) + 0.5; }

void showText(cairo_t* cr, TextKind kind, double s, const std::string& text, double x, double baseline) {
    useFont(cr, kind, s);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
}

// Baseline that centres a row of the kind's font on y.
double centredBaseline(const TextBox& row, double y) { return y + (row.ascent - row.descent) / 2; }

void drawGrid(cairo_t* cr, const Scene& scene, const Frame& f) {
    const Rect& a = f.layout.plotArea;
    const Mapping m = f.mapping();
    const Rgb bg = scene.plotAreaBackgroundVisible ? resolve(scene.plotAreaBackground) : kPage;
    const double keep = 1.0 - style::kGridDarkening;
    cairo_set_source_rgb(cr, bg.r * keep, bg.g * keep, bg.b * keep);
    cairo_set_line_width(cr, style::kGridWidth * f.scale);
    for (double t : f.layout.scales[0].ticks) {
        const double x = crisp(m.px(t));
        cairo_move_to(cr, x, a.y);
        cairo_line_to(cr, x, a.bottom());
    }
    for (double t : f.layout.scales[1].ticks) {
        const double y = crisp(m.py(t));
        cairo_move_to(cr, a.x, y);
        cairo_line_to(cr, a.right(), y);
    }
    cairo_stroke(cr);
}

void drawSeries(cairo_t* cr, const Series& series, const Mapping& m, double s) {
    const std::size_t n = pointCount(series);
    useColour(cr, resolve(series.colour));
    if (drawsLine(series.lineStyle)) {
        useLineStyle(cr, series.lineStyle, s);
        cairo_new_path(cr);
        bool joined = false;  // whether the previous point was drawn, so a segment leads here
        for (std::size_t i = 0; i < n; ++i) {
            if (!isPoint(series.x[i], series.y[i])) {
                joined = false;
                continue;
            }
            const double x = m.px(series.x[i]), y = m.py(series.y[i]);
            if (joined) cairo_line_to(cr, x, y);
            else cairo_move_to(cr, x, y);
            joined = true;
        }
        cairo_stroke(cr);
    }
    if (drawsMarker(series.symbol)) {
        cairo_new_path(cr);
        for (std::size_t i = 0; i < n; ++i) {
            if (isPoint(series.x[i], series.y[i])) addMarker(cr, series.symbol, m.px(series.x[i]), m.py(series.y[i]), s);
        }
        paintMarkers(cr, series.symbol, s);
    }
}

void drawHorizontalAxis(cairo_t* cr, const Frame& f, bool visible) {
    const double s = f.scale;
    const Rect& a = f.layout.plotArea;
    const Mapping m = f.mapping();
    const double tick = style::kTickLength * s;
    const TextBox row = rowBox(cr, TextKind::TickLabel, s);
    double labelTop = a.bottom() + style::kAxisLabelGap * s;
    if (visible) {
        useColour(cr, kInk);
        cairo_set_line_width(cr, style::kAxisLineWidth * s);
        cairo_move_to(cr, a.x, crisp(a.bottom()));
        cairo_line_to(cr, a.right(), crisp(a.bottom()));
        for (double t : f.layout.scales[0].ticks) {
            const double x = crisp(m.px(t));
            cairo_move_to(cr, x, a.bottom());
            cairo_line_to(cr, x, a.bottom() + tick);
        }
        cairo_stroke(cr);
        const double baseline = a.bottom() + tick + style::kTickLabelGap * s + row.ascent;
        const auto& labels = f.layout.scales[0].labels;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const double w = measure(cr, TextKind::TickLabel, s, labels[i]).width;
            showText(cr, TextKind::TickLabel, s, labels[i], m.px(f.layout.scales[0].ticks[i]) - w / 2, baseline);
        }
        labelTop = baseline + row.descent + style::kAxisLabelGap * s;
    }
    if (!f.axisLabel[0].empty()) {
        useColour(cr, kInk);
        const TextBox box = measure(cr, TextKind::AxisLabel, s, f.axisLabel[0]);
        showText(cr, TextKind::AxisLabel, s, f.axisLabel[0], a.x + (a.width - box.width) / 2, labelTop + box.ascent);
    }
}

void drawVerticalAxis(cairo_t* cr, const Frame& f, bool visible) {
    const double s = f.scale;
    const Rect& a = f.layout.plotArea;
    const Mapping m = f.mapping();
    const double tick = style::kTickLength * s;
    if (visible) {
        useColour(cr, kInk);
        cairo_set_line_width(cr, style::kAxisLineWidth * s);
        cairo_move_to(cr, crisp(a.x), a.y);
        cairo_line_to(cr, crisp(a.x), a.bottom());
        for (double t : f.layout.scales[1].ticks) {
            const double y = crisp(m.py(t));
            cairo_move_to(cr, a.x, y);
            cairo_line_to(cr, a.x - tick, y);
        }
        cairo_stroke(cr);
        const TextBox row = rowBox(cr, TextKind::TickLabel, s);
        const double right = a.x - tick - style::kTickLabelGap * s;
        const auto& labels = f.layout.scales[1].labels;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const double w = measure(cr, TextKind::TickLabel, s, labels[i]).width;
            showText(cr, TextKind::TickLabel, s, labels[i], right - w,
                     centredBaseline(row, m.py(f.layout.scales[1].ticks[i])));
        }
    }
    if (!f.axisLabel[1].empty()) {
        useColour(cr, kInk);
        const TextBox box = measure(cr, TextKind::AxisLabel, s, f.axisLabel[1]);
        // Reads upwards along the left edge, centred on the plot area.
        cairo_save(cr);
        cairo_translate(cr, style::kOuterMargin * s + box.ascent, a.y + a.height / 2);
        cairo_rotate(cr, -std::numbers::pi / 2);
        showText(cr, TextKind::AxisLabel, s, f.axisLabel[1], -box.width / 2, 0);
        cairo_restore(cr);
    }
}

void drawTitle(cairo_t* cr, const Scene& scene, const Frame& f) {
    const Rect& b = *f.layout.titleBlock;
    const double s = f.scale;
    if (scene.titleBackgroundVisible) {
        cairo_rectangle(cr, b.x, b.y, b.width, b.height);
        useColour(cr, resolve(scene.titleBackground));
        cairo_fill_preserve(cr);
        useColour(cr, resolve(scene.titleBorder));
        cairo_set_line_width(cr, style::kTitleBorderWidth * s);
        cairo_stroke(cr);
    }
    useColour(cr, kInk);
    const TextBox box = measure(cr, TextKind::Title, s, f.title);
    showText(cr, TextKind::Title, s, f.title, b.x + (b.width - box.width) / 2, centredBaseline(box, b.y + b.height / 2));
}

void drawLegend(cairo_t* cr, const Frame& f) {
    const Rect& b = *f.layout.legend;
    const double s = f.scale;
    cairo_rectangle(cr, crisp(b.x), crisp(b.y), std::round(b.width), std::round(b.height));
    useColour(cr, kPage);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, style::kLegendBorderGrey, style::kLegendBorderGrey, style::kLegendBorderGrey);
    cairo_set_line_width(cr, style::kLegendBorderWidth * s);
    cairo_stroke(cr);
    const double sample = style::kLegendSample * s;
    const TextBox row = rowBox(cr, TextKind::Legend, s);
    for (const LegendEntry& e : f.legend) {
        const Series& series = *e.series;
        useColour(cr, resolve(series.colour));
        if (drawsLine(series.lineStyle)) {
            useLineStyle(cr, series.lineStyle, s);
            cairo_move_to(cr, e.x, e.y);
            cairo_line_to(cr, e.x + sample, e.y);
            cairo_stroke(cr);
        }
        if (drawsMarker(series.symbol)) {
            cairo_new_path(cr);
            addMarker(cr, series.symbol, e.x + sample / 2, e.y, s);
            paintMarkers(cr, series.symbol, s);
        }
        useColour(cr, kInk);
        showText(cr, TextKind::Legend, s, e.text, e.x + sample + style::kLegendSampleGap * s, centredBaseline(row, e.y));
    }
}

}  // namespace

void drawScene(cairo_t* cr, const Scene& scene, const Frame& f) {
    useUnhintedMetrics(cr);
    useColour(cr, kPage);
    cairo_paint(cr);

    const Rect& a = f.layout.plotArea;
    if (scene.plotAreaBackgroundVisible) {
        cairo_rectangle(cr, a.x, a.y, a.width, a.height);
        useColour(cr, resolve(scene.plotAreaBackground));
        cairo_fill(cr);
    }
    if (scene.gridVisible) drawGrid(cr, scene, f);

    cairo_save(cr);
    cairo_rectangle(cr, a.x, a.y, a.width, a.height);
    cairo_clip(cr);
    const Mapping m = f.mapping();
    for (const Series& series : scene.series) {
        if (series.visible) drawSeries(cr, series, m, f.scale);
    }
    cairo_restore(cr);

    if (scene.plotAreaBorderVisible) {
        cairo_rectangle(cr, a.x, a.y, a.width, a.height);
        useColour(cr, kInk);
        cairo_set_line_width(cr, style::kBorderWidth * f.scale);
        cairo_stroke(cr);
    }
    drawHorizontalAxis(cr, f, scene.axes[0].visible);
    drawVerticalAxis(cr, f, scene.axes[1].visible);
    if (f.layout.titleBlock) drawTitle(cr, scene, f);
    if (f.layout.legend) drawLegend(cr, f);
}

}  // namespace render
