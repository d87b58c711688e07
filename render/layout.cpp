// Layout of a diagram: title block and caption on top, legend outside the plot area (or in a
// free corner of it), axes with as many ticks as their labels leave room for, plot area in
// what is left; then every text is placed where all formats draw it.
#include <algorithm>
#include <cmath>

#include "render/layout_parts.hpp"
#include "render/marks.hpp"
#include "render/number_format.hpp"
#include "render/style.hpp"
#include "render/tick_labels.hpp"

namespace render {
namespace {

// Bounds the loop in fittedScale; when the tries run out, the last scale computed is used as it
// is.
constexpr int kMaxTickRefinements = 12;
constexpr double kNextStep = 1.001;  // just above a step, so the next nice one is taken
constexpr double kMinPlotSide = 1.0;  // a picture too small for its texts still gets a plot area
constexpr double kVerticalTextAngle = -90.0;

// Stops at the first drawable pair, so a series made up of gaps alone counts as empty.
bool hasPoint(const Series& s) {
    const std::size_t n = pointCount(s);
    for (std::size_t i = 0; i < n; ++i) {
        if (isPoint(s.x[i], s.y[i])) return true;
    }
    return false;
}

// A legend entry stands for something drawn and says what it is.
bool inLegend(const Series& s) { return s.visible && s.legendVisible && !trimmed(s.title).empty() && hasPoint(s); }

bool isRightAngledTernary(const Scene& scene) {
    return scene.ternary && scene.ternary->form == TernaryForm::RightAngled;
}

// Gives an empty string when the scene is not ternary, so callers need to test for an empty name
// and nothing else.
std::string cornerName(const Scene& scene, int corner) {
    return scene.ternary ? drawableText(trimmed(scene.ternary->components[static_cast<std::size_t>(corner)]))
                         : std::string();
}

// The fallback of fittedScale for ticks that tickLabels finds no readable labels for: the format
// is applied as it stands, even if labels repeat.
std::vector<std::string> labelsAsGiven(const std::string& format, const std::vector<double>& ticks) {
    std::vector<std::string> labels;
    labels.reserve(ticks.size());
    for (double t : ticks) labels.push_back(drawableText(trimmed(formatNumber(format, t))));
    return labels;
}

double widest(cairo_t* cr, double s, const std::vector<std::string>& labels) {
    double w = 0;
    for (const auto& l : labels) w = std::max(w, measure(cr, TextKind::TickLabel, s, l).width);
    return w;
}

// Lays the entries out relative to the legend's own top left corner; adoptLegend moves them to
// their place later. Entries point into scene.series, so the scene must outlive them. Without
// entries the shape stays empty, which callers detect by entries.empty().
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
            // A row that is still empty takes its entry whatever the width, so an entry wider than
            // the limit gets a row of its own. With pad 8, rowWidth 100, column 16 and w 90 the
            // legend would be 222 wide, so a limit of 200 starts a new row.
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
            // The first entry keeps the starting y; later ones move down a row before they are
            // placed.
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
    // y is the middle of the last row, so half a row and the padding are still to come. Two rows
    // of 20 with a step of 24 and pad 8 have middles at 18 and 42, and the height is 42 + 10 + 8 =
    // 60.
    shape.height = y + rowHeight / 2 + pad;
    return shape;
}

// Whether the segment a-b has a part inside r (Liang-Barsky clipping).
bool segmentMeets(double ax, double ay, double bx, double by, const Rect& r) {
    // t0..t1 is the part of the segment not yet cut away, as fractions of its length. From (0, 5)
    // to (10, 5) against a box spanning x 4..6 and y 0..10, the left side raises t0 to 0.4 and the
    // right side lowers t1 to 0.6, so they meet.
    double t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - r.x, r.right() - ax, ay - r.y, r.bottom() - ay};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: it never crosses it, so it is either wholly outside or not
        // limited by it. With a equal to b all four sides take this branch and the test becomes
        // whether the point is in the box.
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

// Whether point p lies inside one of the polygons a filled series draws (the runs of its
// points between gaps, closed; non-zero winding, as they are filled).
bool insideFill(const Series& series, const Mapping& m, Point p) {
    const std::size_t n = pointCount(series);
    int winding = 0;
    std::size_t start = 0;
    auto crossings = [&](std::size_t from, std::size_t to) {  // the run [from, to)
        for (std::size_t i = from; i < to; ++i) {
            const Point a = m.at(series.x[i], series.y[i]);
            // The last point of the run is joined back to its first, which closes the polygon.
            const Point b = m.at(series.x[i + 1 < to ? i + 1 : from], series.y[i + 1 < to ? i + 1 : from]);
            const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            // One end of the height test is inclusive and the other strict, so a vertex exactly
            // level with p is not counted twice. For the square (0,0), (10,0), (10,10), (0,10) and
            // p = (5,5), the edge at x = 10 has side 50 and adds 1; the edge at x = 0 runs up the
            // picture with side 50 and adds nothing, so winding is 1.
            if (a.y <= p.y && b.y > p.y && side > 0) ++winding;
            else if (a.y > p.y && b.y <= p.y && side < 0) --winding;
        }
    };
    // i runs one past the last point so that a run reaching the end of the data is closed like one
    // that ends at a gap.
    for (std::size_t i = 0; i <= n; ++i) {
        if (i < n && isPoint(series.x[i], series.y[i])) continue;
        if (i > start) crossings(start, i);
        start = i + 1;
    }
    return winding != 0;
}

// Whether any visible series draws into box (widened by what a line or marker covers).
bool dataMeets(const Scene& scene, const Mapping& m, const Rect& box, double s) {
    for (const Series& series : scene.series) {
        if (!series.visible) continue;
        // The box is widened rather than the data, so points and lines can be tested as if they
        // had no thickness.
        const double reach = std::max(lineWidthOf(series) / 2, style::kMarkerRadius + style::kMarkerStrokeWidth) * s;
        const Rect wide{box.x - reach, box.y - reach, box.width + 2 * reach, box.height + 2 * reach};
        // A filled area covers the box when the box lies inside it; otherwise its outline
        // (the segments below) meets the box.
        if (fills(series) && insideFill(series, m, {box.x + box.width / 2, box.y + box.height / 2})) return true;
        const std::size_t n = pointCount(series);
        bool previous = false;
        Point last;
        for (std::size_t i = 0; i < n; ++i) {
            if (!isPoint(series.x[i], series.y[i])) {
                // A gap breaks the line, so the next point must not be joined to the one before
                // the gap.
                previous = false;
                continue;
            }
            const Point p = m.at(series.x[i], series.y[i]);
            if (wide.contains(p.x, p.y)) return true;
            // A series with neither line nor fill has nothing between its points, so its points
            // alone are tested.
            const bool joined = series.lineStyle != kLineNone || fills(series);
            if (previous && joined && segmentMeets(last.x, last.y, p.x, p.y, wide)) return true;
            previous = true;
            last = p;
        }
        // The edge that closes each filled polygon.
        if (fills(series)) {
            std::size_t first = 0;
            for (std::size_t i = 0; i <= n; ++i) {
                if (i < n && isPoint(series.x[i], series.y[i])) continue;
                // A run of one point has no closing edge. For a run of two this repeats the
                // segment already tested, which does no harm.
                if (i > first + 1) {
                    const Point a = m.at(series.x[first], series.y[first]), b = m.at(series.x[i - 1], series.y[i - 1]);
                    if (segmentMeets(a.x, a.y, b.x, b.y, wide)) return true;
                }
                first = i + 1;
            }
        }
    }
    return false;
}

Rect placed(const LegendShape& shape, double x, double y) { return {x, y, shape.width, shape.height}; }

// Zero when there are fewer than two ticks, as there is then no step to measure. Ticks are taken
// as evenly spaced.
double tickStepOf(const AxisScale& s) { return s.ticks.size() >= 2 ? s.ticks[1] - s.ticks[0] : 0.0; }

// The spans an x-y layout shows: a right-angled ternary shows whole fractions, 0 to 1.
DataSpan shownSpan(const Scene& scene, int axis) {
    if (!isRightAngledTernary(scene)) return spanOf(scene, axis);
    DataSpan whole;
    whole.include(0.0);
    whole.include(1.0);
    return whole;
}

// Tick labels, axis labels and (right-angled ternary) corner names of an x-y layout.
void placeAxisTexts(cairo_t* cr, const Scene& scene, Frame& f, double top) {
    // Needs the final plot area and both scales, since positions come from f.mapping(). Texts are
    // appended, so the caller clears the list before a new arrangement.
    const double s = f.scale;
    const Rect& a = f.layout.plotArea;
    const Mapping m = f.mapping();
    const double tick = style::kTickLength * s;
    const double margin = style::kOuterMargin * s;
    auto& texts = f.layout.texts;

    const TextBox tickRow = rowBox(cr, TextKind::TickLabel, s);
    double labelTop = a.bottom() + style::kAxisLabelGap * s;
    if (scene.axes[0].visible) {
        const double baseline = a.bottom() + tick + style::kTickLabelGap * s + tickRow.ascent;
        const AxisScale& sx = f.layout.scales[0];
        // In the x-y form the horizontal position does not depend on the second value, so 0 stands
        // in for it; the vertical labels below do the same with the first.
        for (std::size_t i = 0; i < sx.labels.size(); ++i) {
            texts.push_back(anchoredText(cr, TextKind::TickLabel, s, sx.labels[i], {m.at(sx.ticks[i], 0).x, baseline},
                                         TextAnchor::Middle));
        }
        // The axis label moves below the tick labels; with the axis hidden it stays just under the
        // plot area.
        labelTop = baseline + tickRow.descent + style::kAxisLabelGap * s;
    }
    if (scene.axes[1].visible) {
        const double right = a.x - tick - style::kTickLabelGap * s;
        const AxisScale& sy = f.layout.scales[1];
        for (std::size_t i = 0; i < sy.labels.size(); ++i) {
            const double y = m.at(0, sy.ticks[i]).y;
            // The baseline is set so that the middle of the row lies on the tick: at y 100 with
            // ascent 9 and descent 3 it is 103, and the row covers 94 to 106.
            texts.push_back(anchoredText(cr, TextKind::TickLabel, s, sy.labels[i],
                                         {right, y + (tickRow.ascent - tickRow.descent) / 2}, TextAnchor::End));
        }
    }

    // Corner names of a right-angled ternary: components 2 and 0 under the ends of the
    // horizontal axis, on the row of its label; component 1 above the top of the vertical axis.
    const TextBox nameRow = rowBox(cr, TextKind::CornerName, s);
    const TextBox labelRow = rowBox(cr, TextKind::AxisLabel, s);
    const double rowMiddle = labelTop + std::max(nameRow.height(), labelRow.height()) / 2;
    double freeLeft = a.x, freeRight = a.right();
    const double maxName = style::kLegendMaxTextShare * f.width;
    // startsAt: the name begins at x (clear of the tick labels left of the corner) instead
    // of being centred on it.
    auto nameAt = [&](int corner, double x, double y, bool startsAt) {
        const std::string name = cornerName(scene, corner);
        if (name.empty()) return;
        const std::string text = fitted(cr, TextKind::CornerName, s, name, maxName);
        const double w = measure(cr, TextKind::CornerName, s, text).width;
        // Keeps the name between the outer margins: with width 400, margin 10 and w 60, a centre
        // wanted at 390 becomes 360. std::clamp needs its lower bound not to exceed the upper, so
        // a name must not be wider than the picture less both margins; mind this when changing
        // maxName.
        const double cx = std::clamp(startsAt ? x + w / 2 : x, margin + w / 2, f.width - margin - w / 2);
        texts.push_back(centredText(cr, TextKind::CornerName, s, text, {cx, y}));
    };
    if (isRightAngledTernary(scene) && showsDiagram(scene)) {
        // nameAt adds nothing for an empty name, so the list's size tells whether there is a box
        // to keep the axis label clear of.
        const std::size_t before = texts.size();
        nameAt(2, m.at(0, 0).x, rowMiddle, false);
        if (texts.size() > before) freeLeft = texts.back().box.right() + style::kCornerNameGap * s;
        const std::size_t middle = texts.size();
        nameAt(0, m.at(1, 0).x, rowMiddle, false);
        if (texts.size() > middle) freeRight = texts.back().box.x - style::kCornerNameGap * s;
        nameAt(1, m.at(0, 1).x, top - style::kCornerNameGap * s - nameRow.height() / 2, true);
    }

    // Each label runs along its side of the plot area, clear of the corner names, and is
    // shortened to fit.
    if (showsAxisLabel(scene.axes[0])) {
        const double centre = a.x + a.width / 2;
        // The label stays centred on the plot area, so the tighter side decides for both. With
        // centre 300, freeLeft 150 and freeRight 420 the room is 2 * 120 = 240, which covers 180
        // to 420.
        const double room = std::max(0.0, 2 * std::min(centre - freeLeft, freeRight - centre));
        addFittedLabel(cr, texts, TextKind::AxisLabel, s, axisText(scene.axes[0]), std::min(a.width, room),
                       {centre, labelTop + labelRow.height() / 2}, 0);
    }
    if (showsAxisLabel(scene.axes[1])) {
        // Reads upwards along the left edge, centred on the plot area.
        const std::string text = fitted(cr, TextKind::AxisLabel, s, axisText(scene.axes[1]), a.height);
        // Turned by -90 degrees, the ascent points left, so a baseline at margin plus ascent puts
        // the top of the letters on the margin.
        texts.push_back(anchoredText(cr, TextKind::AxisLabel, s, text, {margin + labelRow.ascent, a.y + a.height / 2},
                                     TextAnchor::Middle, kVerticalTextAngle));
    }
}

// Plot area, scales and axis texts, with room kept for the legend where place says.
void arrange(cairo_t* cr, const Scene& scene, Frame& f, const LegendShape& legend, LegendPlace place, double top) {
    // Heights are settled first because they do not depend on the widths. The vertical scale then
    // gives the widest tick label, which sets the left edge, and the horizontal scale comes last
    // because it needs the final width.
    const double s = f.scale;
    const double margin = style::kOuterMargin * s;
    const double tickRoom = (style::kTickLength + style::kTickLabelGap) * s;
    const double tickHeight = rowBox(cr, TextKind::TickLabel, s).height();
    const double labelRoom = rowBox(cr, TextKind::AxisLabel, s).height() + style::kAxisLabelGap * s;
    const double nameRoom = rowBox(cr, TextKind::CornerName, s).height() + style::kAxisLabelGap * s;
    const Axis& ax = scene.axes[0];
    const Axis& ay = scene.axes[1];
    const bool ternary = isRightAngledTernary(scene) && showsDiagram(scene);
    const bool names = ternary && (!cornerName(scene, 0).empty() || !cornerName(scene, 2).empty());
    // A right-angled ternary names component 1 above the plot area.
    if (ternary && !cornerName(scene, 1).empty()) top += rowBox(cr, TextKind::CornerName, s).height() + style::kCornerNameGap * s;

    double bottom = margin;
    if (place == LegendPlace::Below) bottom += legend.height + style::kLegendGap * s;
    // Corner names and the axis label share one row, so the larger of the two heights is reserved,
    // not their sum.
    if (showsAxisLabel(ax) || names) bottom += std::max(showsAxisLabel(ax) ? labelRoom : 0.0, names ? nameRoom : 0.0);
    if (ax.visible) bottom += tickRoom + tickHeight;
    // How close the end labels of the horizontal axis may come to the picture's edges or
    // the legend; they are centred on the end ticks and reach past the plot area.
    const double leftBase = margin;
    // The plot area itself keeps the wider kLegendGap from the legend (see right below), while an
    // end label may come as close as the gap between two tick labels.
    const double rightBase =
        place == LegendPlace::Right ? margin + legend.width + style::kTickLabelMinGap * s : margin;

    Rect& area = f.layout.plotArea;
    area.y = top;
    // The lower limit keeps the area from becoming zero or negative when the texts take up the
    // whole height.
    area.height = std::max(kMinPlotSide, f.height - bottom - top);
    const double gap = style::kTickLabelMinGap * s;
    const double minSpacingY = std::max(style::kMinTickSpacingY * s, rowBox(cr, TextKind::TickLabel, s).height() + gap);
    // Crowding by width is not checked here: these labels are stacked, and minSpacingY already
    // allows for a row's height plus the gap.
    f.layout.scales[1] = fittedScale(cr, s, shownSpan(scene, 1), ay.format, area.height, minSpacingY, false);

    double left = margin;
    if (showsAxisLabel(ay)) left += labelRoom;
    if (ay.visible) left += tickRoom + widest(cr, s, f.layout.scales[1].labels);
    double right = margin + (place == LegendPlace::Right ? legend.width + style::kLegendGap * s : 0.0);

    const DataSpan spanX = shownSpan(scene, 0);
    // The first pass uses the edges known so far; if an end label reaches too far out, the second
    // uses a narrower area and chooses the ticks again. With left 40, margin 10 and a first label
    // 80 wide, needLeft is 10 + 40 = 50.
    for (int pass = 0; pass < 2; ++pass) {
        area.x = left;
        area.width = std::max(kMinPlotSide, f.width - left - right);
        f.layout.scales[0] =
            fittedScale(cr, s, spanX, ax.format, area.width, style::kMinTickSpacingX * s, ax.visible);
        const auto& labels = f.layout.scales[0].labels;
        if (!ax.visible || labels.empty()) break;
        const double firstHalf = measure(cr, TextKind::TickLabel, s, labels.front()).width / 2;
        const double lastHalf = measure(cr, TextKind::TickLabel, s, labels.back()).width / 2;
        const double needLeft = std::max(left, leftBase + firstHalf);
        const double needRight = std::max(right, rightBase + lastHalf);
        // Both end labels fit, so the area and the scale already match.
        if (needLeft <= left && needRight <= right) break;
        left = needLeft;
        right = needRight;
    }

    // arrangeDiagram may call this twice for one frame, so whatever the earlier arrangement left
    // is dropped first.
    f.layout.legend.reset();
    f.legend.clear();
    if (place == LegendPlace::Right) {
        f.layout.legend = placed(legend, f.width - margin - legend.width, area.y);
    } else if (place == LegendPlace::Below) {
        // Centred under the plot area but not past the left margin: for an area at 60 that is 300
        // wide, a legend 400 wide would start at 10, and a margin of 12 moves it to 12.
        const double x = std::max(margin, area.x + (area.width - legend.width) / 2);
        f.layout.legend = placed(legend, x, f.height - margin - legend.height);
    }
    f.layout.texts.clear();
    placeAxisTexts(cr, scene, f, top);
}

// Copies the entries before shifting them from the legend's corner to the picture's, so the shape
// stays unshifted. Calling it again replaces the entries instead of moving them twice.
void adoptLegend(Frame& f, const LegendShape& shape, const Rect& box) {
    f.layout.legend = box;
    f.legend = shape.entries;
    for (auto& e : f.legend) {
        e.x += box.x;
        e.y += box.y;
    }
}

// Arranges the diagram part (x-y or triangle) below top, with the legend where it fits.
void arrangeDiagram(cairo_t* cr, const Scene& scene, Frame& f, const LegendShape& legend, double top) {
    const double s = f.scale;
    if (legend.entries.empty()) {
        if (f.equilateral) arrangeTriangle(cr, scene, f, legend, LegendPlace::None, top);
        else arrange(cr, scene, f, legend, LegendPlace::None, top);
        return;
    }
    const LegendPlace outside = scene.legendDirection == kLegendHorizontal ? LegendPlace::Below : LegendPlace::Right;
    if (f.equilateral) {
        // The corners of the triangle's bounding box hold tick labels and names: the
        // legend always goes outside.
        arrangeTriangle(cr, scene, f, legend, outside, top);
        // The box is dereferenced unchecked, so arrangeTriangle must set f.layout.legend for both
        // outside places.
        adoptLegend(f, legend, *f.layout.legend);
        return;
    }
    if (scene.legendDynamicAlignment) {
        // Trial arrangement without a legend: the corners can be tested only once the plot area
        // and scales are known. It stands if a corner is free.
        arrange(cr, scene, f, legend, LegendPlace::None, top);
        const Rect& a = f.layout.plotArea;
        const double inset = style::kLegendGap * s / 2;
        const double l = a.x + inset, r = a.right() - inset - legend.width;
        const double t = a.y + inset, b = a.bottom() - inset - legend.height;
        // In order of preference: top right, top left, bottom right, bottom left. The first one
        // clear of data is taken.
        const Rect corners[] = {placed(legend, r, t), placed(legend, l, t), placed(legend, r, b), placed(legend, l, b)};
        const Mapping m = f.mapping();
        // False when the legend does not fit inside the insets: an area from 50 to 350 with inset
        // 10 and a legend 290 wide gives l 60 and r 50.
        if (r >= l && b >= t) {
            for (const Rect& c : corners) {
                if (!dataMeets(scene, m, c, s)) {
                    adoptLegend(f, legend, c);
                    return;
                }
            }
        }
    }
    // Room for the legend changes the plot area and may change the ticks, so everything is
    // arranged anew. Both outside places set f.layout.legend, which the next line relies on.
    arrange(cr, scene, f, legend, outside, top);
    adoptLegend(f, legend, *f.layout.legend);
}

// Texts of the title block and the legend, which lie where the layout put their boxes.
void placeFrameTexts(cairo_t* cr, Frame& f, const std::string& title) {
    const double s = f.scale;
    auto& texts = f.layout.texts;
    if (f.layout.titleBlock) {
        const Rect& b = *f.layout.titleBlock;
        // Goes in front of the caption that computeFrame has already inserted, so the list runs
        // title, caption, diagram texts, legend. The title must be the fitted string that the
        // block was sized for.
        texts.insert(texts.begin(), centredText(cr, TextKind::Title, s, title, {b.x + b.width / 2, b.y + b.height / 2}));
    }
    const TextBox row = rowBox(cr, TextKind::Legend, s);
    const double textOffset = (style::kLegendSample + style::kLegendSampleGap) * s;
    for (const LegendEntry& e : f.legend) {
        // The text starts after the sample and its gap, the same offset legendShape counted into
        // the entry's width, and is centred on the row by its ascent and descent.
        texts.push_back(anchoredText(cr, TextKind::Legend, s, e.text,
                                     {e.x + textOffset, e.y + (row.ascent - row.descent) / 2}, TextAnchor::Start));
    }
}

}  // namespace

// Does not look at a.visible: the label of a hidden axis is still shown, and arrange reserves room
// for it.
bool showsAxisLabel(const Axis& a) { return a.labelVisible && !trimmed(a.label).empty(); }

// A label "Speed" with unit "m/s" reads "Speed (m/s)"; a blank unit adds no brackets.
std::string axisText(const Axis& a) {
    std::string text = drawableText(trimmed(a.label));
    const std::string unit = drawableText(trimmed(a.unit));
    if (!unit.empty()) text += " (" + unit + ")";
    return text;
}

// A pair counts for both axes or for neither: a point whose y is a gap does not widen the x span
// either. If no visible series has a point, the span is returned without any value included.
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

// Labels that crowd or cannot be told apart make the ticks coarser: fewer intervals for
// crowding, a larger step for labels that would repeat or round.
AxisScale fittedScale(cairo_t* cr, double s, const DataSpan& span, const std::string& format, double length,
                      double minSpacing, bool checkCrowding) {
    const double gap = style::kTickLabelMinGap * s;
    // The number of intervals to ask for, at least one: a length of 400 with a spacing of 60 gives
    // 6. minSpacing must be above zero.
    int n = std::max(1, static_cast<int>(length / minSpacing));
    double minStep = 0;
    AxisScale scale;
    for (int k = 0; k < kMaxTickRefinements; ++k) {
        scale = chooseScale(span, n, minStep);
        const auto readable = tickLabels(format, scale.ticks);
        scale.labels = readable ? *readable : labelsAsGiven(format, scale.ticks);
        // A single label has no neighbour to crowd or repeat, and there is no step to enlarge.
        if (scale.labels.size() < 2) break;
        const int intervals = static_cast<int>(scale.labels.size()) - 1;
        // Takes the widest label for all of them: at length 400 with 8 intervals there are 50 px
        // each, so a label of 44 plus a gap of 8 is crowded.
        const bool crowded = checkCrowding && widest(cr, s, scale.labels) + gap > length / intervals;
        if (!crowded && readable) break;
        // The scale may have fewer intervals than asked for. Counting down from the smaller number
        // avoids asking for counts that would give the same scale again: n 10 with 8 intervals
        // goes to 7.
        if (crowded) n = std::max(1, std::min(n, intervals) - 1);
        // Rules out the present step: after 0.5 the next one must be at least 0.5005.
        if (!readable) minStep = tickStepOf(scale) * kNextStep;
    }
    return scale;
}

// length is measured along the text, so for a turned label it is the room in the turned direction.
// An empty text adds no entry to the list.
void addFittedLabel(cairo_t* cr, std::vector<PlacedText>& texts, TextKind kind, double s, const std::string& text,
                    double length, Point centre, double angle) {
    if (text.empty()) return;
    texts.push_back(centredText(cr, kind, s, fitted(cr, kind, s, text, length), centre, angle));
}

// The smallest rectangle around both, including any space between them: {0, 0, 10, 10} and {20, 5,
// 10, 10} give {0, 0, 30, 15}.
Rect united(const Rect& a, const Rect& b) {
    const double x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y};
}

// A caption or a legend setting does not count by itself, and neither do the points of a hidden
// series.
bool showsDiagram(const Scene& scene) {
    if (scene.titleVisible && !trimmed(scene.title).empty()) return true;
    if (scene.axes[0].visible || scene.axes[1].visible || scene.plotAreaBorderVisible) return true;
    return std::any_of(scene.series.begin(), scene.series.end(), [](const Series& s) { return s.visible && hasPoint(s); });
}

void checkSize(Size size) {
    // Both limits are themselves allowed.
    auto ok = [](int side) { return side >= kMinSide && side <= kMaxSide; };
    if (!ok(size.width) || !ok(size.height)) {
        throw Error("picture size " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                    " outside " + std::to_string(kMinSide) + ".." + std::to_string(kMaxSide) + " pixels");
    }
}

Frame computeFrame(cairo_t* cr, const Scene& scene, Size size) {
    checkSize(size);
    // Comes before the first measurement, so that all widths and heights of the layout are taken
    // with the same metrics.
    useUnhintedMetrics(cr);
    Frame f;
    f.width = size.width;
    f.height = size.height;
    f.equilateral = isEquilateral(scene);
    // The smaller ratio wins, so the design fits both ways: twice the reference width but 1.5
    // times the height gives 1.5. kMinScale stops the texts from shrinking further in small
    // pictures.
    f.scale = std::max(style::kMinScale,
                       std::min(size.width / style::kReferenceWidth, size.height / style::kReferenceHeight));
    const double s = f.scale;
    const double margin = style::kOuterMargin * s;
    const double textWidth = f.width - 2 * (margin + style::kTitlePadX * s);

    double top = margin;
    std::string title = drawableText(trimmed(scene.title));
    if (scene.titleVisible && !title.empty()) {
        // Shortened before it is measured, so the block fits the text as drawn; placeFrameTexts
        // gets the same string.
        title = fitted(cr, TextKind::Title, s, title, textWidth);
        const TextBox box = measure(cr, TextKind::Title, s, title);
        const double w = box.width + 2 * style::kTitlePadX * s;
        const double h = box.height() + 2 * style::kTitlePadY * s;
        f.layout.titleBlock = Rect{(f.width - w) / 2, margin, w, h};
        top = f.layout.titleBlock->bottom() + style::kTitleGap * s;
    }
    // Held back until the diagram is arranged, because arrange clears the frame's texts.
    std::optional<PlacedText> caption;
    const std::string captionText = drawableText(trimmed(scene.caption));
    if (!captionText.empty() && showsDiagram(scene)) {
        const double captionTop = f.layout.titleBlock ? f.layout.titleBlock->bottom() + style::kCaptionGap * s : margin;
        const TextBox row = rowBox(cr, TextKind::Caption, s);
        caption = centredText(cr, TextKind::Caption, s, fitted(cr, TextKind::Caption, s, captionText, textWidth),
                              {f.width / 2.0, captionTop + row.height() / 2});
        f.layout.caption = caption->box;
        // Replaces the top set by the title instead of adding to it, as captionTop already lies
        // below the title block.
        top = captionTop + row.height() + style::kTitleGap * s;
    }

    const LegendShape legend =
        scene.legendVisible ? legendShape(cr, scene, s, f.width, f.width - 2 * margin) : LegendShape{};
    arrangeDiagram(cr, scene, f, legend, top);
    // The caption goes in before placeFrameTexts runs, which then puts the title ahead of it.
    if (caption) f.layout.texts.insert(f.layout.texts.begin(), *caption);
    placeFrameTexts(cr, f, title);
    return f;
}

}  // namespace render
