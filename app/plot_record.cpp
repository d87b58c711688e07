#include "app/plot_record.hpp"

#include <cmath>


namespace app {
namespace {

using json = PlotJson;

// The view's kinds as the tool names them ("--diagram").
std::string shortKind(const std::string& kind) {
    if (kind == "T-x-y") return "txy";
    if (kind == "P-x-y") return "pxy";
    if (kind == "x-y") return "xy";
    if (kind == "liquid-liquid") return "lle";
    if (kind == "vapour-liquid") return "vle";
    return kind;
}

json pairJson(const standalone::PairNote& p) {
    return {{"components", {p.first, p.second}}, {"origin", p.origin}, {"warning", p.warning}, {"text", p.text}};
}

}  // namespace

json recordHead(const standalone::DiagramFacts& f) {
    std::vector<double> pressures, temperatures;
    if (f.pressure) pressures.push_back(*f.pressure);
    if (f.temperature) temperatures.push_back(*f.temperature);
    json r = plotJson(shortKind(f.kind), f.package, f.components, pressures, temperatures);
    r["basis"] = standalone::basisName(f.massBasis);
    return r;
}

json picturesJson(const OutputRecord& pictures, bool ternary) {
    json p = {{"files", pictures.files},
              {"size", {{"width", pictures.options.size.width}, {"height", pictures.options.size.height}}},
              {"dpi", pictures.options.dpi},
              {"style", pictures.style}};
    if (ternary) p["ternaryForm"] = pictures.ternaryForm;
    return p;
}

void addToolAndUnits(json& r, const std::string& toolVersion) {
    r["units"] = {{"temperature", standalone::kTemperatureUnit}, {"pressure", standalone::kPressureUnit}};
    r["tool"] = {{"name", "dovrane"}, {"version", toolVersion}};
}

void addRecord(json& r, const DiagramView& v, const OutputRecord& pictures, const std::string& failure,
               const std::string& toolVersion) {
    const standalone::DiagramFacts& f = v.facts;
    addToolAndUnits(r, toolVersion);
    json settings = json::object();
    // A count reads as one.
    if (f.steps) settings["steps"] = *f.steps == std::trunc(*f.steps) ? json(static_cast<long long>(*f.steps)) : json(*f.steps);
    if (f.sweep) settings["sweep"] = *f.sweep;
    if (f.tieStep) settings["tieStep"] = *f.tieStep;
    r["settings"] = settings;

    json pairs = json::array();
    // The host's notes on the calculation: every pair of the components it computed, the
    // pairs without a prediction and the range warnings at the temperatures it used.
    json warnings = json::array();
    if (v.notes) {
        for (const auto& p : v.notes->pairs) pairs.push_back(pairJson(p));
        for (const auto* p : v.notes->idealPairs()) warnings.push_back(p->text);
        for (const auto& w : v.notes->rangeWarnings) warnings.push_back(w);
    }
    r["pairs"] = pairs;
    r["warnings"] = warnings;
    json failed = json::array();
    for (const auto& p : v.failedPoints) failed.push_back({{"row", p.row}, {"composition", p.composition}, {"reason", p.reason}});
    r["failedPoints"] = failed;

    json bar = {{"text", v.infoText}};
    if (v.infoColour && !infoColourName(*v.infoColour).empty()) bar["colour"] = infoColourName(*v.infoColour);
    r["informationBar"] = bar;
    json columns = json::array();
    for (std::size_t j = 0; j < v.columnUnits.size(); ++j) {
        json column = {{"label", j < v.columnLabels.size() ? v.columnLabels[j] : std::string()}};
        if (!v.columnUnits[j].empty()) column["unit"] = v.columnUnits[j];
        columns.push_back(column);
    }
    r["table"] = {{"rows", v.rows}, {"computedPoints", v.computedPoints}, {"columns", columns}};
    r["trace"] = v.traceLines;

    r["drawn"] = failure.empty();
    if (!failure.empty()) r["failure"] = failure;
    r["pictures"] = picturesJson(pictures, v.ternary);
    if (!pictures.report.empty()) r["report"] = pictures.report;
}

}  // namespace app
