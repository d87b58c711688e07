#include "standalone/data_overlay/data_overlay.hpp"

#include <fmt/format.h>

#include <stdexcept>

#include "standalone/objects/container.hpp"
#include "standalone/objects/plot_presentation.hpp"

namespace standalone {

namespace {

measured::DiagramKind kindOf(const DiagramFacts& f) {
    if (f.kind == "liquid-liquid") return measured::DiagramKind::TernaryLiquidLiquid;
    if (f.kind == "vapour-liquid") return measured::DiagramKind::TernaryVapourLiquid;
    if (f.kind == "x-y") return measured::DiagramKind::Xy;
    if (f.kind == "T-x-y") return measured::DiagramKind::Txy;
    if (f.kind == "P-x-y") return measured::DiagramKind::Pxy;
    throw std::runtime_error("the view shows no known kind of diagram");
}

}  // namespace

ShownDiagram shownDiagram(PlacedExtension& extension) {
    Container& c = extension.container();
    const DiagramFacts facts = diagramFacts(c, showsTernaryPage(c));
    ShownDiagram d;
    auto& f = d.frame;
    f.kind = kindOf(facts);
    f.massBasis = facts.massBasis;
    d.plotName = facts.ternary ? "TerPlot" : "BinPlot";
    const std::size_t needed = facts.ternary ? 3 : 2;
    if (facts.components.size() != needed)
        throw std::runtime_error(
            fmt::format("the view's diagram has {} of its {} components", facts.components.size(), needed));
    f.components = measured::resolveComponents(facts.components);
    // The facts hold the condition the diagram is computed at: the pressure of a T-x-y
    // diagram, the temperature of a P-x-y one, whichever an x-y one is drawn at, both of a
    // ternary one.
    f.temperature = facts.temperature;
    f.pressure = facts.pressure;
    const bool needsPressure = f.kind != measured::DiagramKind::Pxy && f.kind != measured::DiagramKind::Xy;
    const bool needsTemperature = f.kind != measured::DiagramKind::Txy && f.kind != measured::DiagramKind::Xy;
    if ((needsPressure && !f.pressure) || (needsTemperature && !f.temperature) || (!f.temperature && !f.pressure))
        throw std::runtime_error("the view's diagram has no temperature or pressure");
    if (facts.package.empty()) throw std::runtime_error("the flowsheet has no fluid package");
    d.propertyPackage = facts.package;
    return d;
}

MeasuredOverlay overlayMeasuredData(PlacedExtension& extension, const measured::MeasuredData& data) {
    MeasuredOverlay out;
    out.diagram = shownDiagram(extension);
    if (!extension.container().plot(out.diagram.plotName))
        throw std::runtime_error("the view shows no plot to draw the measured data on");
    out.overlay = measured::measuredOverlay(data, out.diagram.frame);
    std::vector<std::string> names;
    for (const auto& component : out.overlay.dataComponents) names.push_back(component.displayName);
    auto model = measured::PhaseModel::forPackage(out.diagram.propertyPackage, names);
    out.statistics = measured::compareWithModel(data, model);
    return out;
}

}  // namespace standalone
