// Layout of a diagram: title block on top, legend outside the plot area (or in a free corner
// of it), axes with as many ticks as their labels leave room for, plot area in what is left.
#include <algorithm>
#include <cmath>

#include "render/axis_scale.hpp"
#include "render/frame.hpp"
#include "render/number_format.hpp"
#include "render/style.hpp"

namespace render {
namespace {

constexpr int kMaxTickRefinements = 12;
constexpr double kNextStep = 1.001;  // just above a step, so the next nice one is taken
constexpr double kMinPlotSide = 1.0;  // a picture too small for its texts still gets a plot area

enum class LegendPlace { None, Right, Below, Inside };

struct LegendShape {
    double width = 0, height = 0;
    std::vector<LegendEntry> entries;  // positions relative to the box's top-left corner
};

bool showsAxisLabel(const Axis& a) { return a.labelVisible && !trimmed(a.label).empty(); }

bool hasPoint(const Series& s) {
    const std::size_t n = pointCount(s);
    for (std::size_t i = 0; i < n; ++i) {
        if (isPoint(s.x[i], s.y[i])) return true;
    }
    return false;
}

// A legend entry stands for something drawn and says what it is.
bool inLegend(const Series& s) { return s.visible && s.legendVisible && !trimmed(s.title).empty() && hasPoint(s); }

DataSpan spanOf(const Scene& scene, int axis) {
    DataSpan span;
    for (const Series& s : scene.series) {
        if (!s.visible) continue;
        const std::size_t n = pointCount(s);
        for (std::size_t i = 0; i < n; ++i) {
            if (isPoint(s.x[i], s.y[i])) span.include(axis == 0 ? s.x[i] : s.y[i]);
        }
    }
    return span;
}

std::vector<std::string> labelsFor(const Axis& axis, const AxisScale& scale) {
    std::vector<std::string> labels;
    labels.reserve(scale.ticks.size());
    for (double t : scale.ticks) labels.push_back(drawableText(trimmed(formatNumber(axis.format, t))));
    return labels;
}

double widest(cairo_t* cr, double s, const std::vector<std::string>& labels) {
    double w = 0;
    for (const auto& l : labels) w = std::max(w, measure(cr, TextKind::TickLabel, s, l).width);
    return w;
}

// The scale with the most ticks whose labels do not crowd each other over length pixels.
// Labels that repeat (ticks finer than the format shows) also make the ticks coarser.
AxisScale scaleFitting(cairo_t* cr, double s, const DataSpan& span, const Axis& axis, double length, bool horizontal) {
    const double gap = style::kTickLabelMinGap * s;
    double minSpacing = (horizontal ? style::kMinTickSpacingX : style::kMinTickSpacingY) * s;
    if (!horizontal) minSpacing = std::max(minSpacing, rowBox(cr, TextKind::TickLabel, s).height() + gap);
    int n = std::max(1, static_cast<int>(length / minSpacing));
    double minStep = 0;
    AxisScale scale;
    for (int k = 0; k < kMaxTickRefinements; ++k) {
        scale = chooseScale(span, n, minStep);
        scale.labels = labelsFor(axis, scale);
        const auto& labels = scale.labels;
        if (labels.size() < 2) break;
        const int intervals = static_cast<int>(labels.size()) - 1;
        const bool crowded = horizontal && axis.visible && widest(cr, s, labels) + gap > length / intervals;
        const bool repeated = std::adjacent_find(labels.begin(), labels.end()) != labels.end();
        if (!crowded && !repeated) break;
        // A coarser step next time: fewer intervals for crowding, a larger step for repeats.
        if (crowded) n = std::max(1, std::min(n, intervals) - 1);
        if (repeated) minStep = (scale.ticks[1] - scale.ticks[0]) * kNextStep;
    }
    return scale;
}

LegendShape legendShape(cairo_t* cr, const Scene& scene, double s, double pictureWidth, double maxRowWidth) {
    LegendShape shape;
    const double pad = style::kLegendPad * s;
    const double sample = (style::kLegendSample + style::kLegendSampleGap) * s;
    const double rowHeight = std::max(rowBox(cr, TextKind::Legend, s).height(), 2.0 * style::kMarkerRadius * s);
    const double rowStep = rowHeight + style::kLegendRowGap * s;
    const double maxText = style::kLegendMaxTextShare * pictureWidth;
    const bool horizontal = scene.legendDirection == kLegendHorizontal;

    double x = pad, y = pad + rowHeight / 2, rowWidth = 0, widestRow = 0;
    for (const Series& series : scene.series) {
        if (!inLegend(series)) continue;
        LegendEntry e;
        e.series = &series;
        e.text = fitted(cr, TextKind::Legend, s, drawableText(trimmed(series.title)), maxText);
        const double w = sample + measure(cr, TextKind::Legend, s, e.text).width;
        if (horizontal) {
            const double column = style::kLegendColumnGap * s;
            if (rowWidth > 0 && pad + rowWidth + column + w + pad > maxRowWidth) {
                x = pad;
                y += rowStep;
                rowWidth = 0;
            }
            if (rowWidth > 0) x += column, rowWidth += column;
            e.x = x;
            e.y = y;
            x += w;
            rowWidth += w;
        } else {
            if (!shape.entries.empty()) y += rowStep;
            e.x = pad;
            e.y = y;
            rowWidth = w;
        }
        widestRow = std::max(widestRow, rowWidth);
        shape.entries.push_back(std::move(e));
    }
    if (shape.entries.empty()) return shape;
    shape.width = 2 * pad + widestRow;
    shape.height = y + rowHeight / 2 + pad;
    return shape;
}

// Whether the segment a-b has a part inside r (Liang-Barsky clipping).
bool segmentMeets(double ax, double ay, double bx, double by, const Rect& r) {
    double t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - r.x, r.right() - ax, ay - r.y, r.bottom() - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// Whether any visible series draws into box (widened by what a line or marker covers).
bool dataMeets(const Scene& scene, const Mapping& m, const Rect& box, double s) {
    const double reach = std::max(style::kSeriesLineWidth / 2, style::kMarkerRadius + style::kMarkerStrokeWidth) * s;
    const Rect wide{box.x - reach, box.y - reach, box.width + 2 * reach, box.height + 2 * reach};
    for (const Series& series : scene.series) {
        if (!series.visible) continue;
        const std::size_t n = pointCount(series);
        bool previous = false;
        double px = 0, py = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!isPoint(series.x[i], series.y[i])) {
                previous = false;
                continue;
            }
            const double x = m.px(series.x[i]), y = m.py(series.y[i]);
            if (wide.contains(x, y)) return true;
            if (previous && series.lineStyle != kLineNone && segmentMeets(px, py, x, y, wide)) return true;
            previous = true;
            px = x;
            py = y;
        }
    }
    return false;
}

Rect placed(const LegendShape& shape, double x, double y) { return {x, y, shape.width, shape.height}; }

// Plot area, scales and axis texts, with room kept for the legend where place says.
void arrange(cairo_t* cr, const Scene& scene, Frame& f, const LegendShape& legend, LegendPlace place, double top) {
    const double s = f.scale;
    const double margin = style::kOuterMargin * s;
    const double tickRoom = (style::kTickLength + style::kTickLabelGap) * s;
    const double tickHeight = rowBox(cr, TextKind::TickLabel, s).height();
    const double labelRoom = rowBox(cr, TextKind::AxisLabel, s).height() + style::kAxisLabelGap * s;
    const Axis& ax = scene.axes[0];
    const Axis& ay = scene.axes[1];

    double bottom = margin;
    if (place == LegendPlace::Below) bottom += legend.height + style::kLegendGap * s;
    if (showsAxisLabel(ax)) bottom += labelRoom;
    if (ax.visible) bottom += tickRoom + tickHeight;
    // How close the end labels of the horizontal axis may come to the picture's edges or
    // the legend; they are centred on the end ticks and reach past the plot area.
    const double leftBase = margin;
    const double rightBase =
        place == LegendPlace::Right ? margin + legend.width + style::kTickLabelMinGap * s : margin;

    Rect& area = f.layout.plotArea;
    area.y = top;
    area.height = std::max(kMinPlotSide, f.height - bottom - top);
    f.layout.scales[1] = scaleFitting(cr, s, spanOf(scene, 1), ay, area.height, false);

    double left = margin;
    if (showsAxisLabel(ay)) left += labelRoom;
    if (ay.visible) left += tickRoom + widest(cr, s, f.layout.scales[1].labels);
    double right = margin + (place == LegendPlace::Right ? legend.width + style::kLegendGap * s : 0.0);

    const DataSpan spanX = spanOf(scene, 0);
    for (int pass = 0; pass < 2; ++pass) {
        area.x = left;
        area.width = std::max(kMinPlotSide, f.width - left - right);
        f.layout.scales[0] = scaleFitting(cr, s, spanX, ax, area.width, true);
        const auto& labels = f.layout.scales[0].labels;
        if (!ax.visible || labels.empty()) break;
        const double firstHalf = measure(cr, TextKind::TickLabel, s, labels.front()).width / 2;
        const double lastHalf = measure(cr, TextKind::TickLabel, s, labels.back()).width / 2;
        const double needLeft = std::max(left, leftBase + firstHalf);
        const double needRight = std::max(right, rightBase + lastHalf);
        if (needLeft <= left && needRight <= right) break;
        left = needLeft;
        right = needRight;
    }

    // Each label runs along its side of the plot area and is shortened to fit it.
    auto label = [&](const Axis& a, double length) {
        return showsAxisLabel(a) ? fitted(cr, TextKind::AxisLabel, s, drawableText(trimmed(a.label)), length)
                                 : std::string();
    };
    f.axisLabel[0] = label(ax, area.width);
    f.axisLabel[1] = label(ay, area.height);

    f.layout.legend.reset();
    f.legend.clear();
    if (place == LegendPlace::Right) {
        f.layout.legend = placed(legend, f.width - margin - legend.width, area.y);
    } else if (place == LegendPlace::Below) {
        const double x = std::max(margin, area.x + (area.width - legend.width) / 2);
        f.layout.legend = placed(legend, x, f.height - margin - legend.height);
    }
}

void adoptLegend(Frame& f, const LegendShape& shape, const Rect& box) {
    f.layout.legend = box;
    f.legend = shape.entries;
    for (auto& e : f.legend) {
        e.x += box.x;
        e.y += box.y;
    }
}

}  // namespace

void checkSize(Size size) {
    auto ok = [](int side) { return side >= kMinSide && side <= kMaxSide; };
    if (!ok(size.width) || !ok(size.height)) {
        throw Error("picture size " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                    " outside " + std::to_string(kMinSide) + ".." + std::to_string(kMaxSide) + " pixels");
    }
}

Frame computeFrame(cairo_t* cr, const Scene& scene, Size size) {
    checkSize(size);
    useUnhintedMetrics(cr);
    Frame f;
    f.width = size.width;
    f.height = size.height;
    f.scale = std::max(style::kMinScale,
                       std::min(size.width / style::kReferenceWidth, size.height / style::kReferenceHeight));
    const double s = f.scale;
    const double margin = style::kOuterMargin * s;

    double top = margin;
    const std::string title = drawableText(trimmed(scene.title));
    if (scene.titleVisible && !title.empty()) {
        f.title = fitted(cr, TextKind::Title, s, title, f.width - 2 * (margin + style::kTitlePadX * s));
        const TextBox box = measure(cr, TextKind::Title, s, f.title);
        const double w = box.width + 2 * style::kTitlePadX * s;
        const double h = box.height() + 2 * style::kTitlePadY * s;
        f.layout.titleBlock = Rect{(f.width - w) / 2, margin, w, h};
        top = f.layout.titleBlock->bottom() + style::kTitleGap * s;
    }

    const LegendShape legend =
        scene.legendVisible ? legendShape(cr, scene, s, f.width, f.width - 2 * margin) : LegendShape{};
    if (legend.entries.empty()) {
        arrange(cr, scene, f, legend, LegendPlace::None, top);
        return f;
    }
    const LegendPlace outside = scene.legendDirection == kLegendHorizontal ? LegendPlace::Below : LegendPlace::Right;
    if (scene.legendDynamicAlignment) {
        arrange(cr, scene, f, legend, LegendPlace::None, top);
        const Rect& a = f.layout.plotArea;
        const double inset = style::kLegendGap * s / 2;
        const double l = a.x + inset, r = a.right() - inset - legend.width;
        const double t = a.y + inset, b = a.bottom() - inset - legend.height;
        const Rect corners[] = {placed(legend, r, t), placed(legend, l, t), placed(legend, r, b), placed(legend, l, b)};
        const Mapping m = f.mapping();
        if (r >= l && b >= t) {
            for (const Rect& c : corners) {
                if (!dataMeets(scene, m, c, s)) {
                    adoptLegend(f, legend, c);
                    return f;
                }
            }
        }
    }
    arrange(cr, scene, f, legend, outside, top);
    adoptLegend(f, legend, *f.layout.legend);
    return f;
}

}  // namespace render
