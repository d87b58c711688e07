#include "app/diagram_driver.hpp"

#include <algorithm>
#include <regex>

#include "app/table_csv.hpp"
#include "runtime/empty_value.hpp"
#include "standalone/case_file.hpp"
#include "standalone/fluid/fluid_package.hpp"
#include "standalone/platform_services.hpp"

namespace app {

namespace fs = std::filesystem;

namespace {

// Values of the view's options.
constexpr double kBinaryXy = 0, kBinaryTxy = 1, kBinaryPxy = 2;
constexpr double kTernaryLle = 0, kTernaryVle = 1;
constexpr double kMoleBasis = 0, kMassBasis = 1;
constexpr double kTernaryPage = 1;
constexpr double kColourUpdatePending = 44;  // the information bar's colour while an update is pending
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
    const bool ternary = isTernary(r.diagram);
    const std::size_t needed = ternary ? kTernaryComponents : kBinaryComponents;
    if (r.components.size() != needed)
        throw BadInput(std::string("a ") + diagramName(r.diagram) + " diagram needs " + (ternary ? "three" : "two") +
                       " components (--components " + (ternary ? "A,B,C" : "A,B") + "); " +
                       std::to_string(r.components.size()) + " given");
    if (r.diagram == Diagram::Txy && r.temperature)
        throw BadInput("a T-x-y diagram is drawn at a fixed pressure: give --pressure, not --temperature");
    if (r.diagram == Diagram::Pxy && r.pressure)
        throw BadInput("a P-x-y diagram is drawn at a fixed temperature: give --temperature, not --pressure");
    if (r.diagram == Diagram::Xy && r.pressure && r.temperature)
        throw BadInput("an x-y diagram is drawn at a fixed pressure or a fixed temperature: give one of --pressure and --temperature");
    if (ternary && r.steps) throw BadInput("--steps applies to binary diagrams only");
    if (!ternary && (r.sweep || r.tieStep)) throw BadInput("--sweep and --tie-step apply to ternary diagrams only");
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
    // typed (any case, an id, a CAS number) are resolved first; the package names an
    // unknown component or property package, and one named twice, itself.
    try {
        choice.chosen = standalone::FlowsheetFluidPackage::create(choice.propertyPackage, request.components)->componentNames();
    } catch (const std::invalid_argument& e) {
        throw BadInput(e.what());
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
    try {
        host.changeFluidPackage(choice.propertyPackage, choice.flowsheetComponents);
        standalone::PlacedExtension& e = host.place();
        // The tab switch comes first: the component lists and the settings are the page's.
        if (ternary) e.setReal("Tabpage", kTernaryPage);
        for (const auto& name : choice.chosen) {
            e.setText("selectedComp", name);
            e.press("msgaddcomp");
        }
        e.setReal(ternary ? "TernOptions" : "BinOptions", optionValue(r.diagram));
        e.setReal(ternary ? "Fractions(ter)" : "Fractions", r.massBasis ? kMassBasis : kMoleBasis);
        if (r.steps) e.setReal("Nsteps", *r.steps);
        if (r.sweep) e.setReal("DeltaX", *r.sweep);
        if (r.tieStep) e.setReal("Increment", *r.tieStep);
        if (ternary) {
            if (r.temperature) e.setReal("Tter", *r.temperature);
            if (r.pressure) e.setReal("Pter", *r.pressure);
        } else {
            if (r.pressure) e.setReal("Pbin", *r.pressure);
            if (r.temperature) e.setReal("Tbin", *r.temperature);
        }
        const std::size_t traced = host.flowsheet().trace().lines().size();
        e.press("MsgPlot");
        e.press("msgshowtable");
        return {&e, traced};
    } catch (const std::invalid_argument& e) {  // a value or name the host refuses
        throw BadInput(e.what());
    }
}

DrivenDiagram driveSavedCase(standalone::Host& host, const fs::path& caseFile) {
    const std::size_t traced = host.flowsheet().trace().lines().size();
    standalone::openCase(host, caseFile);  // a refused case throws, naming the fault
    if (host.extensions().empty()) throw BadInput("the case " + caseFile.string() + " holds no extension");
    standalone::PlacedExtension& e = *host.extensions().back();
    e.press("msgshowtable");
    return {&e, traced};
}

std::optional<std::string> DiagramView::failure() const {
    std::string why;
    if (infoText != "OK") why = infoText.empty() ? std::string("the information bar is empty") : infoText;
    // Still asking for an update after the plot button: the request ended before the plot
    // was built, and the inputs stay marked as changed.
    if (infoColour == kColourUpdatePending) why += " (the plot request ended without drawing the diagram)";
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
    }
    if (why.empty()) return std::nullopt;
    return why;
}

DiagramView readDiagramView(const DrivenDiagram& driven) {
    standalone::Container& c = driven.extension->container();
    DiagramView v;
    v.ternary = require(c.real("TabPage"), "TabPage").value() == kTernaryPage;
    v.infoText = require(c.text("Infotext"), "Infotext").text();
    v.infoColour = require(c.real("Infocolour"), "Infocolour").value();
    v.traceLines = c.flowsheet().trace().lines();
    if (driven.traceBeforeCalculation < v.traceLines.size())
        v.calculationTrace.assign(v.traceLines.begin() + static_cast<std::ptrdiff_t>(driven.traceBeforeCalculation),
                                  v.traceLines.end());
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
            } else if (table.ubound(2) >= table.lbound(2) + 1 && table.d(i, table.lbound(2) + 1) != rt::kEmptyValue) {
                ++v.computedPoints;
            }
        }
    }
    v.firstPointError = firstText(errors);
    if (auto* plot = c.plot(v.ternary ? "TerPlot" : "BinPlot")) v.scene = plot->scene();
    v.csv = tableCsv(labels, table, errors);
    return v;
}

fs::path saveReport(standalone::PlacedExtension& extension, const fs::path& file) {
    standalone::Container& c = extension.container();
    auto dialog = std::make_shared<standalone::ScriptedSaveDialog>();
    // Relative names are the user's current folder, not the dialog's initial folder.
    dialog->answer(fs::absolute(file).lexically_normal().string());
    c.setSaveDialog(dialog);
    const std::size_t traced = c.flowsheet().trace().lines().size();
    extension.press("msgprinttable");
    if (!dialog->lastSettings) throw std::runtime_error("the report was not saved: the view showed no save dialog");
    const fs::path written = standalone::completeDialogPath(fs::absolute(file).lexically_normal().string(), *dialog->lastSettings);
    const auto& lines = c.flowsheet().trace().lines();
    if (lines.size() > traced || !fs::exists(written)) {
        std::string why;
        for (std::size_t i = traced; i < lines.size(); ++i) why += (why.empty() ? "" : "; ") + lines[i];
        throw std::runtime_error("the report " + written.string() + " was not written" + (why.empty() ? "" : ": " + why));
    }
    return written;
}

}  // namespace app
