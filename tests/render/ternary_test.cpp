// Ternary diagrams as engineers draw them: an equilateral triangle with the pure components
// at its corners, a grid in each fraction, the data projected; and the right-angled form
// on whole fractions with the corners named.
#include <gtest/gtest.h>

#include <cmath>

#include "picture.hpp"
#include "render/renderer.hpp"
#include "sample_scenes.hpp"

namespace render {
namespace {

using testing::Picture;

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

Point centreOf(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

std::vector<const PlacedText*> textsOf(const Layout& l, TextRole role) {
    std::vector<const PlacedText*> out;
    for (const PlacedText& t : l.texts) {
        if (t.role == role) out.push_back(&t);
    }
    return out;
}

const PlacedText* named(const Layout& l, const std::string& text) {
    for (const PlacedText& t : l.texts) {
        if (t.text == text) return &t;
    }
    return nullptr;
}

// A ternary frame with one small blue series near the corner of component 2, so that the
// grid is clear to look at.
Scene bareTriangle() {
    Scene s = samples::ternaryNamed(TernaryForm::Equilateral);
    Series corner;
    corner.colour = Colour{std::string("Blue")};
    corner.title = "Near pure Acetone";
    corner.x = {0.02, 0.05};
    corner.y = {0.02, 0.03};
    s.series = {corner};
    return s;
}

TEST(Equilateral, CornersAreThePureComponents) {
    for (const Size size : {Size{800, 600}, Size{400, 300}, Size{600, 900}, Size{1400, 500}}) {
        const Layout l = layout(samples::ternaryNamed(TernaryForm::Equilateral), size);
        ASSERT_TRUE(l.triangle.has_value());
        const auto& c = *l.triangle;
        const double side = distance(c[0], c[1]);
        EXPECT_GT(side, 0.4 * std::min(size.width, size.height)) << "the triangle fills the picture";
        EXPECT_NEAR(distance(c[1], c[2]), side, 1e-6);
        EXPECT_NEAR(distance(c[2], c[0]), side, 1e-6);
        EXPECT_NEAR(c[0].y, c[2].y, 1e-9) << "the base is level";
        EXPECT_LT(c[2].x, c[0].x) << "component 2 at the left, component 0 at the right";
        EXPECT_LT(c[1].y, c[0].y) << "component 1 at the top";
        const std::pair<double, double> pure[3] = {{1, 0}, {0, 1}, {0, 0}};
        for (int k = 0; k < 3; ++k) {
            const Point p = toPicture(l, pure[k].first, pure[k].second);
            EXPECT_NEAR(p.x, c[static_cast<std::size_t>(k)].x, 1e-9);
            EXPECT_NEAR(p.y, c[static_cast<std::size_t>(k)].y, 1e-9);
        }
        // The plot area is the triangle's bounding box.
        EXPECT_NEAR(l.plotArea.x, c[2].x, 1e-9);
        EXPECT_NEAR(l.plotArea.right(), c[0].x, 1e-9);
        EXPECT_NEAR(l.plotArea.y, c[1].y, 1e-9);
        EXPECT_NEAR(l.plotArea.bottom(), c[0].y, 1e-9);
    }
}

// Each name sits beside its own corner: closer to it than to either other corner, and
// within a few rows of text of it.
TEST(Equilateral, NamesAtTheirCorners) {
    const Layout l = layout(samples::ternaryNamed(TernaryForm::Equilateral));
    ASSERT_EQ(textsOf(l, TextRole::CornerName).size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const PlacedText* name = named(l, samples::kTernaryComponents[k]);
        ASSERT_NE(name, nullptr) << samples::kTernaryComponents[k];
        EXPECT_EQ(name->role, TextRole::CornerName);
        const Point centre = centreOf(name->box);
        const double own = distance(centre, (*l.triangle)[static_cast<std::size_t>(k)]);
        EXPECT_LT(own, 4 * name->fontSize) << name->text;
        for (int other = 0; other < 3; ++other) {
            if (other == k) continue;
            EXPECT_LT(own, distance(centre, (*l.triangle)[static_cast<std::size_t>(other)])) << name->text;
        }
    }
}

// Every side carries the labels of its fraction between the corners, and the labels of a
// side read their tick's value.
TEST(Equilateral, EachSideLabelledBetweenItsCorners) {
    const Layout l = layout(samples::ternaryNamed(TernaryForm::Equilateral));
    const auto& ticks = l.scales[0].ticks;
    ASSERT_GE(ticks.size(), 5u);
    EXPECT_EQ(ticks.front(), 0.0);
    EXPECT_EQ(ticks.back(), 1.0);
    EXPECT_EQ(textsOf(l, TextRole::TickLabel).size(), 3 * (ticks.size() - 2));
    for (const AxisScale& s : l.scales) {
        EXPECT_EQ(s.labels.front(), "");
        EXPECT_EQ(s.labels.back(), "");
        for (std::size_t i = 1; i + 1 < s.labels.size(); ++i) EXPECT_NEAR(std::stod(s.labels[i]), s.ticks[i], 1e-12);
    }
    // The extension's two axis labels along their sides, and the host's third one.
    for (const char* label : {"x Water", "x Toluene", "x Acetone"}) {
        const PlacedText* t = named(l, label);
        ASSERT_NE(t, nullptr) << label;
        EXPECT_EQ(t->role, TextRole::AxisLabel);
    }
    EXPECT_EQ(named(l, "x Water")->angle, 0);
    EXPECT_EQ(named(l, "x Toluene")->angle, 60);
    EXPECT_EQ(named(l, "x Acetone")->angle, -60);
}

// Grid lines of all three fractions inside the triangle, in the grid's grey, and nothing of
// the plot outside it.
TEST(Equilateral, GridInEachFraction) {
    const Scene scene = bareTriangle();
    const Layout l = layout(scene);
    const auto png = toPng(scene);
    testing::keepSample("ternary_grid.png", png);
    const Picture picture(png);
    const auto& c = *l.triangle;
    auto grey = [](testing::Pixel p) {
        return std::fabs(p.r - p.g) < 0.05 && std::fabs(p.g - p.b) < 0.05 && p.r > 0.45 && p.r < 0.7;
    };
    auto at = [&](double x1, double x2) {
        const double x3 = 1 - x1 - x2;
        return Point{x1 * c[0].x + x2 * c[1].x + x3 * c[2].x, x1 * c[0].y + x2 * c[1].y + x3 * c[2].y};
    };
    for (std::size_t i = 1; i + 1 < l.scales[0].ticks.size(); ++i) {
        const double t = l.scales[0].ticks[i];
        const double rest = (1 - t) / 2;
        // The middle of each fraction's grid line: x1 = t, x2 = t and x3 = t.
        for (const Point p : {at(t, rest), at(rest, t), at(rest, rest)}) {
            EXPECT_TRUE(picture.near(p.x, p.y, 1, grey)) << "grid at " << t << " (" << p.x << ", " << p.y << ")";
        }
    }
    // Between grid lines the plot area's silver, outside the triangle white.
    const Point centre = at(1.0 / 3 + 0.05, 1.0 / 3);
    EXPECT_NEAR(picture.at(int(centre.x), int(centre.y)).r, 192 / 255.0, 0.01);
    const Point beside{c[1].x - l.plotArea.width / 4, c[1].y + 4};
    EXPECT_TRUE(testing::isWhite(picture.at(int(beside.x), int(beside.y))));
}

// Data beyond the triangle (no composition lies there) are clipped to it.
TEST(Equilateral, DataClippedToTheTriangle) {
    Scene scene = bareTriangle();
    Series outside;
    outside.colour = Colour{std::string("Green")};
    outside.x = {0.1, 0.9, 0.9};
    outside.y = {0.1, 0.9, 0.0};
    outside.legendVisible = false;
    scene.series.push_back(outside);
    const Layout l = layout(scene);
    const Picture picture(toPng(scene));
    const auto& c = *l.triangle;
    const double reach = 3;  // px: lines on a side show whole, a little beyond it
    auto beyond = [&](int x, int y) {
        for (int k = 0; k < 3; ++k) {
            const Point a = c[static_cast<std::size_t>(k)], b = c[static_cast<std::size_t>((k + 1) % 3)];
            const Point third = c[static_cast<std::size_t>((k + 2) % 3)];
            auto side = [&](Point p) { return ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / distance(a, b); };
            if (side({x + 0.5, y + 0.5}) * (side(third) > 0 ? 1 : -1) < -reach) return true;
        }
        return false;
    };
    EXPECT_EQ(picture.count(beyond, testing::isGreen), 0);
    EXPECT_GT(picture.count([](int, int) { return true; }, testing::isGreen), 100);
}

// With nothing of the frame visible, no corner names and no triangle outline.
TEST(Equilateral, NoNamesWithoutTheFrame) {
    Scene scene = samples::ternaryNamed(TernaryForm::Equilateral);
    scene.axes[0].visible = scene.axes[1].visible = false;
    scene.plotAreaBorderVisible = false;
    const Layout l = layout(scene);
    EXPECT_TRUE(textsOf(l, TextRole::CornerName).empty());
    EXPECT_TRUE(textsOf(l, TextRole::TickLabel).empty());
    scene.plotAreaBorderVisible = true;
    EXPECT_EQ(textsOf(layout(scene), TextRole::CornerName).size(), 3u) << "the outline alone shows the corners";
}

// The right-angled form shows whole fractions, whatever part of the triangle the data
// cover, and names the corners; without the ternary flag the same data are a plain x-y plot.
TEST(RightAngled, WholeFractionsAndNamedCorners) {
    Scene scene = samples::ternaryNamed(TernaryForm::RightAngled);
    // One tie line near the corner of component 1: a small part of each axis.
    Series tie;
    tie.colour = Colour{std::string("Red")};
    tie.title = "Tie Lines";
    tie.x = {0.05, 0.25};
    tie.y = {0.8, 0.7};
    scene.series = {tie};
    const Layout l = layout(scene);
    EXPECT_FALSE(l.triangle.has_value());
    for (const AxisScale& s : l.scales) {
        EXPECT_EQ(s.lo, 0.0);
        EXPECT_EQ(s.hi, 1.0);
    }
    scene.ternary.reset();
    const Layout plain = layout(scene);
    EXPECT_LT(plain.scales[0].hi, 1.0) << "the plain x-y plot spans its data";
    EXPECT_TRUE(textsOf(plain, TextRole::CornerName).empty());

    const Layout named3 = layout(samples::ternaryNamed(TernaryForm::RightAngled));
    const std::pair<double, double> pure[3] = {{1, 0}, {0, 1}, {0, 0}};
    for (int k = 0; k < 3; ++k) {
        const PlacedText* name = named(named3, samples::kTernaryComponents[k]);
        ASSERT_NE(name, nullptr);
        const Point corner = toPicture(named3, pure[k].first, pure[k].second);
        EXPECT_LT(distance(centreOf(name->box), corner), 4 * name->fontSize + name->width / 2) << name->text;
    }
}

}  // namespace
}  // namespace render
