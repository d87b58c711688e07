#include "app/azeotrope_overlay.hpp"

#include <exception>

#include <fmt/format.h>

#include "analysis/engine_calls.hpp"
#include "analysis/errors.hpp"
#include "analysis/scenes/scenes.hpp"
#include "com/array.hpp"

namespace app {

namespace {

// The binary page's diagram kinds ("BinOptions") and bases ("Fractions").
constexpr double kBinaryPage = 0;
constexpr double kXyKind = 0, kTxyKind = 1, kPxyKind = 2;
constexpr double kMassBasis = 1;

std::optional<double> valueOf(standalone::Container& c, const char* tag) {
    auto* v = c.real(tag);
    return v ? v->value() : std::nullopt;
}

double massFraction(double x1, const std::vector<double>& molarMass) {
    const double m1 = x1 * molarMass[0], m2 = (1.0 - x1) * molarMass[1];
    return m1 / (m1 + m2);
}

}  // namespace

MarkedAzeotropes markViewAzeotropes(standalone::Container& c, render::Scene& scene) {
    MarkedAzeotropes out;
    if (valueOf(c, "TabPage").value_or(kBinaryPage) != kBinaryPage) return out;
    const double kind = valueOf(c, "BinOptions").value_or(kTxyKind);
    const auto pressure = valueOf(c, "Pbin"), temperature = valueOf(c, "Tbin");
    auto* chosen = c.array("Compb");
    const auto package = c.flowsheet().fluidPackage();
    if (!chosen || !package || (!pressure && !temperature)) return out;
    const com::Array& names = chosen->values();
    if (names.kind() != com::Array::Kind::String || names.rank() != 1 || names.size() != 2) return out;
    for (int i = names.lbound(1); i <= names.ubound(1); ++i) out.components.push_back(names.s(i));
    // T-x-y at the pressure, P-x-y at the temperature; an x-y diagram at whichever it has.
    const bool atPressure = kind == kTxyKind || (kind == kXyKind && pressure);
    if ((atPressure && !pressure) || (!atPressure && !temperature)) return out;
    try {
        analysis::EquilibriumCalls calls(package->PropertyPackageName(), out.components);
        const auto condition = atPressure
                                   ? analysis::Condition::pressure(analysis::pascalFromKilopascal(*pressure))
                                   : analysis::Condition::temperature(analysis::kelvinFromCelsius(*temperature));
        analysis::AzeotropeSearch search = analysis::findAzeotropes(calls, condition);
        out.azeotropes = search.azeotropes;
        out.notes = search.notes;
        std::vector<analysis::Azeotrope> shown = search.azeotropes;
        if (valueOf(c, "Fractions").value_or(0) == kMassBasis)
            for (auto& a : shown) {
                a.x[0] = massFraction(a.x[0], calls.molarMasses());
                a.x[1] = 1.0 - a.x[0];
            }
        const auto axes = kind == kXyKind   ? analysis::scenes::BinaryAxes::VapourLiquid
                          : kind == kPxyKind ? analysis::scenes::BinaryAxes::PressureComposition
                                             : analysis::scenes::BinaryAxes::TemperatureComposition;
        analysis::scenes::markAzeotropes(scene, shown, axes);
        out.critical = calls.criticalPoints(condition);
        const bool mass = valueOf(c, "Fractions").value_or(0) == kMassBasis;
        render::Series marker;
        marker.title = "Critical point";
        marker.colour = render::Colour{std::string("black")};
        marker.symbol = render::kSymbolOpenCircle;
        marker.lineStyle = render::kLineNone;
        for (const auto& cp : out.critical) {
            const double x = mass ? massFraction(cp.x1, calls.molarMasses()) : cp.x1;
            marker.x.push_back(x);
            // Where the curves close, the vapour and the liquid are one: on an x-y diagram
            // the point lies on the diagonal.
            marker.y.push_back(kind == kXyKind    ? x
                               : kind == kPxyKind ? analysis::kilopascalFromPascal(cp.p)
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
