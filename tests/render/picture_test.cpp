// The pictures as a person sees them: decoded PNGs, checked pixel by pixel for where the
// data sets' colours appear. Every picture is also kept in the samples folder for viewing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "picture.hpp"
#include "render/renderer.hpp"
#include "sample_scenes.hpp"

namespace render {
namespace {

using testing::Picture;

struct Rendered {
    Layout layout;
    Picture picture;
};

Rendered rendered(const Scene& scene, const std::string& sample, PictureOptions options = {}) {
    const auto png = toPng(scene, options);
    testing::keepSample(sample + ".png", png);
    testing::keepSample(sample + ".svg", toSvg(scene, options));
    return {layout(scene, options.size), Picture(png)};
}

// Picture coordinates of an x-y diagram's values, from the axis ranges alone.
double px(const Layout& l, double x) {
    const auto& s = l.scales[0];
    return l.plotArea.x + (x - s.lo) / (s.hi - s.lo) * l.plotArea.width;
}
double py(const Layout& l, double y) {
    const auto& s = l.scales[1];
    return l.plotArea.bottom() - (y - s.lo) / (s.hi - s.lo) * l.plotArea.height;
}
// Where a composition lies on an equilateral triangle, from its corners alone.
Point onTriangle(const Layout& l, double x, double y) {
    const auto& c = *l.triangle;
    const double z = 1 - x - y;
    return {x * c[0].x + y * c[1].x + z * c[2].x, x * c[0].y + y * c[1].y + z * c[2].y};
}
Point where(const Layout& l, double x, double y) {
    if (l.triangle) return onTriangle(l, x, y);
    return {px(l, x), py(l, y)};
}

// How far a marker may reach over the plot area's edge, px at 800 x 600: the largest
// marker's half size with its outline (a diamond: 1.25 times the 3.5 px radius, and half
// the 1.5 px stroke), rounded up.
constexpr double kMarkerReach = 6.0;

double scaleOf(Size size) { return std::max(0.75, std::min(size.width / 800.0, size.height / 600.0)); }

// Pixels of the colour outside the plot area (grown by `margin` px), the legend and the
// title block (whose border may be drawn in any colour).
int strayPixels(const Rendered& r, bool (*colour)(testing::Pixel), double margin = 0) {
    const double border = 2;
    return r.picture.count(
        [&](int x, int y) {
            if (testing::inside(r.layout.plotArea, x + 0.5, y + 0.5, margin)) return false;
            if (r.layout.legend && testing::inside(*r.layout.legend, x + 0.5, y + 0.5, border)) return false;
            if (r.layout.titleBlock && testing::inside(*r.layout.titleBlock, x + 0.5, y + 0.5, border)) return false;
            return true;
        },
        colour);
}

int pixelsIn(const Rendered& r, const Rect& area, bool (*colour)(testing::Pixel)) {
    return r.picture.count([&](int x, int y) { return testing::inside(area, x + 0.5, y + 0.5); }, colour);
}

struct Case {
    const char* name;
    Scene scene;
    PictureOptions options;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DiagramPictures : public ::testing::TestWithParam<Case> {};

// Each series shows in its colour inside the plot area (a line at least as long as the
// plot is wide), never outside it but in the legend sample and, for a series with markers,
// where a marker on the edge reaches over it; the legend neither covers the plot area nor
// goes without its samples.
TEST_P(DiagramPictures, SeriesColoursOnlyInPlotAreaAndLegend) {
    const Case& c = GetParam();
    const Size size = c.options.size;
    const Rendered r = rendered(c.scene, c.name, c.options);
    EXPECT_EQ(r.picture.width(), size.width);
    EXPECT_EQ(r.picture.height(), size.height);
    ASSERT_TRUE(r.layout.legend.has_value());
    EXPECT_FALSE(r.layout.legend->intersects(r.layout.plotArea));
    EXPECT_TRUE(testing::inside(Rect{0, 0, double(size.width), double(size.height)}, r.layout.legend->x,
                                r.layout.legend->y));
    EXPECT_LE(r.layout.legend->right(), size.width);
    for (const char* name : {"Blue", "Red"}) {
        const auto colour = std::string(name) == "Blue" ? &testing::isBlue : &testing::isRed;
        const bool marked = std::any_of(c.scene.series.begin(), c.scene.series.end(), [&](const Series& s) {
            return s.visible && s.symbol != kSymbolNone && std::get<std::string>(s.colour.value) == name;
        });
        EXPECT_GT(pixelsIn(r, r.layout.plotArea, colour), r.layout.plotArea.width);
        EXPECT_EQ(strayPixels(r, colour, marked ? kMarkerReach * scaleOf(size) : 0.0), 0) << name;
        EXPECT_GT(pixelsIn(r, *r.layout.legend, colour), 10);
    }
}

// Each point of each visible series is painted in its colour where the axes put it.
TEST_P(DiagramPictures, PointsWhereTheAxesPutThem) {
    const Case& c = GetParam();
    const Rendered r = rendered(c.scene, c.name, c.options);
    const double cover = 6;  // pixels: a later set's point this close may hide the point
    const auto& all = c.scene.series;
    for (std::size_t k = 0; k < all.size(); ++k) {
        const Series& s = all[k];
        auto colour = testing::isBlue;
        if (std::get<std::string>(s.colour.value) == "Red") colour = testing::isRed;
        else if (std::get<std::string>(s.colour.value) != "Blue") continue;
        auto hidden = [&](double x, double y) {
            const Point p = where(r.layout, x, y);
            for (std::size_t later = k + 1; later < all.size(); ++later) {
                for (std::size_t j = 0; j < all[later].x.size(); ++j) {
                    const Point q = where(r.layout, all[later].x[j], all[later].y[j]);
                    if (std::hypot(q.x - p.x, q.y - p.y) < cover) return true;
                }
            }
            return false;
        };
        for (std::size_t i = 0; i < s.x.size(); ++i) {
            if (s.x[i] == kGapValue || hidden(s.x[i], s.y[i])) continue;
            // A point on the plot area's edge is half covered by the border: look just inside.
            const Rect& a = r.layout.plotArea;
            const double inset = 3;
            const Point p = where(r.layout, s.x[i], s.y[i]);
            const Point drawn = toPicture(r.layout, s.x[i], s.y[i]);
            EXPECT_NEAR(drawn.x, p.x, 1e-6);
            EXPECT_NEAR(drawn.y, p.y, 1e-6);
            const double x = std::clamp(p.x, a.x + inset, a.right() - inset);
            const double y = std::clamp(p.y, a.y + inset, a.bottom() - inset);
            // Moved inside, the point's line (which may leave the edge steeply) is within the inset.
            const int radius = x == p.x && y == p.y ? 1 : static_cast<int>(inset) + 1;
            EXPECT_TRUE(r.picture.near(x, y, radius, colour))
                << s.title << " point " << i << " (" << s.x[i] << ", " << s.y[i] << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, DiagramPictures,
                         ::testing::Values(Case{"txy", samples::txy(), {}}, Case{"xy", samples::xy(), {}},
                                           Case{"ternary", samples::ternary(), {}},
                                           Case{"txy_large", samples::txy(), Size{1600, 1200}},
                                           Case{"txy_small", samples::txy(), Size{400, 300}},
                                           Case{"txy_presented", samples::txyPresented(), {}},
                                           Case{"txy_report", samples::txyPresented(), {{800, 600}, kScreenDpi, Look::Report}},
                                           Case{"pxy_high_pressure", samples::pxyHighPressure(), {}},
                                           Case{"ternary_equilateral", samples::ternaryNamed(TernaryForm::Equilateral), {}},
                                           Case{"ternary_equilateral_report", samples::ternaryNamed(TernaryForm::Equilateral),
                                                {{800, 600}, kScreenDpi, Look::Report}},
                                           Case{"ternary_equilateral_small", samples::ternaryNamed(TernaryForm::Equilateral),
                                                Size{400, 300}},
                                           Case{"ternary_equilateral_wide", samples::ternaryNamed(TernaryForm::Equilateral),
                                                Size{1200, 400}},
                                           Case{"ternary_right_angled", samples::ternaryNamed(TernaryForm::RightAngled), {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A -32767 between two points leaves the stretch between them unpainted, while the line
// runs on either side of the gap.
TEST(Gaps, BreakTheLine) {
    Scene scene = samples::ternary();
    const Rendered r = rendered(scene, "ternary_gaps");
    const Series& envelope = scene.series[1];
    ASSERT_EQ(envelope.title, "Phase envelope");
    ASSERT_EQ(envelope.x[5], kGapValue);
    // Envelope points 4 and 6 enclose the first separator; 3-4 and 6-7 are drawn segments.
    auto mid = [&](std::size_t i, std::size_t j) {
        return std::pair{px(r.layout, (envelope.x[i] + envelope.x[j]) / 2), py(r.layout, (envelope.y[i] + envelope.y[j]) / 2)};
    };
    const auto [gx, gy] = mid(4, 6);
    EXPECT_FALSE(r.picture.near(gx, gy, 3, testing::isBlue));
    for (auto [i, j] : {std::pair<std::size_t, std::size_t>{3, 4}, {6, 7}}) {
        const auto [x, y] = mid(i, j);
        EXPECT_TRUE(r.picture.near(x, y, 1, testing::isBlue)) << i << "-" << j;
    }
}

// Hidden sets, and sets without a single drawable point, leave no trace: not in the plot
// area, not in the legend, not in the axis ranges.
TEST(HiddenSets, DrawNothing) {
    Scene scene = samples::txy();
    Series hidden;
    hidden.title = "Hidden";
    hidden.colour = Colour{std::string("Green")};
    hidden.symbol = kSymbolSquare;
    hidden.x = {0.2, 0.8};
    hidden.y = {150.0, 20.0};
    hidden.visible = false;
    Series pointless = hidden;
    pointless.title = "No point";
    pointless.visible = true;
    pointless.x = {kGapValue, NAN, 0.5, INFINITY};
    pointless.y = {50.0, 60.0, kGapValue, 70.0};
    scene.series.insert(scene.series.begin(), {hidden, pointless});
    const Rendered with = rendered(scene, "txy_hidden");
    const Layout without = layout(samples::txy());
    EXPECT_EQ(with.picture.count([](int, int) { return true; }, testing::isGreen), 0);
    EXPECT_DOUBLE_EQ(with.layout.scales[1].lo, without.scales[1].lo);
    EXPECT_DOUBLE_EQ(with.layout.scales[1].hi, without.scales[1].hi);
}

// With dynamic alignment the legend sits in a corner of the plot area that no data reach;
// where it goes, the picture without legend has no data pixel.
TEST(Legend, DynamicAlignmentFindsAFreeCorner) {
    Scene scene = samples::txy();
    scene.legendDynamicAlignment = true;
    const Rendered r = rendered(scene, "txy_dynamic_legend");
    ASSERT_TRUE(r.layout.legend.has_value());
    EXPECT_TRUE(testing::inside(r.layout.plotArea, r.layout.legend->x, r.layout.legend->y));
    EXPECT_TRUE(testing::inside(r.layout.plotArea, r.layout.legend->right(), r.layout.legend->bottom()));
    scene.legendVisible = false;
    const Rendered bare = rendered(scene, "txy_no_legend");
    for (auto colour : {&testing::isBlue, &testing::isRed}) EXPECT_EQ(pixelsIn(bare, *r.layout.legend, colour), 0);
}

// A horizontal legend goes below the plot area and keeps clear of it.
TEST(Legend, HorizontalBelowThePlotArea) {
    Scene scene = samples::xy();
    scene.legendDirection = kLegendHorizontal;
    const Rendered r = rendered(scene, "xy_horizontal_legend");
    ASSERT_TRUE(r.layout.legend.has_value());
    EXPECT_GT(r.layout.legend->y, r.layout.plotArea.bottom());
    EXPECT_GT(r.layout.legend->width, r.layout.legend->height * 3) << "entries side by side";
    EXPECT_EQ(strayPixels(r, testing::isBlue), 0);
}

// Line styles as a person sees them along a horizontal line: solid paints it all, dashed
// and dotted leave holes (dotted more), no line paints nothing between the markers.
TEST(LineStyles, PaintTheirShare) {
    struct Style {
        int lineStyle;
        double minShare, maxShare;
    };
    const Style styles[] = {{kLineSolid, 0.99, 1.0}, {kLineDashed, 0.5, 0.8}, {kLineDotted, 0.15, 0.6},
                            {kLineDashDot, 0.4, 0.85}, {kLineNone, 0.0, 0.0}};
    for (const Style& st : styles) {
        Scene scene;
        Series s;
        s.colour = Colour{std::string("blue")};
        s.lineStyle = st.lineStyle;
        s.x = {0.0, 10.0};
        s.y = {5.0, 5.0};
        scene.series = {s};
        const Rendered r = rendered(scene, "line_style_" + std::to_string(st.lineStyle + 1));
        const int row = static_cast<int>(py(r.layout, 5.0));
        const int x0 = static_cast<int>(px(r.layout, 1.0)), x1 = static_cast<int>(px(r.layout, 9.0));
        int painted = 0;
        for (int x = x0; x < x1; ++x) painted += r.picture.near(x, row, 0, testing::isBlue) ? 1 : 0;
        const double share = double(painted) / (x1 - x0);
        EXPECT_GE(share, st.minShare) << "line style " << st.lineStyle;
        EXPECT_LE(share, st.maxShare) << "line style " << st.lineStyle;
    }
}

// Symbol 101 marks every point, also where no line joins them; symbol 0 marks none.
TEST(Symbols, MarkEveryPointOrNone) {
    Scene scene;
    Series s;
    s.colour = Colour{std::string("Red")};
    s.lineStyle = kLineNone;
    s.x = {1, 2, 3, 4, 5};
    s.y = {1, 3, 2, 5, 4};
    for (int symbol : {kSymbolCircle, kSymbolSquare, kSymbolTriangle, kSymbolDiamond, kSymbolPlus, kSymbolCross,
                       kSymbolOpenCircle, kSymbolOpenSquare, kSymbolNone}) {
        s.symbol = symbol;
        scene.series = {s};
        const Rendered r = rendered(scene, "symbol_" + std::to_string(symbol));
        int marked = 0;
        for (std::size_t i = 0; i < s.x.size(); ++i) {
            // Open markers leave their centre empty: look within the marker's reach.
            marked += r.picture.near(px(r.layout, s.x[i]), py(r.layout, s.y[i]), 3, testing::isRed) ? 1 : 0;
        }
        EXPECT_EQ(marked, symbol == kSymbolNone ? 0 : 5) << "symbol " << symbol;
        EXPECT_FALSE(r.picture.near((px(r.layout, 1) + px(r.layout, 2)) / 2, (py(r.layout, 1) + py(r.layout, 3)) / 2, 2,
                                    testing::isRed))
            << "no line between markers, symbol " << symbol;
    }
}

// The reset plot is a blank picture: nothing visible, nothing drawn.
TEST(Reset, IsABlankPicture) {
    const Rendered r = rendered(samples::reset(), "reset");
    EXPECT_EQ(r.picture.count([](int, int) { return true; }, [](testing::Pixel p) { return !testing::isWhite(p); }), 0);
    EXPECT_FALSE(r.layout.legend.has_value());
    EXPECT_FALSE(r.layout.titleBlock.has_value());
}

// Title block and plot area in their background colours where visible.
TEST(Frame, BackgroundsWhereVisible) {
    const Rendered r = rendered(samples::txy(), "txy_frame");
    const Rect& t = *r.layout.titleBlock;
    const testing::Pixel inTitle = r.picture.at(int(t.x + 4), int(t.y + t.height / 2));
    EXPECT_NEAR(inTitle.r, 192 / 255.0, 0.01);
    const Rect& a = r.layout.plotArea;
    const testing::Pixel corner = r.picture.at(int(a.right() - 3), int(a.y + 3));
    EXPECT_NEAR(corner.g, 192 / 255.0, 0.01);
    EXPECT_LT(t.bottom(), a.y) << "title above the plot area";
    EXPECT_NEAR(t.x + t.width / 2, 400, 1) << "title centred";
}

// Texts longer than their room are shortened with an ellipsis and stay inside the picture.
TEST(LongTexts, StayInThePicture) {
    Scene scene = samples::txy();
    const std::string longText(300, 'W');
    scene.title = longText;
    scene.axes[0].label = scene.axes[1].label = longText;
    scene.series[0].title = longText;
    const Rendered r = rendered(scene, "txy_long_texts");
    const Rect page{0, 0, 800, 600};
    for (const Rect& part : {*r.layout.titleBlock, *r.layout.legend, r.layout.plotArea}) {
        EXPECT_GE(part.x, page.x);
        EXPECT_LE(part.right(), page.right());
    }
    EXPECT_GT(r.layout.plotArea.width, 300) << "the legend's long entry does not squeeze the plot away";
    const std::string svg = toSvg(scene);
    EXPECT_NE(svg.find("W\xE2\x80\xA6"), std::string::npos);
}

// Values near the ends of the double range still give a picture with the line in it.
TEST(ExtremeValues, StillDraw) {
    Scene scene;
    scene.axes[0].visible = scene.axes[1].visible = true;
    Series s;
    s.colour = Colour{std::string("blue")};
    s.x = {-1.7e308, 0.0, 1.7e308};
    s.y = {1.7e308, -1.7e308, 1.7e308};
    scene.series = {s};
    const Rendered r = rendered(scene, "extreme_values");
    EXPECT_GT(pixelsIn(r, r.layout.plotArea, testing::isBlue), r.layout.plotArea.height);
}

TEST(Sizes, OutOfRangeIsAnError) {
    EXPECT_THROW(toPng(samples::txy(), {0, 600}), Error);
    EXPECT_THROW(toSvg(samples::txy(), {800, kMaxSide + 1}), Error);
    EXPECT_EQ(Picture(toPng(samples::txy(), {kMinSide, kMinSide})).width(), kMinSide);
}

}  // namespace
}  // namespace render
