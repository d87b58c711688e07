// The equilateral ternary arrangement: the largest triangle that, with its tick labels, side
// labels and corner names, fits the room the title and the legend leave, centred in it.
#include <algorithm>
#include <cmath>

#include "render/layout_parts.hpp"
#include "render/style.hpp"
#include "render/tick_labels.hpp"
#include "render/triangle.hpp"

namespace render {
namespace {

constexpr int kFitPasses = 3;         // the texts' room hardly depends on the side length: three passes settle it
constexpr double kFirstGuess = 0.75;  // of the room, for the side length of the first pass
constexpr double kMinSideLength = 1.0;

// Labels of the ticks in format, without those at the ends (the corners carry the names).
std::vector<std::string> sideLabels(const std::string& format, const AxisScale& scale) {
    auto labels = tickLabels(format, scale.ticks);
    std::vector<std::string> out = labels ? *labels : scale.labels;
    if (out.size() >= 2) {
        out.front().clear();
        out.back().clear();
    }
    return out;
}

// How far the box reaches from the point `from` along the unit direction n.
double reach(const Rect& box, Point from, Point n) {
    double most = -INFINITY;
    for (double x : {box.x, box.right()}) {
        for (double y : {box.y, box.bottom()}) most = std::max(most, (x - from.x) * n.x + (y - from.y) * n.y);
    }
    return most;
}

// Centre of a box of w x h px placed beside p in the unit direction d, gap px clear of it.
Point besides(Point p, Point d, double gap, double w, double h) {
    const double out = gap + std::fabs(d.x) * w / 2 + std::fabs(d.y) * h / 2;
    return {p.x + d.x * out, p.y + d.y * out};
}

// Every text of the triangle for its current place in m.
std::vector<PlacedText> triangleTexts(cairo_t* cr, const Scene& scene, const Frame& f, const Mapping& m,
                                      const std::array<std::vector<std::string>, triangle::kSides>& labels) {
    using namespace triangle;
    const double s = f.scale;
    const double tick = style::kTickLength * s;
    const double tickGap = style::kTickLabelGap * s;
    const double tickHeight = rowBox(cr, TextKind::TickLabel, s).height();
    const double labelHeight = rowBox(cr, TextKind::AxisLabel, s).height();
    const double nameHeight = rowBox(cr, TextKind::CornerName, s).height();
    const double sideLength = m.area.width;
    std::vector<PlacedText> texts;

    for (int k = 0; k < kSides; ++k) {
        const Side& side = kSideGeometry[static_cast<std::size_t>(k)];
        const Point middle = sidePoint(m, k, 0.5);
        double outermost = 0;  // how far this side's texts reach out along its normal
        if (sideShown(scene, k)) {
            outermost = tick * (side.outward.x * side.normal.x + side.outward.y * side.normal.y);
            const auto& ticks = f.layout.scales[0].ticks;
            const auto& own = labels[static_cast<std::size_t>(k)];
            for (std::size_t i = 0; i < ticks.size() && i < own.size(); ++i) {
                if (own[i].empty()) continue;
                const Point p = sidePoint(m, k, ticks[i]);
                const Point end{p.x + side.outward.x * tick, p.y + side.outward.y * tick};
                const double w = measure(cr, TextKind::TickLabel, s, own[i]).width;
                texts.push_back(centredText(cr, TextKind::TickLabel, s, own[i], besides(end, side.outward, tickGap, w, tickHeight)));
                outermost = std::max(outermost, reach(texts.back().box, middle, side.normal));
            }
        }
        std::string label;
        const bool extensionLabels = showsAxisLabel(scene.axes[0]) || showsAxisLabel(scene.axes[1]);
        if (k < 2 && showsAxisLabel(scene.axes[k])) label = axisText(scene.axes[k]);
        if (k == 2 && extensionLabels) label = drawableText(trimmed(scene.ternary->thirdLabel));
        const double out = outermost + style::kAxisLabelGap * s + labelHeight / 2;
        addFittedLabel(cr, texts, TextKind::AxisLabel, s, label, sideLength,
                       {middle.x + side.normal.x * out, middle.y + side.normal.y * out}, side.labelAngle);
    }

    if (frameShown(scene)) {
        const double maxName = style::kLegendMaxTextShare * f.width;
        for (int c = 0; c < kSides; ++c) {
            const std::string name = drawableText(trimmed(scene.ternary->components[static_cast<std::size_t>(c)]));
            if (name.empty()) continue;
            const std::string text = fitted(cr, TextKind::CornerName, s, name, maxName);
            const double w = measure(cr, TextKind::CornerName, s, text).width;
            const Point centre = besides(corner(m, c), kCornerDirection[static_cast<std::size_t>(c)],
                                         style::kCornerNameGap * s, w, nameHeight);
            texts.push_back(centredText(cr, TextKind::CornerName, s, text, centre));
        }
    }
    return texts;
}

}  // namespace

void arrangeTriangle(cairo_t* cr, const Scene& scene, Frame& f, const LegendShape& legend, LegendPlace place,
                     double top) {
    const double s = f.scale;
    const double margin = style::kOuterMargin * s;
    const double legendGap = style::kLegendGap * s;
    Rect room{margin, top, f.width - 2 * margin, f.height - margin - top};
    if (place == LegendPlace::Right) room.width -= legend.width + legendGap;
    if (place == LegendPlace::Below) room.height -= legend.height + legendGap;
    room.width = std::max(room.width, kMinSideLength);
    room.height = std::max(room.height, kMinSideLength);

    DataSpan whole;
    whole.include(0.0);
    whole.include(1.0);
    double a = std::max(kMinSideLength, std::min(room.width, room.height / style::kSin60) * kFirstGuess);
    Rect box{room.x, room.y, a, a * style::kSin60};
    std::vector<PlacedText> texts;
    for (int pass = 0; pass <= kFitPasses; ++pass) {
        f.layout.plotArea = box;
        const AxisScale scale = fittedScale(cr, s, whole, scene.axes[0].format, a, style::kTernaryMinTickSpacing * s, false);
        f.layout.scales[0] = f.layout.scales[1] = scale;
        const std::array<std::vector<std::string>, triangle::kSides> labels{
            sideLabels(scene.axes[0].format, scale), sideLabels(scene.axes[1].format, scale),
            sideLabels(scene.axes[0].format, scale)};
        f.layout.scales[0].labels = labels[0];
        f.layout.scales[1].labels = labels[1];
        texts = triangleTexts(cr, scene, f, f.mapping(), labels);
        if (pass == kFitPasses) break;
        Rect all = box;
        for (const PlacedText& t : texts) all = united(all, t.box);
        const double left = box.x - all.x, right = all.right() - box.right();
        const double above = box.y - all.y, below = all.bottom() - box.bottom();
        a = std::max(kMinSideLength, std::min(room.width - left - right, (room.height - above - below) / style::kSin60));
        box = {room.x + left + std::max(0.0, room.width - left - right - a) / 2,
               room.y + above + std::max(0.0, room.height - above - below - a * style::kSin60) / 2, a,
               a * style::kSin60};
    }
    const Mapping m = f.mapping();
    f.layout.triangle = std::array<Point, 3>{triangle::corner(m, 0), triangle::corner(m, 1), triangle::corner(m, 2)};
    f.layout.texts = std::move(texts);

    f.layout.legend.reset();
    f.legend.clear();
    if (place == LegendPlace::Right) {
        f.layout.legend = Rect{f.width - margin - legend.width, box.y, legend.width, legend.height};
    } else if (place == LegendPlace::Below) {
        const double x = std::max(margin, box.x + (box.width - legend.width) / 2);
        f.layout.legend = Rect{x, f.height - margin - legend.height, legend.width, legend.height};
    }
}

}  // namespace render
