#pragma once
// The host's own presentation on the extension's binary diagrams: the azeotropes of the
// binary the view shows, and for an equation of state its mixture critical points where
// the bubble and dew curves close, marked on its T-x-y, P-x-y or x-y picture. What the view shows
// is read from the host's variables (the page, the diagram kind, the basis, the pressure
// or temperature, the chosen components) and the flowsheet's package; the extension is
// not asked.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/azeotropes.hpp"
#include "render/scene.hpp"
#include "standalone/objects/container.hpp"

namespace app {

struct MarkedAzeotropes {
    std::vector<analysis::Azeotrope> azeotropes;     // the binary's, as found (mole fractions)
    std::vector<analysis::CriticalPoint> critical;  // its mixture critical points (mole fractions)
    std::vector<std::string> components;             // in the view's order
    std::vector<std::string> notes;                  // why none were searched, or the search's notes
};

// Adds a marker series "Azeotrope" for each azeotrope to `scene` when the view shows a
// binary diagram (in mass fractions on a mass basis), and one "Critical point" for the
// mixture critical points of an equation of state at the view's pressure (T-x-y, x-y) or
// temperature (P-x-y; x-y at a temperature), on the diagonal of an x-y diagram. Nothing
// for a ternary page.
MarkedAzeotropes markViewAzeotropes(standalone::Container& container, render::Scene& scene);

// "Critical point of A - B: x = (0.1336, 0.8664), 143.11 °C, 5000.000 kPa" (mole fractions),
// in the form of the azeotropes' lines.
std::string criticalPointLine(const analysis::CriticalPoint& c, const std::vector<std::string>& components);

// {"molarFractions":[x1,x2],"temperature":..,"pressure":..} in °C and kPa, as the
// azeotropes' entries of plot.json.
nlohmann::ordered_json criticalPointJson(const analysis::CriticalPoint& c);

}  // namespace app
