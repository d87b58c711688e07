// The three formats of one diagram agree as a person sees them: the SVG drawn by librsvg and
// the PDF drawn by poppler look like our PNG, and their texts are text, where the layout
// put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "picture.hpp"
#include "render/renderer.hpp"
#include "sample_scenes.hpp"
#include "viewers.hpp"

namespace render {
namespace {

using testing::Picture;

// A pixel differs when some channel is off by more than a quarter: antialiased edges and
// another program's glyph shapes (librsvg lays out text with its own shaping) stay below.
constexpr double kChannelTolerance = 0.25;
constexpr double kPdfShare = 0.005;  // measured about 0.1 % for these scenes
constexpr double kSvgShare = 0.015;  // measured up to about 0.8 %
constexpr double kTextPlace = 2.0;   // px: where a reader's text box may lie from ours
constexpr const char* kThinSpace = "\xE2\x80\x89";

// A reader copies spaces as it sees fit (a thin space as a blank, or as nothing).
std::string withoutSpaces(std::string text) {
    for (auto at = text.find(kThinSpace); at != std::string::npos; at = text.find(kThinSpace)) text.erase(at, 3);
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
}

struct FormatCase {
    const char* name;
    Scene scene;
    PictureOptions options;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class Formats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formats, SvgAndPdfLookLikeThePng) {
    const FormatCase& c = GetParam();
    const auto png = toPng(c.scene, c.options);
    const std::string svg = toSvg(c.scene, c.options), pdf = toPdf(c.scene, c.options);
    testing::keepSample(std::string("format_") + c.name + ".png", png);
    testing::keepSample(std::string("format_") + c.name + ".svg", svg);
    testing::keepSample(std::string("format_") + c.name + ".pdf", pdf);
    const Picture ours(png);
    const Picture fromSvg = testing::rasterisedSvg(svg, c.options.size);
    const Picture fromPdf = testing::rasterisedPdf(pdf, c.options.size);
    EXPECT_LT(differingShare(ours, fromPdf, kChannelTolerance), kPdfShare);
    EXPECT_LT(differingShare(ours, fromSvg, kChannelTolerance), kSvgShare);
}

// The test above tells layouts apart: the same data with the legend below instead of beside
// the plot differ in far more pixels than the formats do.
TEST(Formats, ADifferentLayoutIsSeen) {
    Scene moved = samples::txyPresented();
    moved.legendDirection = kLegendHorizontal;
    const Picture a(toPng(samples::txyPresented())), b(toPng(moved));
    EXPECT_GT(differingShare(a, b, kChannelTolerance), 2 * kSvgShare);
}

// Every text of the layout is a <text> element at the layout's anchor, and the PDF's text
// has the same words where the layout put them.
TEST_P(Formats, TextsAreTextWhereTheLayoutPutsThem) {
    const FormatCase& c = GetParam();
    const Layout l = layout(c.scene, c.options.size);
    const std::string svg = toSvg(c.scene, c.options), pdf = toPdf(c.scene, c.options);
    const std::regex element(R"re(<text x="([-0-9.]+)" y="([-0-9.]+)"[^>]*>([^<]*)</text>)re");
    std::vector<std::tuple<double, double, std::string>> elements;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
        elements.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]);
    }
    ASSERT_EQ(elements.size(), l.texts.size());
    const std::string readerText = testing::pdfText(pdf);
    for (std::size_t i = 0; i < l.texts.size(); ++i) {
        const PlacedText& t = l.texts[i];
        const auto& [x, y, text] = elements[i];
        EXPECT_NEAR(x, t.at.x, 0.01) << t.text;
        EXPECT_NEAR(y, t.at.y, 0.01) << t.text;
        if (t.text.find_first_of("&<>\"") == std::string::npos) {
            EXPECT_EQ(text, t.text);
        }
        // Turned texts come out of a reader in pieces; upright ones whole, where they are drawn.
        if (t.angle != 0) continue;
        EXPECT_NE(withoutSpaces(readerText).find(withoutSpaces(t.text)), std::string::npos) << t.text;
        if (t.text.find(kThinSpace) != std::string::npos) continue;  // copied as the reader sees fit
        const auto boxes = testing::pdfWordBoxes(pdf, t.text);
        ASSERT_FALSE(boxes.empty()) << t.text;
        // The same word may be drawn more than once ("0.2" on two axes): the nearest one.
        const Rect box = *std::min_element(boxes.begin(), boxes.end(), [&](const Rect& a, const Rect& b) {
            return std::hypot(a.x - t.box.x, a.y - t.box.y) < std::hypot(b.x - t.box.x, b.y - t.box.y);
        });
        EXPECT_NEAR(box.x, t.box.x, kTextPlace) << t.text;
        EXPECT_NEAR(box.right(), t.box.right(), kTextPlace) << t.text;
        EXPECT_GE(box.y, t.box.y - kTextPlace) << t.text;
        EXPECT_LE(box.bottom(), t.box.bottom() + kTextPlace) << t.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Diagrams, Formats,
    ::testing::Values(FormatCase{"txy", samples::txyPresented(), {}},
                      FormatCase{"txy_report", samples::txyPresented(), {{800, 600}, kScreenDpi, Look::Report}},
                      FormatCase{"pxy_large", samples::pxyHighPressure(), Size{1200, 900}},
                      FormatCase{"ternary_equilateral", samples::ternaryNamed(TernaryForm::Equilateral), {}},
                      FormatCase{"ternary_right_angled", samples::ternaryNamed(TernaryForm::RightAngled), {}},
                      FormatCase{"emphasised_equilateral", samples::emphasised(TernaryForm::Equilateral), {}},
                      FormatCase{"emphasised_right_angled", samples::emphasised(TernaryForm::RightAngled),
                                 {{800, 600}, kScreenDpi, Look::Report}},
                      FormatCase{"reset", samples::reset(), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The component names of a ternary diagram are searchable text in the SVG and the PDF.
TEST(Formats, ComponentNamesAreSearchable) {
    const Scene scene = samples::ternaryNamed(TernaryForm::Equilateral);
    const std::string svg = toSvg(scene), text = testing::pdfText(toPdf(scene));
    for (const char* name : samples::kTernaryComponents) {
        EXPECT_NE(svg.find(std::string(">") + name + "</text>"), std::string::npos) << name;
        EXPECT_NE(text.find(name), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace render
