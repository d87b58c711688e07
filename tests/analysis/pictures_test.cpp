// The analyses' pictures as a person sees them, decoded from the PNG the tools write: the
// singular points of a residue-curve map whole in their colours, at the corners too; the
// distillation boundaries bold; the liquid-liquid region shaded; and the SVG and PDF of
// each picture drawn by librsvg and poppler looking like the PNG. Every picture is kept
// in the samples folder for looking at.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/engine_calls.hpp"
#include "analysis/scenes/scenes.hpp"
#include "analysis_test_support.hpp"
#include "picture.hpp"
#include "render/renderer.hpp"
#include "viewers.hpp"

namespace analysis::scenes {
namespace {

using analysis::testing::kAtm;
using render::testing::Picture;
using render::testing::Pixel;

// A pixel differs when some channel is off by more than a quarter; the shares the
// renderer's own format tests allow (another program's antialiasing and glyph shapes).
constexpr double kChannelTolerance = 0.25;
constexpr double kPdfShare = 0.005;
constexpr double kSvgShare = 0.015;

struct Drawn {
    render::Scene scene;
    render::Layout layout;
    Picture png;
};

Drawn drawn(const render::Scene& scene, const std::string& sample) {
    const auto png = render::toPng(scene);
    render::testing::keepSample("analysis_" + sample + ".png", png);
    return {scene, render::layout(scene), Picture(png)};
}

const ResidueMap& acetoneChloroformMethanol() {
    static const ResidueMap map = [] {
        EquilibriumCalls calls("NRTL", {"Acetone", "Chloroform", "Methanol"});
        return residueMap(calls, Condition::pressure(kAtm));
    }();
    return map;
}

const ResidueMap& waterEthanolBenzene() {
    static const ResidueMap map = [] {
        EquilibriumCalls calls("NRTL-LLE", {"Water", "Ethanol", "Benzene"});
        return residueMap(calls, Condition::pressure(kAtm));
    }();
    return map;
}

render::Point at(const render::Layout& l, const Fractions& x) { return render::toPicture(l, x[0], x[1]); }

bool dark(Pixel p) { return p.r < 0.3 && p.g < 0.3 && p.b < 0.3; }
bool purple(Pixel p) { return p.r > 0.35 && p.b > 0.35 && p.g < 0.2 && std::fabs(p.r - p.b) < 0.15; }
bool teal(Pixel p) { return p.g > 0.35 && p.b > 0.35 && p.r < 0.2 && std::fabs(p.g - p.b) < 0.15; }

int countAround(const Picture& p, render::Point c, double radius, bool (*what)(Pixel)) {
    return p.count([&](int i, int j) { return std::hypot(i + 0.5 - c.x, j + 0.5 - c.y) <= radius; }, what);
}

// Each singular point is marked whole in its kind's colour where it lies, at a corner of
// the triangle (a pure component) as on a side or inside: a filled marker's pixels, or the
// ring of an open circle all round.
TEST(ResidueMapPicture, MarksEverySingularPointWhole) {
    for (const ResidueMap* map : {&acetoneChloroformMethanol(), &waterEthanolBenzene()}) {
        const Drawn d = drawn(residueMapScene(*map, "NRTL"), "residue_" + map->components[0]);
        for (const SingularPoint& s : map->singularPoints) {
            const render::Point c = at(d.layout, s.x);
            const std::string where = stabilityName(s.stability) + std::string(" at ") + std::to_string(s.x[0]) + ", " +
                                      std::to_string(s.x[1]);
            if (s.stability == Stability::UnstableNode) {
                constexpr int kRing = 16;
                int marked = 0;
                for (int k = 0; k < kRing; ++k) {
                    const double a = 2 * std::numbers::pi * k / kRing;
                    marked += d.png.near(c.x + 3.5 * std::cos(a), c.y + 3.5 * std::sin(a), 1, dark) ? 1 : 0;
                }
                EXPECT_EQ(marked, kRing) << where;
            } else {
                // A filled square (about 35 px) or triangle (about 23 px) shows at least 14 px
                // of its clear colour; clipped to a side it would keep half, to a corner's 60
                // degrees a sixth.
                EXPECT_GE(countAround(d.png, c, 5, s.stability == Stability::StableNode ? purple : teal), 14) << where;
            }
        }
    }
}

// The distillation boundaries are bold: around the middle of each, more red ink than a
// 2 px line could leave; the residue curves are finer than the look's 2 px.
TEST(ResidueMapPicture, DrawsTheBoundariesBold) {
    const ResidueMap& map = acetoneChloroformMethanol();
    const Drawn d = drawn(residueMapScene(map, "NRTL"), "residue_boundaries");
    int boundaries = 0;
    for (const ResidueCurve& c : map.curves) {
        if (!c.boundary || c.points.size() < 3) continue;
        ++boundaries;
        const render::Point middle = at(d.layout, c.points[c.points.size() / 2].x);
        // A line of width w through a disc of radius 5 covers about 10 w pixels.
        EXPECT_GE(countAround(d.png, middle, 5, render::testing::isRed), 28) << "boundary " << c.id;
    }
    EXPECT_EQ(boundaries, 4);
}

// The liquid-liquid region at the bubble temperature is tinted green inside (the middle of
// its tie lines), while the triangle beyond it is not.
TEST(ResidueMapPicture, ShadesTheLiquidLiquidRegion) {
    const ResidueMap& map = waterEthanolBenzene();
    ASSERT_FALSE(map.liquidLiquid.empty());
    const Drawn d = drawn(residueMapScene(map, "NRTL-LLE"), "residue_liquid_liquid");
    auto tinted = [](Pixel p) { return p.g > p.r + 0.05 && p.g > p.b + 0.05 && p.r > 0.6; };
    int inside = 0, looked = 0;
    const auto& ties = map.liquidLiquid.tieLines;
    for (std::size_t k = ties.size() / 4; k < ties.size(); k += ties.size() / 4) {
        Fractions middle{};
        for (int i = 0; i < 3; ++i) middle[i] = (ties[k].liquid1[i] + ties[k].liquid2[i]) / 2;
        const render::Point c = at(d.layout, middle);
        // Look a few pixels off the tie line itself (dotted, dark green), into the shade.
        ++looked;
        inside += tinted(d.png.at(static_cast<int>(c.x) + 3, static_cast<int>(c.y) - 3)) ? 1 : 0;
    }
    EXPECT_EQ(inside, looked);
    const render::Point beyond = at(d.layout, {0.04, 0.9, 0.06});  // near pure ethanol: one liquid
    EXPECT_FALSE(tinted(d.png.at(static_cast<int>(beyond.x), static_cast<int>(beyond.y))));
}

struct FormatCase {
    const char* name;
    render::Scene (*scene)();
    render::PictureOptions options;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class AnalysisFormats : public ::testing::TestWithParam<FormatCase> {};

// The SVG and the PDF of each picture, drawn by librsvg and poppler, look like its PNG:
// the fills, bold lines and whole markers are the same in all three.
TEST_P(AnalysisFormats, SvgAndPdfLookLikeThePng) {
    const FormatCase& c = GetParam();
    const render::Scene scene = c.scene();
    const auto png = render::toPng(scene, c.options);
    const std::string svg = render::toSvg(scene, c.options), pdf = render::toPdf(scene, c.options);
    render::testing::keepSample(std::string("analysis_format_") + c.name + ".png", png);
    render::testing::keepSample(std::string("analysis_format_") + c.name + ".svg", svg);
    render::testing::keepSample(std::string("analysis_format_") + c.name + ".pdf", pdf);
    const Picture ours(png);
    EXPECT_LT(differingShare(ours, render::testing::rasterisedPdf(pdf, c.options.size), kChannelTolerance), kPdfShare);
    EXPECT_LT(differingShare(ours, render::testing::rasterisedSvg(svg, c.options.size), kChannelTolerance), kSvgShare);
}

render::Scene residueWithRegion() { return residueMapScene(waterEthanolBenzene(), "NRTL-LLE"); }
render::Scene residueRightAngled() {
    return residueMapScene(acetoneChloroformMethanol(), "NRTL", render::TernaryForm::RightAngled);
}
render::Scene completeWaterButanol() {
    EquilibriumCalls calls("NRTL", {"Water", "1-Butanol"});
    return completeBinaryScene(completeBinaryDiagram(calls, kAtm), "NRTL");
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, AnalysisFormats,
    ::testing::Values(FormatCase{"residue_liquid_liquid", residueWithRegion, {}},
                      FormatCase{"residue_right_angled", residueRightAngled,
                                 {{1200, 900}, render::kScreenDpi, render::Look::Report}},
                      FormatCase{"txx_water_butanol", completeWaterButanol, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace analysis::scenes
