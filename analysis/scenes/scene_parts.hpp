#pragma once
// The look the analyses' scenes share and the small pieces they are built from.
#include <string>
#include <vector>

#include "analysis/condition.hpp"
#include "render/scene.hpp"

namespace analysis::scenes {

// The tick labels' format: fixed-point, as many decimals as the tick spacing needs (at most
// three), like the host's presentation of the extension's diagrams.
inline constexpr const char* kTickFormat = "%.3f";

// Units the axes name, as the host's presentation of the extension's diagrams names them.
inline constexpr const char* kCompositionUnit = "mol/mol";
inline constexpr const char* kTemperatureUnit = "\u00b0C";
inline constexpr const char* kPressureUnit = "kPa";

// A titled scene with its legend, grid, frame and labelled axes (each label with its unit,
// none for an empty one).
render::Scene frame(const std::string& title, const std::string& horizontal, const std::string& horizontalUnit,
                    const std::string& vertical, const std::string& verticalUnit);

render::Series line(const std::string& title, const std::string& colour, int lineStyle = render::kLineSolid);
render::Series markers(const std::string& title, const std::string& colour, int symbol);

// "101.325 kPa" or "78.3 °C": the fixed condition as the front ends write it.
std::string conditionText(const Condition& c);
// "50, 101.325, 200 kPa": conditions that fix the same variable, in one unit.
std::string conditionsText(const std::vector<Condition>& conditions);
// "Temperature" or "Pressure": the variable a condition leaves free, and its unit.
std::string freeVariableLabel(const Condition& c);
std::string freeVariableUnit(const Condition& c);
// A temperature (K) or pressure (Pa) in the units the label names.
double freeVariableValue(const Condition& c, double si);

// "A - B" or "A - B - C", for titles and legend entries.
std::string systemName(const std::vector<std::string>& components);

// The caption under the title, as the host writes it under the extension's diagrams:
// "Acetone – Chloroform – Methanol · NRTL · 101.325 kPa · mole fractions"; an empty
// package is left out.
std::string caption(const std::vector<std::string>& components, const std::string& package,
                    const std::string& conditions);

// Colours of a family's members, in order (repeating).
const std::string& memberColour(std::size_t k);

}  // namespace analysis::scenes
