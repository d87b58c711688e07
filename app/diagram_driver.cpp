#include "app/diagram_driver.hpp"

#include <algorithm>
#include <cmath>
#include <regex>

#include "app/table_csv.hpp"
#include "runtime/empty_value.hpp"
#include "standalone/cases/case_file.hpp"
#include "standalone/fluid/fluid_package.hpp"
#include "standalone/objects/plot_presentation.hpp"

namespace app {

namespace fs = std::filesystem;

namespace {

// Values of the view's options.
constexpr double kBinaryXy = 0, kBinaryTxy = 1, kBinaryPxy = 2;
constexpr double kTernaryLle = 0, kTernaryVle = 1;
constexpr double kMoleBasis = 0, kMassBasis = 1;
constexpr double kTernaryPage = 1;
// The host palette's numbers of the information bar's colours; amber while an update is pending.
constexpr double kColourGreen = 46, kColourAmber = 44, kColourRed = 42;
constexpr std::size_t kBinaryComponents = 2, kTernaryComponents = 3;

const char* diagramName(Diagram d) {
    switch (d) {
        case Diagram::Xy: return "x-y";
        case Diagram::Txy: return "T-x-y";
        case Diagram::Pxy: return "P-x-y";
        case Diagram::Lle: return "liquid-liquid";
        case Diagram::Vle: return "vapour-liquid";
    }
    return "";
}

double optionValue(Diagram d) {
    switch (d) {
        case Diagram::Xy: return kBinaryXy;
        case Diagram::Txy: return kBinaryTxy;
        case Diagram::Pxy: return kBinaryPxy;
        case Diagram::Lle: return kTernaryLle;
        case Diagram::Vle: return kTernaryVle;
    }
    return kBinaryXy;
}

// Conditions and settings that the chosen diagram does not use are refused rather than
// dropped: the view would lock or erase them and the user would get another diagram than
// the one asked for.
void checkApplies(const DiagramRequest& r) {
    using standalone::InputError;
    const bool ternary = isTernary(r.diagram);
    const std::size_t needed = ternary ? kTernaryComponents : kBinaryComponents;
    if (r.components.size() != needed)
        throw InputError({}, std::string("a ") + diagramName(r.diagram) + " diagram needs " + (ternary ? "three" : "two") +
                       " components (--components " + (ternary ? "A,B,C" : "A,B") + "); " +
                       std::to_string(r.components.size()) + " given");
    if (r.diagram == Diagram::Txy && r.temperature)
        throw InputError("Tbin", "a T-x-y diagram is drawn at a fixed pressure: give --pressure, not --temperature");
    if (r.diagram == Diagram::Pxy && r.pressure)
        throw InputError("Pbin", "a P-x-y diagram is drawn at a fixed temperature: give --temperature, not --pressure");
    if (r.diagram == Diagram::Xy && r.pressure && r.temperature)
        throw InputError({}, "an x-y diagram is drawn at a fixed pressure or a fixed temperature: give one of --pressure and --temperature");
    if (ternary && r.steps) throw InputError("Nsteps", "--steps applies to binary diagrams only");
    if (!ternary && (r.sweep || r.tieStep)) throw InputError({}, "--sweep and --tie-step apply to ternary diagrams only");
}

template <class T>
T& require(T* p, const std::string& tag) {
    if (!p) throw std::runtime_error("the extension definition has no variable \"" + tag + "\"");
    return *p;
}

const std::regex& errorSummaryPattern() {
    static const std::regex pattern(R"(^ [0-9]+ Errors Encountered$)");
    return pattern;
}

// A binary row holds a result when it has values (none the empty value, not all zeros,
// which is what a row the sweep never reached reads) and no error text.
bool binaryRowHoldsResult(const com::Array& table, const com::Array& errors, int row) {
    bool nonZero = false;
    for (int j = table.lbound(2); j <= table.ubound(2); ++j) {
        const double v = table.d(row, j);
        if (v == rt::kEmptyValue) return false;
        nonZero = nonZero || v != 0.0;
    }
    if (!nonZero) return false;
    if (errors.kind() == com::Array::Kind::String && !errors.empty() && row >= errors.lbound(1) &&
        row <= errors.ubound(1) && !errors.s(row).empty())
        return false;
    return true;
}

std::vector<std::string> stringsOf(const com::Array& a) {
    if (a.kind() != com::Array::Kind::String || a.rank() != 1) return {};
    return a.stringData();
}

std::vector<FailedPoint> failedPoints(const com::Array& table, const com::Array& errors, bool ternary) {
    std::vector<FailedPoint> failed;
    if (errors.kind() != com::Array::Kind::String || errors.rank() != 1 || errors.empty()) return failed;
    const bool rows = table.rank() == 2 && !table.empty() && table.kind() == com::Array::Kind::Double;
    const int fractions = ternary ? 2 : 1;  // the composition a row was computed at leads it
    for (int i = errors.lbound(1); i <= errors.ubound(1); ++i) {
        if (errors.s(i).empty()) continue;
        FailedPoint p;
        p.row = i - errors.lbound(1);
        p.reason = errors.s(i);
        const int row = rows ? table.lbound(1) + p.row : 0;
        if (rows && row <= table.ubound(1)) {
            for (int j = table.lbound(2); j < table.lbound(2) + fractions && j <= table.ubound(2); ++j) {
                p.composition.push_back(table.d(row, j));
            }
        }
        failed.push_back(std::move(p));
    }
    return failed;
}

std::string firstText(const com::Array& a) {
    if (a.kind() != com::Array::Kind::String) return {};
    for (const auto& s : a.stringData())
        if (!s.empty()) return s;
    return {};
}

}  // namespace

std::optional<Diagram> diagramFromName(const std::string& name) {
    if (name == "xy") return Diagram::Xy;
    if (name == "txy") return Diagram::Txy;
    if (name == "pxy") return Diagram::Pxy;
    if (name == "lle") return Diagram::Lle;
    if (name == "vle") return Diagram::Vle;
    return std::nullopt;
}

bool isTernary(Diagram d) { return d == Diagram::Lle || d == Diagram::Vle; }

FlowsheetChoice chooseFlowsheet(const DiagramRequest& request) {
    FlowsheetChoice choice;
    if (request.package.empty() || request.package == "default") {
        const auto defaults = standalone::defaultPackageSpec();
        choice.propertyPackage = defaults.propertyPackage;
        choice.flowsheetComponents = defaults.components;
    } else {
        choice.propertyPackage = request.package;
    }
    // The view lists the database's display names and compares them exactly, so the names
    // typed (any case, an id, a CAS number) are resolved first. The property package is
    // judged when the flowsheet gets it.
    try {
        choice.chosen = standalone::resolveComponentNames(request.components);
    } catch (const std::invalid_argument& e) {
        throw standalone::PackageError(e.what());
    }
    for (const auto& name : choice.chosen)
        if (std::find(choice.flowsheetComponents.begin(), choice.flowsheetComponents.end(), name) ==
            choice.flowsheetComponents.end())
            choice.flowsheetComponents.push_back(name);
    return choice;
}

DrivenDiagram driveDiagram(standalone::Host& host, const DiagramRequest& r) {
    checkApplies(r);
    const FlowsheetChoice choice = chooseFlowsheet(r);
    const bool ternary = isTernary(r.diagram);
    standalone::Actions act(host);
    act.changePackage(choice.propertyPackage, choice.flowsheetComponents);
    standalone::PlacedExtension& e = act.place();
    // The tab switch comes first: the component lists and the settings are the page's.
    if (ternary) act.setValue("Tabpage", kTernaryPage);
    for (const auto& name : choice.chosen) {
        act.setText("selectedComp", name);
        act.press("msgaddcomp");
    }
    act.setValue(ternary ? "TernOptions" : "BinOptions", optionValue(r.diagram));
    act.setValue(ternary ? "Fractions(ter)" : "Fractions", r.massBasis ? kMassBasis : kMoleBasis);
    if (r.steps) act.setValue("Nsteps", *r.steps);
    if (r.sweep) act.setValue("DeltaX", *r.sweep);
    if (r.tieStep) act.setValue("Increment", *r.tieStep);
    if (ternary) {
        if (r.temperature) act.setValue("Tter", *r.temperature);
        if (r.pressure) act.setValue("Pter", *r.pressure);
    } else {
        if (r.pressure) act.setValue("Pbin", *r.pressure);
        if (r.temperature) act.setValue("Tbin", *r.temperature);
    }
    for (const auto& [tag, value] : r.settings) act.setValue(tag, value);
    const std::size_t traced = host.flowsheet().trace().lines().size();
    act.press("MsgPlot");
    act.press("msgshowtable");
    return {&e, traced};
}

DrivenDiagram driveSavedCase(standalone::Host& host, const fs::path& caseFile) {
    const std::size_t traced = host.flowsheet().trace().lines().size();
    standalone::Actions act(host);
    act.openCase(caseFile);  // a refused case throws, naming the fault
    if (host.extensions().empty()) throw std::runtime_error("the case " + caseFile.string() + " holds no extension");
    act.press("msgshowtable");
    return {host.extensions().back().get(), traced};
}

std::pair<std::string, std::optional<double>> settingFromText(const std::string& text) {
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        throw standalone::InputError({}, "--set takes TAG=VALUE (a number or \"empty\"), not \"" + text + "\"");
    const std::string tag = text.substr(0, eq), value = text.substr(eq + 1);
    if (value == "empty") return {tag, std::nullopt};
    return {tag, standalone::typedNumber(value, tag)};
}

std::optional<std::string> DiagramView::failure() const {
    std::string why;
    if (infoText != "OK") why = infoText.empty() ? std::string("the information bar is empty") : infoText;
    // Still asking for an update after the plot button: the request ended before the plot
    // was built, and the inputs stay marked as changed.
    if (infoColour == kColourAmber) why += " (the plot request ended without drawing the diagram)";
    // A table whose every point failed says more than the bar does.
    if (rows > 0 && computedPoints == 0) {
        why += why.empty() ? "No" : "; no";
        why += " point of the diagram could be computed";
        // A binary point carries its own error text; the ternary tracer says in the trace
        // window why it traced nothing (a refused setting), if it was not simply that no
        // two-phase region exists.
        std::string reason = firstPointError;
        if (ternary) {
            for (const auto& line : calculationTrace) reason += (reason.empty() ? "" : "; ") + line;
            if (reason.empty()) reason = "no two-phase region was found";
        }
        if (!reason.empty()) why += ": " + reason;
    } else if (why.empty() && !scene) {
        why = "the extension built no plot";
    } else if (!why.empty()) {
        // Not drawn although points were computed (a ternary trace that filled the point
        // table or spent its trial flashes, a binary table with too many failed points, a
        // recalled step count the sweep cannot hold): the calculation's own verdict, which
        // the trace window shows, is the reason.
        const std::string verdict = calculationVerdict();
        if (!verdict.empty()) why += ": " + verdict;
    }
    if (why.empty()) return std::nullopt;
    return why;
}

std::string DiagramView::calculationVerdict() const {
    // The ternary tracer writes only its verdicts (the first failed trace, a full table, the
    // spent trials); a binary sweep writes every failed point first and its verdict last.
    std::string verdict;
    if (ternary) {
        for (const auto& line : calculationTrace) verdict += (verdict.empty() ? "" : "; ") + line;
        return verdict;
    }
    for (auto it = calculationTrace.rbegin(); it != calculationTrace.rend(); ++it)
        if (!std::regex_match(*it, errorSummaryPattern())) return *it;
    return {};
}

DiagramView readDiagramView(const DrivenDiagram& driven) {
    standalone::Container& c = driven.extension->container();
    DiagramView v;
    v.ternary = require(c.real("TabPage"), "TabPage").value() == kTernaryPage;
    v.infoText = require(c.text("Infotext"), "Infotext").text();
    v.infoColour = require(c.real("Infocolour"), "Infocolour").value();
    v.traceLines = c.flowsheet().trace().lines();
    // The flowsheet's package was set for this diagram, so its last calculation is the
    // diagram's, also when an earlier setting (automatic calculation) made it.
    const auto& noted = c.flowsheet().lastCalculation();
    if (noted) v.notes = noted->notes;
    for (std::size_t i = driven.traceBeforeCalculation; i < v.traceLines.size(); ++i)
        if (!noted || i < noted->firstTraceLine || i >= noted->firstTraceLine + noted->traceLineCount)
            v.calculationTrace.push_back(v.traceLines[i]);
    for (const auto& line : v.traceLines)
        if (std::regex_match(line, errorSummaryPattern())) v.errorSummary = line;

    const com::Array& table = require(c.matrix("datatabmatrix"), "datatabmatrix").values();
    const com::Array& labels = require(c.array("Tdlabel1"), "Tdlabel1").values();
    const com::Array& errors = require(c.array("Errvect"), "Errvect").values();
    if (table.rank() == 2 && !table.empty()) {
        v.rows = table.ubound(1) - table.lbound(1) + 1;
        for (int i = table.lbound(1); i <= table.ubound(1); ++i) {
            if (v.ternary) {
                // A stored point has fractions; a separator point holds the empty value and
                // a table without points one row of zeros.
                bool any = false, separator = false;
                for (int j = table.lbound(2); j <= table.ubound(2); ++j) {
                    any = any || table.d(i, j) != 0.0;
                    separator = separator || table.d(i, j) == rt::kEmptyValue;
                }
                if (any && !separator) ++v.computedPoints;
            } else if (binaryRowHoldsResult(table, errors, i)) {
                ++v.computedPoints;
            }
        }
    }
    v.firstPointError = firstText(errors);
    v.failedPoints = failedPoints(table, errors, v.ternary);
    v.facts = standalone::diagramFacts(c, v.ternary);
    if (auto* plot = c.plot(v.ternary ? "TerPlot" : "BinPlot")) v.scene = standalone::presentedScene(c, *plot);
    const int columns = table.rank() == 2 && !table.empty() ? table.ubound(2) - table.lbound(2) + 1 : 0;
    v.columnLabels = stringsOf(labels);
    v.columnUnits = standalone::columnUnits(v.facts, columns);
    v.csv = tableCsv(labels, table, errors, v.columnUnits);
    return v;
}

fs::path saveReport(standalone::Host& host, const fs::path& file) {
    const standalone::ReportOutcome outcome = standalone::Actions(host).saveReport(file);
    if (!outcome.file) throw std::runtime_error(outcome.failure.empty() ? "the report was not saved" : outcome.failure);
    return *outcome.file;
}

std::string infoColourName(double code) {
    if (code == kColourGreen) return "green";
    if (code == kColourAmber) return "amber";
    if (code == kColourRed) return "red";
    return {};
}

}  // namespace app
