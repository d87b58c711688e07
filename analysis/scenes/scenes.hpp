#pragma once
// Pictures of the analyses, as scenes for the renderer: titles, axis labels in the front
// ends' units (degrees Celsius, kilopascal), a legend entry per kind of curve (and per
// condition of a family), markers for azeotropes and singular points.
#include <string>
#include <vector>

#include "analysis/azeotropes.hpp"
#include "analysis/binary_family.hpp"
#include "analysis/complete_binary.hpp"
#include "analysis/relative_volatility.hpp"
#include "analysis/residue_map.hpp"
#include "render/scene.hpp"

namespace analysis::scenes {

// Each picture is titled by its kind and carries the host's caption under the title: the
// components, the property package (left out when empty), the fixed conditions and the
// basis, as under the extension's diagrams; its axes name their units.

// The residue-curve map in the composition triangle (components[0] and [1] the fractions
// across and up, as the extension's ternary plot has them; the equilateral form has the
// three components at its corners): residue curves, distillation boundaries drawn bold, the
// liquid-liquid region at the bubble temperature shaded (outline and tie lines) and the
// singular points by kind.
render::Scene residueMapScene(const ResidueMap& map, const std::string& package = {},
                              render::TernaryForm form = render::TernaryForm::Equilateral);

// The complete T-x-x-y diagram of a binary: bubble and dew curves, the three-phase line
// with its three compositions, the liquid-liquid branches and the two-liquid region between
// them shaded.
render::Scene completeBinaryScene(const CompleteBinaryDiagram& diagram, const std::string& package = {});

// T-x-y (fixed pressures) or P-x-y (fixed temperatures): a bubble and a dew curve per
// member in a colour of its own, its condition in the legend, its azeotropes marked.
render::Scene familyScene(const BinaryFamily& family, const std::string& package = {});

// alpha12 against x1, the line alpha = 1 and the azeotropes on it.
render::Scene volatilityScene(const VolatilityCurve& curve, const std::string& package = {});

// What a binary diagram plots on its axes, for marking azeotropes on it.
enum class BinaryAxes { TemperatureComposition, PressureComposition, VapourLiquid };

// Adds one marker series of the binary azeotropes (those of two components present) to a
// binary diagram's scene: at (x1, T in degrees C), (x1, P in kPa) or (x1, y1 = x1).
void markAzeotropes(render::Scene& scene, const std::vector<Azeotrope>& azeotropes, BinaryAxes axes,
                    const std::string& title = "Azeotrope");

}  // namespace analysis::scenes
