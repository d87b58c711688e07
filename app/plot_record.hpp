#pragma once
// The record of one of the extension's diagrams in plot.json (app/plot_json.hpp), so that a
// result can be reproduced and audited: after the head (diagram, package, components,
// conditions, basis) the tool's version, the step settings, where every pair's parameters
// come from, every warning and failed point with its reason, the information bar, the
// table's columns with their units, the trace window and the pictures written. `dovrane
// plot` writes it beside the pictures and prints it with --json.
#include <string>
#include <vector>

#include "app/diagram_driver.hpp"
#include "app/plot_json.hpp"
#include "render/renderer.hpp"

namespace app {

// What was written and how the pictures were made, as the options chose them.
struct OutputRecord {
    std::vector<std::string> files;  // "plot.png", ...: the files of the folder (none when nothing was drawn)
    render::PictureOptions options;
    std::string style;               // "extension" or "report"
    std::string ternaryForm;         // "equilateral" or "right"
    std::string report;              // the data-table report saved with them, if one was
};

// The head from the facts the host read of the view (the keys of plotJson(), then
// "basis"), for a view whose diagram standalone::shownDiagram cannot read (one not drawn).
PlotJson recordHead(const standalone::DiagramFacts& facts);

// "pictures": the files written, the size, the resolution, the style and, for a ternary
// diagram, the triangle's form; as the record of every diagram of `dovrane plot` holds it.
PlotJson picturesJson(const OutputRecord& pictures, bool ternary);
// "units" and "tool": the units of the record's temperatures and pressures, and the tool.
void addToolAndUnits(PlotJson& document, const std::string& toolVersion);

// Adds the record's sections to a head; `failure` is why nothing was drawn
// (DiagramView::failure()), or empty.
void addRecord(PlotJson& document, const DiagramView& view, const OutputRecord& pictures, const std::string& failure,
               const std::string& toolVersion);

}  // namespace app
