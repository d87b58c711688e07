#pragma once
// Drives one extension on the standalone host exactly as a user of its view would, to get
// one diagram: place it on a flowsheet, switch the tab for a ternary diagram, pick the
// components ("selectedComp" + "msgaddcomp"), set the options and conditions, press the
// plot button ("MsgPlot") and the table button ("msgshowtable"); or open a saved case,
// which recomputes and redraws by itself. Then it reads back what the view shows.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/scene.hpp"
#include "standalone/host.hpp"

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
};

// Input the tool refuses before or while driving the extension (unknown component or
// package, a condition that does not apply to the diagram, a value the view refuses).
class BadInput : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The flowsheet's package for a request: the property package name and its components
// (the default package's own components followed by those asked for), and the components
// asked for under their database display names, in the order given.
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

// Places a new extension and drives it to the diagram. Throws BadInput.
DrivenDiagram driveDiagram(standalone::Host& host, const DiagramRequest& request);
// Opens a saved case (recalled and recomputed by the extension) and shows the table of
// the case's last extension.
DrivenDiagram driveSavedCase(standalone::Host& host, const std::filesystem::path& caseFile);

// What the view shows after the plot and table buttons.
struct DiagramView {
    bool ternary = false;
    std::string infoText;
    std::optional<double> infoColour;
    std::vector<std::string> traceLines;
    std::vector<std::string> calculationTrace;  // the trace lines written since the calculation started
    std::optional<std::string> errorSummary;  // the trace window's " N Errors Encountered" line
    int rows = 0;                             // rows of the data table
    int computedPoints = 0;                   // rows with a result (binary) or stored points (ternary)
    std::optional<render::Scene> scene;       // the page's plot, when the extension built it
    std::string csv;                          // the data table (app/table_csv.hpp)
    std::string firstPointError;              // the first non-empty text of "Errvect"

    // Why the diagram is not drawn: the information bar when it does not read "OK", and
    // that no point could be computed, with the calculation's own reason; nullopt when it
    // is drawn.
    std::optional<std::string> failure() const;
};
DiagramView readDiagramView(const DrivenDiagram& driven);

// Saves the data-table report through the view's save button, answering the save dialog
// with `file` (made absolute; ".txt" is added to a name without extension, as the dialog
// does). Returns the file written; throws std::runtime_error with the reason when it was not.
std::filesystem::path saveReport(standalone::PlacedExtension& extension, const std::filesystem::path& file);

}  // namespace app
