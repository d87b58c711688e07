// What a host adds to stress parts of its own diagrams, seen in the pictures: a series'
// own line width, areas filled under the curves, and markers that show whole where a point
// lies on the plot area's edge or at a corner of the triangle while lines stay clipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "picture.hpp"
#include "render/renderer.hpp"
#include "sample_scenes.hpp"

namespace render {
namespace {

using testing::Picture;

// A plain diagram: frame and axes, no legend, no background.
Scene plain() {
    Scene s;
    s.plotAreaBorderVisible = true;
    s.axes[0].visible = s.axes[1].visible = true;
    s.axes[0].format = s.axes[1].format = "%4.2f";
    return s;
}

Series horizontal(double width) {
    Series s;
    s.colour = Colour{std::string("blue")};
    s.x = {0.0, 10.0};
    s.y = {5.0, 5.0};
    if (!std::isnan(width)) s.lineWidth = width;
    return s;
}

// The blue ink in the column through the middle of the plot area, in pixels: the line's
// thickness (a pixel the line covers in part is partly blue).
double thicknessOf(const Scene& scene, Size size) {
    const Layout l = layout(scene, size);
    const Picture p(toPng(scene, size));
    const int x = static_cast<int>(l.plotArea.x + l.plotArea.width / 2);
    double ink = 0;
    for (int y = static_cast<int>(l.plotArea.y) + 2; y < static_cast<int>(l.plotArea.bottom()) - 2; ++y)
        ink += 1.0 - p.at(x, y).r;
    return ink;
}

// The width a series asks for is the width drawn, scaled with the picture like every other
// length; no width, and one that is no positive number, draw the look's 2 px; a width
// beyond the largest is drawn the largest.
TEST(LineWidth, IsDrawnAsAsked) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double width;  // NaN: not set
        Size size;
        double drawn;  // px across the line
    };
    const Case cases[] = {
        {nan, {800, 600}, 2},    {2.0, {800, 600}, 2},   {6.0, {800, 600}, 6},  {6.0, {1600, 1200}, 12},
        {6.0, {400, 300}, 4.5},  {0.0, {800, 600}, 2},   {-4.0, {800, 600}, 2}, {100.0, {800, 600}, 12},
        {std::numeric_limits<double>::infinity(), {800, 600}, 12},
    };
    for (const Case& c : cases) {
        Scene scene = plain();
        scene.series = {horizontal(c.width)};
        EXPECT_NEAR(thicknessOf(scene, c.size), c.drawn, 0.1) << "width " << c.width << " at " << c.size.width;
    }
    // The look's width is exactly what a series without a width of its own gets.
    Scene unset = plain(), set = plain();
    unset.series = {horizontal(nan)};
    set.series = {horizontal(2.0)};
    EXPECT_EQ(toPng(unset), toPng(set));
}

// A bold line keeps its dashes and dots: a dotted 8 px line is no solid bar.
TEST(LineWidth, BoldDottedLinesStayDotted) {
    Scene scene = plain();
    Series dotted = horizontal(8.0);
    dotted.lineStyle = kLineDotted;
    scene.series = {dotted};
    const Layout l = layout(scene);
    const Picture p(toPng(scene));
    const int row = static_cast<int>(toPicture(l, 5.0, 5.0).y);
    const int x0 = static_cast<int>(toPicture(l, 1.0, 5.0).x), x1 = static_cast<int>(toPicture(l, 9.0, 5.0).x);
    int painted = 0;
    for (int x = x0; x < x1; ++x) painted += testing::isBlue(p.at(x, row)) ? 1 : 0;
    EXPECT_LT(painted, 0.8 * (x1 - x0));
    EXPECT_GT(painted, 0.2 * (x1 - x0));
}

// The legend's sample of a bold series is as bold as its line.
TEST(LineWidth, TheLegendSampleIsAsBold) {
    Scene scene = plain();
    scene.legendVisible = true;
    Series bold = horizontal(6.0);
    bold.title = "Boundary";
    scene.series = {bold};
    const Layout l = layout(scene);
    const Picture p(toPng(scene));
    ASSERT_TRUE(l.legend.has_value());
    const int x = static_cast<int>(l.legend->x + 8 + 18);  // the middle of the 36 px sample, 8 px in
    const int thick = p.count([&](int i, int j) { return i == x && testing::inside(*l.legend, i, j); }, testing::isBlue);
    EXPECT_GE(thick, 6);
    EXPECT_LE(thick, 7);
}

// A green square filled at a quarter's opacity over white: its inside is tinted, the blend
// of the colour and the page, and nothing outside it.
Series square(double opacity) {
    Series s;
    s.colour = Colour{std::string("lime")};
    s.lineStyle = kLineNone;
    s.fillOpacity = opacity;
    s.x = {2.0, 4.0, 4.0, 2.0};
    s.y = {2.0, 2.0, 4.0, 4.0};
    return s;
}

Scene squareScene(double opacity) {
    Scene s = plain();
    Series frame = horizontal(std::numeric_limits<double>::quiet_NaN());  // sets the axes to 0..10
    frame.x = {0.0, 10.0};
    frame.y = {0.0, 10.0};
    frame.lineStyle = kLineNone;
    s.series = {frame, square(opacity)};
    return s;
}

TEST(Fill, TintsTheInsideAtItsOpacity) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double opacity;
        double red;  // expected red (and blue) channel inside: 1 - opacity over white; 1: no fill
    };
    const Case cases[] = {{0.25, 0.75}, {1.0, 0.0}, {3.0, 0.0}, {0.0, 1.0}, {-1.0, 1.0}, {nan, 1.0}};
    for (const Case& c : cases) {
        const Scene scene = squareScene(c.opacity);
        const Layout l = layout(scene);
        const Picture p(toPng(scene));
        const Point inside = toPicture(l, 3.0, 3.0), outside = toPicture(l, 6.0, 3.0);
        const testing::Pixel in = p.at(int(inside.x), int(inside.y));
        EXPECT_NEAR(in.r, c.red, 0.02) << "opacity " << c.opacity;
        EXPECT_NEAR(in.b, c.red, 0.02) << "opacity " << c.opacity;
        EXPECT_NEAR(in.g, 1.0, 0.02) << "opacity " << c.opacity;
        EXPECT_TRUE(testing::isWhite(p.at(int(outside.x), int(outside.y)))) << "opacity " << c.opacity;
    }
}

// A fill lies under every curve, also under one drawn before it in the scene's order; and a
// gap closes a polygon, so that what lies between two runs stays unfilled.
TEST(Fill, LiesUnderTheCurvesAndEndsAtAGap) {
    Scene scene = squareScene(1.0);
    Series across = horizontal(std::numeric_limits<double>::quiet_NaN());
    across.colour = Colour{std::string("red")};
    across.y = {3.0, 3.0};
    scene.series.insert(scene.series.begin() + 1, across);  // before the square
    Series twoRuns = square(1.0);
    twoRuns.x = {6.0, 7.0, 7.0, 6.0, kGapValue, 8.0, 9.0, 9.0, 8.0};
    twoRuns.y = {2.0, 2.0, 4.0, 4.0, kGapValue, 2.0, 2.0, 4.0, 4.0};
    scene.series.push_back(twoRuns);
    const Layout l = layout(scene);
    const auto png = toPng(scene);
    testing::keepSample("fill_under_curves.png", png);
    const Picture p(png);
    const Point onLine = toPicture(l, 3.0, 3.0);
    EXPECT_TRUE(testing::isRed(p.at(int(onLine.x), int(onLine.y)))) << "the line over the fill";
    for (double x : {6.5, 8.5}) {
        const Point q = toPicture(l, x, 3.5);
        EXPECT_TRUE(testing::isGreen(p.at(int(q.x), int(q.y)))) << x;
    }
    const Point between = toPicture(l, 7.5, 3.5);
    EXPECT_TRUE(testing::isWhite(p.at(int(between.x), int(between.y))));
}

// A filled area takes a legend entry whose sample is a swatch of it.
TEST(Fill, TheLegendShowsASwatch) {
    Scene scene = squareScene(1.0);
    scene.legendVisible = true;
    scene.series[1].title = "Region";
    const Layout l = layout(scene);
    const Picture p(toPng(scene));
    ASSERT_TRUE(l.legend.has_value());
    const int swatch = p.count([&](int i, int j) { return testing::inside(*l.legend, i, j); }, testing::isGreen);
    EXPECT_GE(swatch, 36 * 9);  // 36 x 10 px
}

// With dynamic alignment the legend keeps off a filled area as it keeps off curves, though
// neither a point nor an edge of the area comes near the corner it would cover. (In the
// right-angled ternary form the axes show whole fractions, so the area's corners can lie
// far outside the plot area.)
TEST(Fill, TheLegendKeepsOffAFilledArea) {
    Scene scene = samples::ternaryNamed(TernaryForm::RightAngled);
    scene.legendDynamicAlignment = true;
    Series region;
    region.title = "Region";
    region.colour = Colour{std::string("lime")};
    region.fillOpacity = 0.5;
    region.lineStyle = kLineNone;
    region.x = {-5.0, 5.0, 5.0, -5.0};  // all of the plot area above a third
    region.y = {0.35, 0.35, 5.0, 5.0};
    scene.series = {region};
    const Layout l = layout(scene);
    ASSERT_TRUE(l.legend.has_value());
    const Rect& a = l.plotArea;
    EXPECT_TRUE(testing::inside(a, l.legend->x, l.legend->y)) << "inside the plot area";
    EXPECT_GT(l.legend->y, a.y + a.height / 2) << "not in a top corner, which the area covers";
    // Without the fill the same outline-free area is no obstacle: the legend takes the top right.
    scene.series[0].fillOpacity = 0.0;
    const Layout bare = layout(scene);
    ASSERT_TRUE(bare.legend.has_value());
    EXPECT_LT(bare.legend->y, a.y + a.height / 2);
}

// A marker on the plot area's edge or at a corner shows whole, like one in the middle of
// the plot, over the frame; a line along the edge stays within the plot area.
TEST(Markers, OnTheEdgeShowWhole) {
    Scene scene = plain();
    Series points;
    points.colour = Colour{std::string("red")};
    points.symbol = kSymbolSquare;
    points.lineStyle = kLineNone;
    points.x = {0.0, 10.0, 0.0, 5.0, 5.0};
    points.y = {0.0, 10.0, 5.0, 0.0, 5.0};  // two corners, two sides, the middle
    Series edge = horizontal(std::numeric_limits<double>::quiet_NaN());
    edge.y = {0.0, 0.0};  // along the bottom side
    scene.series = {edge, points};
    const Layout l = layout(scene);
    const auto png = toPng(scene);
    testing::keepSample("markers_on_the_edge.png", png);
    const Picture p(png);
    auto redAround = [&](double x, double y) {
        const Point c = toPicture(l, x, y);
        return p.count([&](int i, int j) { return std::abs(i + 0.5 - c.x) < 8 && std::abs(j + 0.5 - c.y) < 8; },
                       testing::isRed);
    };
    const int whole = redAround(5.0, 5.0);
    EXPECT_GT(whole, 20);
    for (std::size_t k = 0; k + 1 < points.x.size(); ++k) {
        // Drawn over the frame: as whole as the one in the middle, not the half (a side) or
        // the quarter (a corner) that the plot area would leave.
        EXPECT_GE(redAround(points.x[k], points.y[k]), whole - 1) << k;
    }
    const Rect& a = l.plotArea;
    EXPECT_EQ(p.count([&](int, int j) { return j + 0.5 > a.bottom() + 0.5; }, testing::isBlue), 0)
        << "the line along the bottom side is not drawn below it";
}

// In the triangle too: a pure component's marker at each corner shows whole, over the
// outline. Its dark pixels beyond the outline's (the same picture without the markers) are
// about a whole marker's, not the sixth that the corner's 60 degrees would leave of it.
TEST(Markers, AtTheCornersOfTheTriangleShowWhole) {
    const Scene scene = samples::emphasised(TernaryForm::Equilateral);
    Scene bare = scene;
    bare.series.pop_back();  // the markers
    const Layout l = layout(scene);
    const Picture marked(toPng(scene)), unmarked(toPng(bare));
    auto darkAround = [&](const Picture& p, Point c) {
        return p.count([&](int i, int j) { return std::hypot(i + 0.5 - c.x, j + 0.5 - c.y) < 6; },
                       [](testing::Pixel q) { return q.r < 0.3 && q.g < 0.3 && q.b < 0.3; });
    };
    // A square marker of 2 x 0.85 x 3.5 px sides covers about 35 px.
    for (const Point& corner : *l.triangle)
        EXPECT_GT(darkAround(marked, corner) - darkAround(unmarked, corner), 15) << corner.x << ", " << corner.y;
}

}  // namespace
}  // namespace render
