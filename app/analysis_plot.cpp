#include "app/analysis_plot.hpp"

#include "app/analysis_tables.hpp"
#include "app/picture_files.hpp"
#include "app/plot_json.hpp"
#include "standalone/fluid/fluid_package.hpp"

namespace app {

namespace {

// The table beside the pictures, by what the analysis holds.
OutputFile table(const analysis::Outcome& o) {
    if (const auto* m = std::get_if<analysis::ResidueMap>(&o.result)) return {"curves.csv", residueCurvesCsv(*m)};
    if (const auto* d = std::get_if<analysis::CompleteBinaryDiagram>(&o.result)) return {"table.csv", completeBinaryCsv(*d)};
    if (const auto* v = std::get_if<analysis::VolatilityCurve>(&o.result)) return {"table.csv", volatilityCsv(*v)};
    if (const auto* f = std::get_if<analysis::BinaryFamily>(&o.result)) return {"table.csv", familyCsv(*f)};
    throw std::logic_error("an analysis diagram without a table");
}

}  // namespace

AnalysisPicture drawAnalysis(analysis::Request r, const std::vector<std::string>& formats, OutputRecord& pictures) {
    if (r.package.empty() || r.package == "default") r.package = standalone::defaultPackageSpec().propertyPackage;
    const analysis::Outcome o = analysis::run(r);
    if (!o.scene) throw std::logic_error("an analysis diagram without a picture");
    AnalysisPicture out;
    out.files = pictureFiles(*o.scene, formats, pictures);
    out.files.push_back(table(o));
    pictures.files.push_back(out.files.back().name);
    pictures.files.push_back("plot.json");
    PlotJson j = plotJson(analysis::diagramName(r.diagram), o.package, o.components, r.pressures, r.temperatures);
    for (const auto& [key, value] : o.summary.items()) j[key] = value;
    addToolAndUnits(j, DOVRANE_VERSION);
    j["pictures"] = picturesJson(pictures, o.scene->ternary.has_value());
    out.files.push_back(plotJsonFile(j));
    out.lines = o.lines;
    out.notes = o.notes;
    return out;
}

}  // namespace app
