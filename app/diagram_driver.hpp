#pragma once
// Drives one extension on the standalone host exactly as a user of its view would, to get
// one diagram: place it on a flowsheet, switch the tab for a ternary diagram, pick the
// components ("selectedComp" + "msgaddcomp"), set the options and conditions, press the
// plot button ("MsgPlot") and the table button ("msgshowtable"); or open a saved case,
// which recomputes and redraws by itself. Then it reads back what the view shows. Every
// step is one of the host's actions (standalone/actions/), which judge the values as
// they judge a script's or the web view's.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/scene.hpp"
#include "standalone/actions/actions.hpp"
#include "standalone/host/host.hpp"
#include "standalone/objects/plot_presentation.hpp"

namespace app {

enum class Diagram { Xy, Txy, Pxy, Lle, Vle };

// "xy", "txy", "pxy", "lle", "vle"; nullopt for anything else.
std::optional<Diagram> diagramFromName(const std::string& name);
bool isTernary(Diagram d);

// What the user chooses. Pressures in kPa, temperatures in degrees C.
struct DiagramRequest {
    std::string package = "default";  // a property package, or "default" / "" for the default package
    std::vector<std::string> components;
    Diagram diagram = Diagram::Txy;
    std::optional<double> pressure, temperature;
    bool massBasis = false;
    std::optional<double> steps;    // "Nsteps" (binary)
    std::optional<double> sweep;    // "DeltaX" (ternary)
    std::optional<double> tieStep;  // "Increment" (ternary)
    // Further number fields of the view, set in order after the options above ("empty":
    // nullopt); e.g. {"Autocalc", 1}.
    std::vector<std::pair<std::string, std::optional<double>>> settings;
};

// "TAG=VALUE" of --set: the tag and the number (nullopt for "empty"). InputError when it
// is not of that form or the value is not a number.
std::pair<std::string, std::optional<double>> settingFromText(const std::string& text);

// The flowsheet's package for a request: the property package name and its components
// (the default package's own components followed by those asked for), and the components
// asked for under their database display names, in the order given. The names are
// resolved by the component database alone; PackageError for an unknown or repeated one.
struct FlowsheetChoice {
    std::string propertyPackage;
    std::vector<std::string> flowsheetComponents;
    std::vector<std::string> chosen;
};
FlowsheetChoice chooseFlowsheet(const DiagramRequest& request);

// The extension driven to its diagram, and where the trace window stood before the
// calculation started (the lines after it are the calculation's).
struct DrivenDiagram {
    standalone::PlacedExtension* extension = nullptr;
    std::size_t traceBeforeCalculation = 0;
};

// Places a new extension and drives it to the diagram. Throws standalone::InputError for a
// request the view would not take (the wrong number of components, a condition the
// diagram does not use, a value a field refuses) and PackageError for unknown names.
DrivenDiagram driveDiagram(standalone::Host& host, const DiagramRequest& request);
// Opens a saved case (recalled and recomputed by the extension) and shows the table of
// the case's last extension.
DrivenDiagram driveSavedCase(standalone::Host& host, const std::filesystem::path& caseFile);

// A point of the table without result: its row (from 0), the composition it was computed
// at (the table's first columns: one fraction of a binary, two of a ternary) and why.
struct FailedPoint {
    int row = 0;
    std::vector<double> composition;
    std::string reason;
};

// What the view shows after the plot and table buttons.
struct DiagramView {
    bool ternary = false;
    std::string infoText;
    std::optional<double> infoColour;
    std::vector<std::string> traceLines;
    std::vector<std::string> calculationTrace;  // the trace lines written since the calculation started
    std::optional<std::string> errorSummary;  // the trace window's " N Errors Encountered" line
    int rows = 0;                             // rows of the data table
    // Rows that hold a result: binary, a point with its values and no error text (an
    // unreached row of zeros is none); ternary, a stored point of the two-phase region.
    int computedPoints = 0;
    // The page's plot as the host shows it (standalone/objects/plot_presentation.hpp: with
    // the caption, units and ternary names), when the extension built it.
    std::optional<render::Scene> scene;
    std::string csv;                          // the data table with the units in its header (app/table_csv.hpp)
    std::vector<std::string> columnLabels;    // the table's columns as the extension labels them ("Tdlabel1")
    std::vector<std::string> columnUnits;     // and their units, as the host knows them
    std::string firstPointError;              // the first non-empty text of "Errvect"
    std::vector<FailedPoint> failedPoints;    // every point with an error text
    standalone::DiagramFacts facts;           // the page's components, package, conditions and basis
    // The host's notes on the diagram's calculation (where each pair's parameters come
    // from, range warnings), when it computed anything; their trace lines are not in
    // calculationTrace.
    std::optional<standalone::CalculationNotes> notes;

    // Why the diagram is not drawn: the information bar when it does not read "OK", and
    // that no point could be computed, with the calculation's own reason (also when some
    // points were computed: calculationVerdict()); nullopt when it is drawn.
    std::optional<std::string> failure() const;
    // What the calculation said last about the diagram as a whole, from its trace lines: a
    // ternary trace's verdicts, joined; a binary sweep's last line other than its count of
    // errors. Empty when it said nothing.
    std::string calculationVerdict() const;
};
DiagramView readDiagramView(const DrivenDiagram& driven);

// Saves the data-table report through the view's save button (Actions::saveReport).
// Returns the file written; throws std::runtime_error with the reason when it was not.
std::filesystem::path saveReport(standalone::Host& host, const std::filesystem::path& file);

// The information bar's colour by name ("green", "amber", "red"); empty for another.
std::string infoColourName(double code);

}  // namespace app
