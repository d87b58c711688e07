// Colour names and number formats: what the host may hand over, and what it gets.
#include <gtest/gtest.h>

#include "render/number_format.hpp"
#include "render/renderer.hpp"

namespace render {
namespace {

struct ColourCase {
    Colour colour;
    Rgb expected;
};

TEST(Colours, NamesAndNumbers) {
    const double silver = 192 / 255.0;
    const ColourCase cases[] = {
        {{std::string("Blue")}, {0, 0, 1}},
        {{std::string("blue")}, {0, 0, 1}},
        {{std::string("BLUE")}, {0, 0, 1}},
        {{std::string("Red")}, {1, 0, 0}},
        {{std::string("black")}, {0, 0, 0}},
        {{std::string("White")}, {1, 1, 1}},
        {{std::string("green")}, {0, 128 / 255.0, 0}},
        {{std::string("Dark Blue")}, {0, 0, 139 / 255.0}},
        {{std::string("no such colour")}, {0, 0, 0}},
        {{std::string("")}, {0, 0, 0}},
        {{std::uint32_t(12632256)}, {silver, silver, silver}},
        {{std::uint32_t(0x0000FF)}, {1, 0, 0}},  // red in the low byte
        {{std::uint32_t(0x00FF00)}, {0, 1, 0}},
        {{std::uint32_t(0xFF0000)}, {0, 0, 1}},
        {{std::uint32_t(0xFF123456)}, {0x56 / 255.0, 0x34 / 255.0, 0x12 / 255.0}},  // top byte ignored
    };
    for (const auto& c : cases) {
        const Rgb got = resolve(c.colour);
        EXPECT_NEAR(got.r, c.expected.r, 1e-12);
        EXPECT_NEAR(got.g, c.expected.g, 1e-12);
        EXPECT_NEAR(got.b, c.expected.b, 1e-12);
    }
}

TEST(NumberFormats, PrintfStyle) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"%4.2f", 0.5, "0.50"},
        {"%4.2f", 100.0, "100.00"},
        {"%4.2f", 0.0, "0.00"},
        {"%6.1f", 78.25, "  78.2"},  // printf's width and rounding of the binary value
        {"%g", 101.325, "101.325"},
        {"%.3e", 12345.0, "1.234e+04"},
        {"%.1f K", 351.45, "351.4 K"},
        {"%.0f%%", 50.0, "50%"},
        {"%d", 77.5, "78"},   // integer conversions take the value rounded, halves to even
        {"%d", 78.5, "78"},
        {"%+i", -3.2, "-3"},
        {"%s", 1.5, "1.5"},    // untrusted conversions fall back to %g
        {"%n", 1.5, "1.5"},
        {"%f %f", 1.5, "1.5"},
        {"%*f", 1.5, "1.5"},
        {"%Lf", 1.5, "1.5"},
        {"%999f", 1.5, "1.5"},
        {"no conversion", 1.5, "1.5"},
        {"%", 1.5, "1.5"},
        {"", 2.0, "2"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatNumber(c.format, c.value), c.expected) << c.format;
}

}  // namespace
}  // namespace render
