#include <cstddef>

#include "analysis/scenes/scene_parts.hpp"
#include "analysis/scenes/scenes.hpp"
#include "analysis/scenes/ternary_projection.hpp"

namespace analysis::scenes {

namespace {

// Tie lines of the liquid-liquid region drawn: about this many, evenly spread.
constexpr std::size_t kTieLinesDrawn = 12;

// Line widths (px of the 800 x 600 picture): residue curves a little finer than the look's
// 2 px, so that the distillation boundaries stand out bold between them; the right-angled
// form's hypotenuse as fine as the frame it closes.
constexpr double kResidueCurveWidth = 1.5;
constexpr double kBoundaryWidth = 3.5;
constexpr double kHypotenuseWidth = 1.2;
// The liquid-liquid region's shade: light enough to read the curves and the grid through.
constexpr double kRegionOpacity = 0.18;

void add(render::Series& s, const Fractions& x) {
    const PlanePoint p = project(x);
    s.x.push_back(p.x);
    s.y.push_back(p.y);
}

void gap(render::Series& s) {
    s.x.push_back(render::kGapValue);
    s.y.push_back(render::kGapValue);
}

// A curve's points, joined to the singular points it leaves and reaches, so that it is
// drawn into the marker rather than stopping short of it.
void addCurve(render::Series& s, const ResidueCurve& c, const std::vector<SingularPoint>& points) {
    if (c.from >= 0) add(s, points[static_cast<std::size_t>(c.from)].x);
    for (const auto& p : c.points) add(s, p.x);
    if (c.to >= 0) add(s, points[static_cast<std::size_t>(c.to)].x);
}

}  // namespace

render::Scene residueMapScene(const ResidueMap& map, const std::string& package, render::TernaryForm form) {
    const auto& names = map.components;
    render::Scene scene = frame("Residue-curve map", "x " + names[0], {}, "x " + names[1], {});
    scene.caption = caption(names, package, conditionText(map.condition));
    scene.ternary = render::Ternary{{names[0], names[1], names[2]}, "x " + names[2], form};

    if (form == render::TernaryForm::RightAngled) {
        render::Series side = line("", "black");
        side.legendVisible = false;
        side.lineWidth = kHypotenuseWidth;
        for (const auto& p : hypotenuse()) {
            side.x.push_back(p.x);
            side.y.push_back(p.y);
        }
        scene.series.push_back(side);
    }

    if (!map.liquidLiquid.empty()) {
        render::Series region = line("Liquid-liquid region", "darkgreen", render::kLineDashed);
        region.fillOpacity = kRegionOpacity;
        for (const auto& x : map.liquidLiquid.outline) add(region, x);
        scene.series.push_back(region);
        render::Series ties = line("", "darkgreen", render::kLineDotted);
        ties.legendVisible = false;
        const auto& t = map.liquidLiquid.tieLines;
        const std::size_t every = t.size() > kTieLinesDrawn ? t.size() / kTieLinesDrawn : 1;
        for (std::size_t k = 0; k < t.size(); k += every) {
            add(ties, t[k].liquid1);
            add(ties, t[k].liquid2);
            gap(ties);
        }
        scene.series.push_back(ties);
    }

    // The boundaries after the curves, so that they lie on top where they meet.
    for (const bool boundaries : {false, true}) {
        bool first = true;
        for (const auto& c : map.curves) {
            if (c.boundary != boundaries) continue;
            render::Series s = line(first ? (boundaries ? "Distillation boundaries" : "Residue curves") : "",
                                    boundaries ? "red" : "blue");
            s.lineWidth = boundaries ? kBoundaryWidth : kResidueCurveWidth;
            s.legendVisible = first;
            s.id = c.id;
            first = false;
            addCurve(s, c, map.singularPoints);
            scene.series.push_back(s);
        }
    }

    struct Kind {
        Stability stability;
        const char* title;
        const char* colour;
        int symbol;
    };
    // Colours of their own, so that a node or saddle at a corner (a pure component) stands
    // out from the black sides meeting there and a saddle from the red boundaries through it.
    const Kind kinds[] = {{Stability::UnstableNode, "Unstable nodes", "black", render::kSymbolOpenCircle},
                          {Stability::StableNode, "Stable nodes", "purple", render::kSymbolSquare},
                          {Stability::Saddle, "Saddles", "teal", render::kSymbolTriangle},
                          {Stability::Degenerate, "Degenerate points", "gray", render::kSymbolCross}};
    for (const auto& k : kinds) {
        render::Series s = markers(k.title, k.colour, k.symbol);
        for (const auto& p : map.singularPoints)
            if (p.stability == k.stability) add(s, p.x);
        if (!s.x.empty()) scene.series.push_back(s);
    }
    return scene;
}

}  // namespace analysis::scenes
