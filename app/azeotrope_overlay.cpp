#include "app/azeotrope_overlay.hpp"

#include <exception>

#include <fmt/format.h>

#include "analysis/engine_calls.hpp"
#include "analysis/errors.hpp"
#include "analysis/scenes/scenes.hpp"
#include "standalone/objects/plot_presentation.hpp"

namespace app {

namespace {

double massFraction(double x1, const std::vector<double>& molarMass) {
    const double m1 = x1 * molarMass[0], m2 = (1.0 - x1) * molarMass[1];
    return m1 / (m1 + m2);
}

}  // namespace

MarkedAzeotropes markViewAzeotropes(standalone::Container& c, render::Scene& scene) {
    MarkedAzeotropes out;
    if (standalone::showsTernaryPage(c)) return out;
    // The diagram as the calculation takes it: T-x-y at the pressure, P-x-y at the
    // temperature, x-y at the temperature when the view holds one, else at the pressure.
    const standalone::DiagramFacts facts = standalone::diagramFacts(c, false);
    if (facts.components.size() != 2 || facts.package.empty() || facts.kind.empty()) return out;
    if (!facts.pressure && !facts.temperature) return out;
    out.components = facts.components;
    const bool xy = facts.kind == "x-y", pxy = facts.kind == "P-x-y";
    try {
        analysis::EquilibriumCalls calls(facts.package, out.components);
        const auto condition = facts.pressure
                                   ? analysis::Condition::pressure(analysis::pascalFromKilopascal(*facts.pressure))
                                   : analysis::Condition::temperature(analysis::kelvinFromCelsius(*facts.temperature));
        analysis::AzeotropeSearch search = analysis::findAzeotropes(calls, condition);
        out.azeotropes = search.azeotropes;
        out.notes = search.notes;
        std::vector<analysis::Azeotrope> shown = search.azeotropes;
        if (facts.massBasis)
            for (auto& a : shown) {
                a.x[0] = massFraction(a.x[0], calls.molarMasses());
                a.x[1] = 1.0 - a.x[0];
            }
        const auto axes = xy    ? analysis::scenes::BinaryAxes::VapourLiquid
                          : pxy ? analysis::scenes::BinaryAxes::PressureComposition
                                : analysis::scenes::BinaryAxes::TemperatureComposition;
        analysis::scenes::markAzeotropes(scene, shown, axes);
        out.critical = calls.criticalPoints(condition);
        render::Series marker;
        marker.title = "Critical point";
        marker.colour = render::Colour{std::string("black")};
        marker.symbol = render::kSymbolOpenCircle;
        marker.lineStyle = render::kLineNone;
        for (const auto& cp : out.critical) {
            const double x = facts.massBasis ? massFraction(cp.x1, calls.molarMasses()) : cp.x1;
            marker.x.push_back(x);
            // Where the curves close, the vapour and the liquid are one: on an x-y diagram
            // the point lies on the diagonal.
            marker.y.push_back(xy    ? x
                               : pxy ? analysis::kilopascalFromPascal(cp.p)
                                     : analysis::celsiusFromKelvin(cp.t));
        }
        if (!marker.x.empty()) scene.series.push_back(marker);
    } catch (const std::exception& e) {
        // The diagram stands as the extension drew it; the markers are the host's extra.
        out.notes.push_back(std::string("azeotropes not marked: ") + e.what());
    }
    return out;
}

std::string criticalPointLine(const analysis::CriticalPoint& c, const std::vector<std::string>& components) {
    return fmt::format("Critical point of {} - {}: x = ({:.4f}, {:.4f}), {:.2f} °C, {:.3f} kPa", components.at(0),
                       components.at(1), c.x1, 1.0 - c.x1, analysis::celsiusFromKelvin(c.t),
                       analysis::kilopascalFromPascal(c.p));
}

nlohmann::ordered_json criticalPointJson(const analysis::CriticalPoint& c) {
    return {{"molarFractions", {c.x1, 1.0 - c.x1}},
            {"temperature", analysis::celsiusFromKelvin(c.t)},
            {"pressure", analysis::kilopascalFromPascal(c.p)}};
}

}  // namespace app
