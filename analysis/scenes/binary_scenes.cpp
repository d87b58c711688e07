#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "analysis/engine_calls.hpp"
#include "analysis/scenes/scene_parts.hpp"
#include "analysis/scenes/scenes.hpp"

namespace analysis::scenes {

namespace {

double celsius(double kelvin) { return celsiusFromKelvin(kelvin); }

// The two-liquid region's shade, as light as the ternary maps' liquid-liquid region.
constexpr double kRegionOpacity = 0.18;
constexpr const char* kAlpha = "\u03b1\u2081\u2082";  // alpha with the subscripts 1 and 2

void point(render::Series& s, double x, double y) {
    s.x.push_back(x);
    s.y.push_back(y);
}

// The free variable of a binary azeotrope as a binary diagram's axes show it.
double azeotropeOrdinate(const Azeotrope& a, BinaryAxes axes) {
    switch (axes) {
        case BinaryAxes::TemperatureComposition: return celsius(a.t);
        case BinaryAxes::PressureComposition: return kilopascalFromPascal(a.p);
        case BinaryAxes::VapourLiquid: return a.x[0];
    }
    return a.x[0];
}

}  // namespace

void markAzeotropes(render::Scene& scene, const std::vector<Azeotrope>& azeotropes, BinaryAxes axes,
                    const std::string& title) {
    render::Series s = markers(title, "black", render::kSymbolDiamond);
    for (const auto& a : azeotropes)
        if (a.componentsPresent == 2) point(s, a.x[0], azeotropeOrdinate(a, axes));
    if (!s.x.empty()) scene.series.push_back(s);
}

render::Scene completeBinaryScene(const CompleteBinaryDiagram& d, const std::string& package) {
    const Condition fixed = Condition::pressure(d.pressure);
    render::Scene scene =
        frame("Complete T-x-x-y diagram", "x " + d.components[0], kCompositionUnit, "Temperature", kTemperatureUnit);
    scene.caption = caption(d.components, package, conditionText(fixed));
    render::Series bubble = line("Bubble curve", "blue");
    // Across the gap the bubble curve is the three-phase line: the curve breaks there.
    const double lo = d.threePhase ? std::min(d.threePhase->liquid1, d.threePhase->liquid2) : 2.0;
    const double hi = d.threePhase ? std::max(d.threePhase->liquid1, d.threePhase->liquid2) : -1.0;
    for (std::size_t k = 0; k < d.bubble.size(); ++k) {
        point(bubble, d.bubble[k].x1, celsius(d.bubble[k].t));
        if (d.threePhase && k + 1 < d.bubble.size() && d.bubble[k].x1 <= lo && d.bubble[k + 1].x1 >= hi)
            point(bubble, render::kGapValue, render::kGapValue);
    }
    scene.series.push_back(bubble);
    render::Series dew = line("Dew curve", "red");
    for (const auto& p : d.dew) point(dew, p.x1, celsius(p.t));
    scene.series.push_back(dew);
    if (d.threePhase) {
        const ThreePhaseLine& l = *d.threePhase;
        const double t = celsius(l.t);
        render::Series three = line(fmt::format("Three-phase line, {:.2f} °C", t), "black");
        point(three, std::min({l.liquid1, l.liquid2, l.vapour}), t);
        point(three, std::max({l.liquid1, l.liquid2, l.vapour}), t);
        scene.series.push_back(three);
        render::Series liquids = markers("Liquids of the three-phase line", "darkgreen", render::kSymbolSquare);
        point(liquids, l.liquid1, t);
        point(liquids, l.liquid2, t);
        scene.series.push_back(liquids);
        render::Series vapour = markers("Vapour of the three-phase line", "red", render::kSymbolDiamond);
        point(vapour, l.vapour, t);
        scene.series.push_back(vapour);
    }
    if (!d.liquids.empty()) {
        // One line up the first liquid's branch and down the second's: at a UCST the two
        // meet at the top; below a three-phase line the top stays open (the line joins them).
        render::Series branches = line("Liquid-liquid equilibrium", "darkgreen");
        for (auto it = d.liquids.rbegin(); it != d.liquids.rend(); ++it) point(branches, it->liquid1, celsius(it->t));
        if (!d.ucst) point(branches, render::kGapValue, render::kGapValue);
        for (const auto& p : d.liquids) point(branches, p.liquid2, celsius(p.t));
        scene.series.push_back(branches);
        // The two-liquid region between them, shaded (under every curve, as every fill is):
        // closed along the lowest temperature, and across the top by the three-phase line or
        // where the branches meet at a UCST.
        render::Series region = line("Two liquids", "darkgreen", render::kLineNone);
        region.fillOpacity = kRegionOpacity;
        for (auto it = d.liquids.rbegin(); it != d.liquids.rend(); ++it) point(region, it->liquid1, celsius(it->t));
        for (const auto& p : d.liquids) point(region, p.liquid2, celsius(p.t));
        scene.series.push_back(region);
    }
    if (d.ucst) {
        render::Series c = markers(fmt::format("UCST, {:.2f} °C", celsius(*d.ucst)), "darkgreen", render::kSymbolCircle);
        point(c, d.liquids.front().liquid1, celsius(*d.ucst));
        scene.series.push_back(c);
    }
    return scene;
}

render::Scene familyScene(const BinaryFamily& family, const std::string& package) {
    const Condition& first = family.members.front().condition;
    const bool isobars = first.fixed == Fixed::Pressure;
    render::Scene scene = frame(isobars ? "T-x-y diagrams" : "P-x-y diagrams", "x " + family.components[0],
                                kCompositionUnit, freeVariableLabel(first), freeVariableUnit(first));
    std::vector<Condition> conditions;
    for (const auto& m : family.members) conditions.push_back(m.condition);
    scene.caption = caption(family.components, package, conditionsText(conditions));
    std::vector<Azeotrope> azeotropes;
    for (std::size_t k = 0; k < family.members.size(); ++k) {
        const FamilyMember& m = family.members[k];
        const std::string& colour = memberColour(k);
        render::Series bubble = line("Bubble curve, " + conditionText(m.condition), colour);
        render::Series dew = line("Dew curve, " + conditionText(m.condition), colour, render::kLineDashed);
        for (const auto& p : m.points) {
            if (p.bubbleOk) point(bubble, p.x1, freeVariableValue(m.condition, p.bubble));
            else point(bubble, render::kGapValue, render::kGapValue);
            if (p.dewOk) point(dew, p.x1, freeVariableValue(m.condition, p.dew));
            else point(dew, render::kGapValue, render::kGapValue);
        }
        scene.series.push_back(bubble);
        scene.series.push_back(dew);
        azeotropes.insert(azeotropes.end(), m.azeotropes.begin(), m.azeotropes.end());
    }
    markAzeotropes(scene, azeotropes,
                   isobars ? BinaryAxes::TemperatureComposition : BinaryAxes::PressureComposition);
    return scene;
}

render::Scene volatilityScene(const VolatilityCurve& v, const std::string& package) {
    render::Scene scene = frame("Relative volatility", "x " + v.components[0], kCompositionUnit,
                                std::string(kAlpha) + " = (y\u2081/x\u2081) / (y\u2082/x\u2082)", {});
    scene.caption = caption(v.components, package, conditionText(v.condition));
    render::Series alpha = line(kAlpha, "blue");
    for (const auto& p : v.points) point(alpha, p.x1, p.alpha);
    scene.series.push_back(alpha);
    render::Series one = line(std::string(kAlpha) + " = 1", "black", render::kLineDotted);
    point(one, 0.0, 1.0);
    point(one, 1.0, 1.0);
    scene.series.push_back(one);
    render::Series az = markers("Azeotrope", "black", render::kSymbolDiamond);
    for (const auto& a : v.azeotropes) point(az, a.x[0], 1.0);
    if (!az.x.empty()) scene.series.push_back(az);
    return scene;
}

}  // namespace analysis::scenes
