// What the host adds around the extension's picture, as a reader sees it: a caption under the
// title, units beside the axis labels, and every text legible: inside the picture, apart from
// every other text and off the data.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "picture.hpp"
#include "render/renderer.hpp"
#include "sample_scenes.hpp"

namespace render {
namespace {

using testing::Picture;

constexpr double kEdge = 0.5;  // px a text's box may touch beyond the picture's edge (antialiasing)

const PlacedText* textOf(const Layout& l, TextRole role, std::size_t which = 0) {
    for (const PlacedText& t : l.texts) {
        if (t.role == role && which-- == 0) return &t;
    }
    return nullptr;
}

TEST(Caption, UnderTheTitleAndAboveThePlot) {
    const Scene scene = samples::txyPresented();
    const Layout l = layout(scene);
    ASSERT_TRUE(l.caption.has_value());
    ASSERT_TRUE(l.titleBlock.has_value());
    EXPECT_GT(l.caption->y, l.titleBlock->bottom());
    EXPECT_LT(l.caption->bottom(), l.plotArea.y);
    EXPECT_LT(l.caption->bottom(), l.legend->y);
    EXPECT_NEAR(l.caption->x + l.caption->width / 2, 400, 1) << "centred";
    const PlacedText* caption = textOf(l, TextRole::Caption);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, scene.caption);
    // Drawn: text pixels in its box.
    const Picture picture(toPng(scene));
    const Rect& c = *l.caption;
    const int inCaption =
        picture.count([&](int x, int y) { return testing::inside(c, x + 0.5, y + 0.5); }, [](auto p) { return !testing::isWhite(p); });
    EXPECT_GT(inCaption, 200);
}

TEST(Caption, AtTheTopWithoutTitle) {
    Scene scene = samples::txyPresented();
    scene.titleVisible = false;
    const Layout l = layout(scene);
    ASSERT_TRUE(l.caption.has_value());
    EXPECT_FALSE(l.titleBlock.has_value());
    EXPECT_LT(l.caption->y, 20);
    EXPECT_LT(l.caption->bottom(), l.plotArea.y);
}

struct LabelCase {
    const char* what;
    const char* label;
    const char* unit;
    bool labelVisible;
    const char* shown;  // nullptr: no label at all
};

TEST(Units, BesideTheAxisLabel) {
    const LabelCase cases[] = {
        {"label and unit", "Temperature", "\u00b0C", true, "Temperature (\u00b0C)"},
        {"label without unit", "Temperature", "", true, "Temperature"},
        {"blank unit", "Temperature", "  ", true, "Temperature"},
        {"hidden label hides its unit", "Temperature", "\u00b0C", false, nullptr},
        {"a unit alone is no label", "", "kPa", true, nullptr},
    };
    for (const LabelCase& c : cases) {
        for (int axis = 0; axis < 2; ++axis) {
            Scene scene = samples::txy();
            scene.axes[axis].label = c.label;
            scene.axes[axis].unit = c.unit;
            scene.axes[axis].labelVisible = c.labelVisible;
            const Layout l = layout(scene);
            std::vector<std::string> labels;
            for (const PlacedText& t : l.texts) {
                if (t.role == TextRole::AxisLabel) labels.push_back(t.text);
            }
            const std::string other = scene.axes[1 - axis].label;
            const bool shown = std::find(labels.begin(), labels.end(), c.shown ? c.shown : "") != labels.end();
            EXPECT_EQ(shown, c.shown != nullptr) << c.what << ", axis " << axis;
            EXPECT_EQ(labels.size(), c.shown ? 2u : 1u) << c.what << ", axis " << axis;
            EXPECT_NE(std::find(labels.begin(), labels.end(), other), labels.end()) << c.what;
        }
    }
}

// A reset plot stays a blank picture whatever the host adds around it.
TEST(Presentation, ResetPlotStaysBlank) {
    for (const TernaryForm form : {TernaryForm::Equilateral, TernaryForm::RightAngled}) {
        Scene scene = samples::reset();
        scene.caption = "Ethanol \u2013 Water \u00b7 NRTL \u00b7 101.325 kPa";
        scene.axes[0].unit = scene.axes[1].unit = "kPa";
        scene.ternary = Ternary{{"Water", "Ethanol", "Benzene"}, "x Benzene", form};
        const Layout l = layout(scene);
        EXPECT_TRUE(l.texts.empty());
        EXPECT_FALSE(l.caption.has_value());
        const Picture picture(toPng(scene));
        EXPECT_EQ(picture.count([](int, int) { return true; }, [](testing::Pixel p) { return !testing::isWhite(p); }), 0);
    }
}

// Inside the triangle with corners c (barycentric signs agree).
bool inTriangle(const std::array<Point, 3>& c, double x, double y) {
    auto side = [&](const Point& a, const Point& b) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); };
    const double d0 = side(c[0], c[1]), d1 = side(c[1], c[2]), d2 = side(c[2], c[0]);
    return (d0 > 0 && d1 > 0 && d2 > 0) || (d0 < 0 && d1 < 0 && d2 < 0);
}

// The corners of a text's row (advance width by ascent plus descent), turned with the text.
std::array<Point, 4> rowCorners(const PlacedText& t) {
    const double shift = t.anchor == TextAnchor::Start ? 0 : t.anchor == TextAnchor::Middle ? t.width / 2 : t.width;
    const double a = t.angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    std::array<Point, 4> corners;
    const double xs[2] = {-shift, t.width - shift}, ys[2] = {-t.ascent, t.descent};
    for (int i = 0; i < 4; ++i) {
        const double x = xs[i == 1 || i == 2], y = ys[i >= 2];
        corners[static_cast<std::size_t>(i)] = {t.at.x + x * c - y * s, t.at.y + x * s + y * c};
    }
    return corners;
}

// Whether two texts' rows overlap by more than a pixel: no axis of either row's edges
// separates them (rows may share their padding: ascent and descent leave room).
bool overlaps(const PlacedText& a, const PlacedText& b) {
    const auto ca = rowCorners(a), cb = rowCorners(b);
    for (const auto* poly : {&ca, &cb}) {
        for (std::size_t i = 0; i < 4; ++i) {
            const Point p = (*poly)[i], q = (*poly)[(i + 1) % 4];
            const double len = std::hypot(q.x - p.x, q.y - p.y);
            if (len == 0) continue;
            const Point n{-(q.y - p.y) / len, (q.x - p.x) / len};
            auto range = [&](const std::array<Point, 4>& c) {
                double lo = INFINITY, hi = -INFINITY;
                for (const Point& v : c) lo = std::min(lo, v.x * n.x + v.y * n.y), hi = std::max(hi, v.x * n.x + v.y * n.y);
                return std::pair{lo, hi};
            };
            const auto [alo, ahi] = range(ca);
            const auto [blo, bhi] = range(cb);
            if (std::min(ahi, bhi) - std::max(alo, blo) <= 1) return false;
        }
    }
    return true;
}

struct LegibleCase {
    const char* name;
    Scene scene;
    Size size;
};

void PrintTo(const LegibleCase& c, std::ostream* os) { *os << c.name << " " << c.size.width << "x" << c.size.height; }

class Legible : public ::testing::TestWithParam<LegibleCase> {};

TEST_P(Legible, TextsInsideApartAndOffTheData) {
    const LegibleCase& c = GetParam();
    const Layout l = layout(c.scene, c.size);
    ASSERT_FALSE(l.texts.empty());
    for (std::size_t i = 0; i < l.texts.size(); ++i) {
        const PlacedText& t = l.texts[i];
        EXPECT_GE(t.box.x, -kEdge) << t.text;
        EXPECT_GE(t.box.y, -kEdge) << t.text;
        EXPECT_LE(t.box.right(), c.size.width + kEdge) << t.text;
        EXPECT_LE(t.box.bottom(), c.size.height + kEdge) << t.text;
        for (std::size_t j = i + 1; j < l.texts.size(); ++j) {
            EXPECT_FALSE(overlaps(t, l.texts[j])) << '"' << t.text << "\" and \"" << l.texts[j].text << '"';
        }
        if (t.role == TextRole::Legend) continue;  // the legend may sit in a free corner of the plot area
        // The row's corners, a pixel inwards, lie off the plot area.
        const auto corners = rowCorners(t);
        const Point middle{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        for (const Point& p : corners) {
            const double d = std::hypot(middle.x - p.x, middle.y - p.y);
            const double x = p.x + (middle.x - p.x) / d, y = p.y + (middle.y - p.y) / d;
            const bool onData = l.triangle ? inTriangle(*l.triangle, x, y) : l.plotArea.contains(x, y);
            EXPECT_FALSE(onData) << '"' << t.text << "\" reaches into the plot area";
        }
    }
}

std::vector<LegibleCase> legibleCases() {
    const std::pair<const char*, Scene> scenes[] = {
        {"txy", samples::txy()},
        {"xy", samples::xy()},
        {"ternary", samples::ternary()},
        {"txy_presented", samples::txyPresented()},
        {"pxy_high_pressure", samples::pxyHighPressure()},
        {"ternary_equilateral", samples::ternaryNamed(TernaryForm::Equilateral)},
        {"ternary_right_angled", samples::ternaryNamed(TernaryForm::RightAngled)},
    };
    const Size sizes[] = {{800, 600}, {400, 300}, {1600, 1200}, {1200, 400}, {500, 900}};
    std::vector<LegibleCase> cases;
    for (const auto& [name, scene] : scenes) {
        for (const Size size : sizes) cases.push_back({name, scene, size});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Scenes, Legible, ::testing::ValuesIn(legibleCases()), [](const auto& info) {
    return std::string(info.param.name) + "_" + std::to_string(info.param.size.width) + "x" +
           std::to_string(info.param.size.height);
});

}  // namespace
}  // namespace render
