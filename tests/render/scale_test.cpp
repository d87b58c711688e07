// Axis ranges and ticks as a reader of the diagram judges them: the data inside, round
// limits, nice steps, labels in the axis' format, compositions on exactly 0..1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "render/axis_scale.hpp"
#include "render/renderer.hpp"
#include "sample_scenes.hpp"

namespace render {
namespace {

// Whether step is 1, 2, 2.5 or 5 times a power of ten.
bool niceStep(double step) {
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (std::fabs(mantissa - m) < 1e-9) return true;
    }
    return false;
}

DataSpan spanOf(std::initializer_list<double> values) {
    DataSpan s;
    for (double v : values) s.include(v);
    return s;
}

struct SpanCase {
    const char* what;
    double min, max;
};

class Scales : public ::testing::TestWithParam<SpanCase> {};

// The data lie inside with a little room, the limits are ticks, the ticks are evenly spaced
// by a nice step, and there are not more of them than asked for.
TEST_P(Scales, CoverTheDataWithRoundLimits) {
    const SpanCase& c = GetParam();
    for (int maxIntervals : {1, 3, 6, 10}) {
        const AxisScale s = chooseScale(spanOf({c.min, c.max}), maxIntervals);
        ASSERT_GE(s.ticks.size(), 2u) << c.what;
        EXPECT_LE(static_cast<int>(s.ticks.size()) - 1, std::max(2, maxIntervals)) << c.what;
        EXPECT_LT(s.lo, c.min) << c.what;
        EXPECT_GT(s.hi, c.max) << c.what;
        EXPECT_DOUBLE_EQ(s.ticks.front(), s.lo) << c.what;
        EXPECT_NEAR(s.ticks.back(), s.hi, 1e-9 * (s.hi - s.lo)) << c.what;
        const double step = s.ticks[1] - s.ticks[0];
        EXPECT_TRUE(niceStep(step)) << c.what << " step " << step;
        for (std::size_t i = 1; i < s.ticks.size(); ++i) EXPECT_NEAR(s.ticks[i] - s.ticks[i - 1], step, 1e-9 * step);
        // Not more than a step of room beyond the data on either side.
        EXPECT_LE(c.min - s.lo, step + (c.max - c.min) * 0.05 + 1e-12) << c.what;
        EXPECT_LE(s.hi - c.max, step + (c.max - c.min) * 0.05 + 1e-12) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Spans, Scales,
                         ::testing::Values(SpanCase{"boiling temperatures, C", 78.3, 100.0},
                                           SpanCase{"pressures, kPa", 24.2, 136.7},
                                           SpanCase{"negative temperatures", -42.1, -0.5},
                                           SpanCase{"across zero", -3.2, 7.9},
                                           SpanCase{"small composition part", 0.02, 0.31},
                                           SpanCase{"large pressures, Pa", 1.2e5, 9.8e6},
                                           SpanCase{"tiny span", 100.0011, 100.0019}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Scales, CompositionShowsExactlyZeroToOne) {
    for (auto [lo, hi] : {std::pair{0.0, 1.0}, {0.02, 0.98}, {0.0, 0.6}, {0.3, 0.85}}) {
        for (int maxIntervals : {2, 5, 8, 12}) {
            const AxisScale s = chooseScale(spanOf({lo, hi}), maxIntervals);
            EXPECT_EQ(s.lo, 0.0);
            EXPECT_EQ(s.hi, 1.0);
            EXPECT_EQ(s.ticks.front(), 0.0);
            EXPECT_EQ(s.ticks.back(), 1.0);
            EXPECT_LE(static_cast<int>(s.ticks.size()) - 1, maxIntervals);
        }
    }
}

// Padding does not carry all-positive or all-negative data across zero.
TEST(Scales, PaddingKeepsTheSign) {
    for (int maxIntervals : {2, 5, 9}) {
        EXPECT_GE(chooseScale(spanOf({1.2e5, 9.8e6}), maxIntervals).lo, 0.0);
        EXPECT_GE(chooseScale(spanOf({0.0, 136.7}), maxIntervals).lo, 0.0);
        EXPECT_LE(chooseScale(spanOf({-88.0, -0.1}), maxIntervals).hi, 0.0);
    }
}

TEST(Scales, FlatAndEmptyData) {
    const AxisScale flat = chooseScale(spanOf({80.0}), 6);
    EXPECT_LT(flat.lo, 80.0);
    EXPECT_GT(flat.hi, 80.0);
    const AxisScale zero = chooseScale(spanOf({0.0, 0.0}), 6);
    EXPECT_LT(zero.lo, 0.0);
    EXPECT_GT(zero.hi, 0.0);
    const AxisScale none = chooseScale(DataSpan{}, 5);
    EXPECT_EQ(none.lo, 0.0);
    EXPECT_EQ(none.hi, 1.0);
}

// Through the layout: gaps, non-finite values and hidden sets do not stretch the range, and
// the labels are in the axis' format, one per tick, never repeated.
TEST(Scales, LayoutRangesFromVisiblePointsOnly) {
    Scene scene = samples::txy();
    scene.series[0].y[10] = kGapValue;
    scene.series[0].x[20] = kGapValue;
    scene.series[1].y[30] = INFINITY;
    Series hidden;
    hidden.visible = false;
    hidden.x = {-5.0, 5.0};
    hidden.y = {-500.0, 500.0};
    scene.series.push_back(hidden);
    const Layout l = layout(scene);
    EXPECT_EQ(l.scales[0].lo, 0.0);
    EXPECT_EQ(l.scales[0].hi, 1.0);
    EXPECT_GT(l.scales[1].lo, 70.0);
    EXPECT_LT(l.scales[1].lo, 78.3);
    EXPECT_GT(l.scales[1].hi, 100.0);
    EXPECT_LT(l.scales[1].hi, 110.0);
    // The extension's "%4.2f": at most two decimals, as many as the tick step needs, the
    // same on every label of an axis, and each label reads its tick's value.
    const std::regex fixedPoint(R"(\d+(\.(\d{1,2}))?)");
    for (const AxisScale& s : l.scales) {
        ASSERT_EQ(s.labels.size(), s.ticks.size());
        EXPECT_GE(s.ticks.size(), 4u) << "an 800 x 600 picture has room for several ticks";
        const double step = s.ticks[1] - s.ticks[0];
        std::size_t decimals = std::string::npos;
        for (std::size_t i = 0; i < s.labels.size(); ++i) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(s.labels[i], m, fixedPoint)) << s.labels[i];
            if (decimals == std::string::npos) decimals = m[2].length();
            EXPECT_EQ(static_cast<std::size_t>(m[2].length()), decimals) << s.labels[i];
            EXPECT_NEAR(std::stod(s.labels[i]), s.ticks[i], 1e-9 * step) << s.labels[i];
        }
        EXPECT_LT(step * std::pow(10.0, double(decimals)), 10.0 - 1e-9) << "no trailing decimal without information";
        EXPECT_EQ(std::adjacent_find(s.labels.begin(), s.labels.end()), s.labels.end());
    }
    EXPECT_EQ(l.scales[0].labels[1], "0.2");
    EXPECT_EQ(l.scales[1].labels[1], "80");
}

// A format too coarse for the data makes the ticks coarser rather than repeat labels.
TEST(Scales, NoRepeatedLabels) {
    Scene scene;
    Series s;
    s.x = {0.0, 1.0};
    s.y = {100.001, 100.009};
    scene.series = {s};
    scene.axes[1].visible = true;
    scene.axes[1].format = "%.2f";
    const Layout l = layout(scene);
    EXPECT_EQ(std::adjacent_find(l.scales[1].labels.begin(), l.scales[1].labels.end()), l.scales[1].labels.end());
}

// Long horizontal labels get fewer ticks, so that they do not run into each other.
TEST(Scales, HorizontalLabelsDoNotCrowd) {
    Scene scene = samples::txy();
    const std::size_t shortLabels = layout(scene).scales[0].ticks.size();
    scene.axes[0].format = "%.6f mol/mol";
    const Layout l = layout(scene);
    ASSERT_GE(l.scales[0].ticks.size(), 2u);
    EXPECT_LT(l.scales[0].ticks.size(), shortLabels);
    EXPECT_EQ(l.scales[0].labels[1], "0.250000 mol/mol");
}

}  // namespace
}  // namespace render
