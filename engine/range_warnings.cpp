#include "engine/range_warnings.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/models/vapour_pressure.hpp"
#include "engine/units.hpp"

namespace engine {

namespace {
constexpr double kKilopascalPerBar = 100.0;

// The component among `components` (package positions; empty for all) with the highest
// value of a constant; null for none.
const Component* highestOf(const PropertyPackage& package, const std::vector<int>& components,
                           double Component::*constant) {
    const Component* highest = nullptr;
    const int n = static_cast<int>(package.components.size());
    for (int i = 0; i < n; ++i) {
        if (!components.empty() && std::find(components.begin(), components.end(), i) == components.end()) continue;
        const Component& c = package.components[static_cast<std::size_t>(i)];
        if (!highest || c.*constant > highest->*constant) highest = &c;
    }
    return highest;
}
}  // namespace

std::vector<std::string> rangeWarnings(const PropertyPackage& package, double tLow, double tHigh,
                                       const std::vector<int>& components) {
    std::vector<std::string> out;
    if (!package.model || !package.model->idealVapour()) return out;
    if (tLow > tHigh) std::swap(tLow, tHigh);
    const int n = static_cast<int>(package.components.size());
    for (int i = 0; i < n; ++i) {
        if (!components.empty() && std::find(components.begin(), components.end(), i) == components.end()) continue;
        const Component& c = package.components[static_cast<std::size_t>(i)];
        const VapourPressure psat(c);
        if (tHigh > c.tc) {
            out.push_back(fmt::format("{}: at {:.1f} C, above its critical temperature ({:.1f} C); its vapour pressure "
                                      "is extrapolated",
                                      c.displayName, celsiusFromKelvin(tHigh), celsiusFromKelvin(c.tc)));
        } else if (tHigh > psat.tMax()) {
            out.push_back(fmt::format("{}: at {:.1f} C, above the range of its vapour-pressure correlation ({:.1f} to "
                                      "{:.1f} C); its vapour pressure is extrapolated",
                                      c.displayName, celsiusFromKelvin(tHigh), celsiusFromKelvin(psat.tMin()),
                                      celsiusFromKelvin(psat.tMax())));
        }
        if (tLow < psat.tMin())
            out.push_back(fmt::format("{}: at {:.1f} C, below the range of its vapour-pressure correlation ({:.1f} to "
                                      "{:.1f} C); its vapour pressure is extrapolated",
                                      c.displayName, celsiusFromKelvin(tLow), celsiusFromKelvin(psat.tMin()),
                                      celsiusFromKelvin(psat.tMax())));
    }
    return out;
}

std::vector<std::string> pressureWarnings(const PropertyPackage& package, double pressure,
                                          const std::vector<int>& components) {
    if (!package.model || !std::isfinite(pressure) || !(pressure > 0.0)) return {};
    const Component* highest = highestOf(package, components, &Component::pc);
    if (!highest || !(highest->pc > 0.0)) return {};
    const double factor = package.model->idealVapour() ? 1.0 : kEquationOfStateCriticalPressureFactor;
    if (pressure <= factor * highest->pc) return {};
    const double kPa = kilopascalFromPascal(pressure), bar = kPa / kKilopascalPerBar;
    const double highestKpa = kilopascalFromPascal(highest->pc);
    if (factor == 1.0)
        return {fmt::format("{:.6g} kPa ({:.6g} bar) is above the critical pressure of every component (the highest: "
                            "{}, {:.6g} kPa); pressures are in kPa",
                            kPa, bar, highest->displayName, highestKpa)};
    return {fmt::format("{:.6g} kPa ({:.6g} bar) is more than {:g} times the highest critical pressure of the "
                        "components ({}, {:.6g} kPa); pressures are in kPa",
                        kPa, bar, factor, highest->displayName, highestKpa)};
}

std::vector<std::string> temperatureWarnings(const PropertyPackage& package, double temperature,
                                             const std::vector<int>& components) {
    if (!package.model || package.model->idealVapour() || !std::isfinite(temperature) || !(temperature > 0.0))
        return {};
    const Component* highest = highestOf(package, components, &Component::tc);
    if (!highest || !(highest->tc > 0.0) || temperature <= highest->tc) return {};
    return {fmt::format("{:.1f} C is above the critical temperature of every component (the highest: {}, {:.1f} C)",
                        celsiusFromKelvin(temperature), highest->displayName, celsiusFromKelvin(highest->tc))};
}

}  // namespace engine
