// Tick labels as a reader of the axis wants them: as many decimals as the spacing needs
// (never more than the extension's fixed-point format allows), large numbers grouped, and
// every other format applied as it is given.
#include <gtest/gtest.h>

#include <optional>

#include "render/tick_labels.hpp"

namespace render {
namespace {

constexpr const char* kThin = "\xE2\x80\x89";

std::string grouped(const std::string& head, const std::string& tail) { return head + kThin + tail; }

struct LabelCase {
    const char* what;
    const char* format;
    std::vector<double> ticks;
    std::optional<std::vector<std::string>> expected;  // nothing: the format cannot tell the ticks apart
};

class TickLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(TickLabels, AsTheSpacingNeeds) {
    const LabelCase& c = GetParam();
    const auto labels = tickLabels(c.format, c.ticks);
    ASSERT_EQ(labels.has_value(), c.expected.has_value()) << c.what;
    if (labels) {
        EXPECT_EQ(*labels, *c.expected) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TickLabels,
    ::testing::Values(
        LabelCase{"compositions", "%4.2f", {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}, {{"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}}},
        LabelCase{"quarter steps keep two decimals", "%4.2f", {0.0, 0.25, 0.5, 0.75, 1.0},
                  {{"0.00", "0.25", "0.50", "0.75", "1.00"}}},
        LabelCase{"temperatures in whole degrees", "%4.2f", {75, 80, 85, 90}, {{"75", "80", "85", "90"}}},
        LabelCase{"half degrees", "%4.2f", {77.5, 80, 82.5}, {{"77.5", "80.0", "82.5"}}},
        LabelCase{"four digits stay whole", "%4.2f", {0, 2000, 4000, 6000}, {{"0", "2000", "4000", "6000"}}},
        LabelCase{"five digits are grouped, and the whole axis with them", "%4.2f", {8000, 9000, 10000},
                  {{grouped("8", "000"), grouped("9", "000"), grouped("10", "000")}}},
        LabelCase{"high pressures", "%4.2f", {22000, 24000, 26000, 28000},
                  {{grouped("22", "000"), grouped("24", "000"), grouped("26", "000"), grouped("28", "000")}}},
        LabelCase{"millions", "%4.2f", {0, 1e6, 2e6},
                  {{"0", grouped(grouped("1", "000"), "000"), grouped(grouped("2", "000"), "000")}}},
        LabelCase{"negative values and zero", "%4.2f", {-10, -5, 0, 5}, {{"-10", "-5", "0", "5"}}},
        LabelCase{"grouped negatives", "%4.2f", {-20000, -10000, 0},
                  {{grouped("-20", "000"), grouped("-10", "000"), "0"}}},
        LabelCase{"a zero from rounding has no sign", "%4.2f", {-0.1, -1e-17, 0.1}, {{"-0.1", "0.0", "0.1"}}},
        LabelCase{"spacing finer than the format's precision", "%4.2f", {0.0, 0.001, 0.002}, std::nullopt},
        LabelCase{"halves under a whole-number format", "%.0f", {0, 2.5, 5}, std::nullopt},
        LabelCase{"whole numbers under a whole-number format", "%.0f", {0, 5, 10}, {{"0", "5", "10"}}},
        LabelCase{"no precision means printf's six", "%f", {0, 0.000001, 0.000002}, {{"0.000000", "0.000001", "0.000002"}}},
        LabelCase{"a unit in the format is the axis' own choice", "%.1f K", {350, 351}, {{"350.0 K", "351.0 K"}}},
        LabelCase{"a sign flag is the axis' own choice", "%+.2f", {-0.5, 0.5}, {{"-0.50", "+0.50"}}},
        LabelCase{"general format as given", "%g", {0, 0.5, 1}, {{"0", "0.5", "1"}}},
        LabelCase{"exponent format as given", "%.1e", {0, 50000, 100000}, {{"0.0e+00", "5.0e+04", "1.0e+05"}}},
        LabelCase{"a given format that repeats labels", "%.1f K", {350.01, 350.02}, std::nullopt}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace render
