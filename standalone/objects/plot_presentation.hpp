#pragma once
// The host's own presentation of its plots. What the view's variables and the flowsheet say
// about a diagram (its components, the property package, the fixed condition, the basis)
// is drawn around what the extension set on the plot: a caption under the title, the unit
// beside each axis label and, on the ternary page, the components at the corners of an
// equilateral triangle. Everything comes from host variables (the view's settings and
// chosen components) and the host's fluid package, never from the extension's state; what
// the extension set on the plot is passed on unchanged.
#include <optional>
#include <string>
#include <vector>

#include "render/scene.hpp"
#include "standalone/objects/container.hpp"

namespace standalone {

inline constexpr const char* kPressureUnit = "kPa";
inline constexpr const char* kTemperatureUnit = "\u00b0C";

// What the host knows of the diagram of one page of the view.
struct DiagramFacts {
    bool ternary = false;
    std::string kind;                     // "x-y", "T-x-y", "P-x-y", "liquid-liquid", "vapour-liquid"
    std::vector<std::string> components;  // as chosen in the view, in order
    std::string package;                  // the flowsheet's property package; empty without one
    std::optional<double> pressure;       // kPa: the diagram's fixed pressure
    std::optional<double> temperature;    // degrees C: its fixed temperature
    bool massBasis = false;
    std::optional<double> steps;          // binary: "Nsteps"
    std::optional<double> sweep, tieStep; // ternary: "DeltaX", "Increment"
};

// The facts of the binary or the ternary page, from the container's variables and its
// flowsheet's fluid package. A setting without a value is left out.
DiagramFacts diagramFacts(Container& c, bool ternary);

// Whether the view shows its ternary page ("TabPage"); the binary page when it holds no value.
bool showsTernaryPage(const Container& c);

// "mol/mol" or "kg/kg": the unit of a composition on the basis.
const char* compositionUnit(bool massBasis);
// "mole" or "mass".
const char* basisName(bool massBasis);

// One line: the components, the package, the fixed conditions with their units and the
// basis, "Ethanol – Water · NRTL · 101.325 kPa · mole fractions"; the parts the facts do
// not hold are left out.
std::string captionOf(const DiagramFacts& facts);

// The unit of each of the first `columns` columns of the page's data table
// ("datatabmatrix"): compositions, and for a T-x-y or P-x-y diagram the bubble and dew
// temperatures or pressures; empty for a column the host has no unit for.
std::vector<std::string> columnUnits(const DiagramFacts& facts, int columns);

// Whether the plot of that name is the ternary page's ("TerPlot", in any letter case).
bool isTernaryPlot(const std::string& plotName);

// The plot's scene as the host shows it: the extension's plot with the caption, the axis
// units and, on the ternary page with three components chosen, the ternary frame in `form`.
render::Scene presentedScene(Container& c, const RecordingPlot& plot,
                             render::TernaryForm form = render::TernaryForm::Equilateral);

}  // namespace standalone
