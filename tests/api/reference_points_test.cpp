// The saturation rows of tests/reference/ (published bubble points, boiling points and the
// ethanol-water azeotrope, with their tolerances) computed through the public library, as
// the host's fluid computes them in tests/standalone/fluid/reference_points_test.cpp.
#include <gtest/gtest.h>

#include <dovrane/dovrane.hpp>

#include <algorithm>

#include "support/reference_points.hpp"

namespace {

using support::SaturationReference;

class PublicReferences : public ::testing::TestWithParam<SaturationReference> {};

TEST_P(PublicReferences, ThePublicLibraryGivesTheReference) {
    const SaturationReference& r = GetParam();
    const auto package = dovrane::Package::create(r.package, r.system);
    double computed = 0;
    if (r.quantity == "bubble-temperature" || r.quantity == "bubble-pressure") {
        const bool atPressure = r.quantity == "bubble-temperature";
        const auto b = package.bubblePoint(
            atPressure ? dovrane::Condition::pressure(r.condition) : dovrane::Condition::temperature(r.condition),
            r.composition);
        ASSERT_TRUE(b.ok()) << r.id << ": " << b.reason;
        computed = atPressure ? b.temperature : b.pressure;
    } else if (r.quantity == "azeotrope-temperature" || r.quantity == "azeotrope-composition") {
        const auto set = dovrane::azeotropes(package, dovrane::Condition::pressure(r.condition));
        ASSERT_EQ(set.azeotropes.size(), 1u) << r.id;
        computed = r.quantity == "azeotrope-temperature" ? set.azeotropes[0].temperature : set.azeotropes[0].x[0];
    } else {
        FAIL() << r.id << ": unknown quantity " << r.quantity;
    }
    EXPECT_NEAR(computed, r.value, r.tolerance) << r.id << " (" << r.source << ")";
}

INSTANTIATE_TEST_SUITE_P(Table, PublicReferences, ::testing::ValuesIn(support::saturationReferences()),
                         [](const auto& info) {
                             std::string name = info.param.id;
                             std::replace_if(name.begin(), name.end(),
                                             [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

}  // namespace
