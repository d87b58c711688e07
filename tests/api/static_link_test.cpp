// The static library carries the engine with it: a program linked against it alone
// computes, finds the databank, and throws the library's exceptions.
#include <gtest/gtest.h>

#include <dovrane/dovrane.hpp>

namespace {

TEST(StaticLibrary, ComputesAndRefusesAsTheSharedOne) {
    const auto p = dovrane::Package::create("NRTL", {"Ethanol", "Water"});
    const auto b = p.bubblePoint(dovrane::Condition::pressure(101.325), {1.0, 0.0});
    ASSERT_TRUE(b.ok()) << b.reason;
    EXPECT_NEAR(b.temperature, 78.3, 0.2);  // ethanol's normal boiling point, 78.29 C
    EXPECT_THROW(dovrane::Package::create("NRTL", {"Ethenol"}), dovrane::PackageError);
}

}  // namespace
