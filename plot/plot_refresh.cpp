// Blanks the plot of the page in use: the plot stays in place with three hidden data
// sets that hold only the point (0, 0), and no title, legend, grid, axes or plot-area
// background and border. Run when the plot no longer matches the inputs and after a
// failed build. "Datatab2", the X series both builds share, is reduced to one value.
//
// Error trap: from the status bar on (which comes first and reports its failure to the
// caller), any failure ends the reset quietly where it is; what was done stays done.
#include <cstdint>
#include <string>

#include "control/auxiliar_class.hpp"
#include "control/checked_ref.hpp"
#include "control/variable_lookup.hpp"
#include "plot/plot_style.hpp"

namespace dovrane {

namespace {

// The reset leaves three data sets, whatever the plot held: the binary plot's two and a
// third that only the ternary plot uses.
constexpr std::int16_t kFirstSet = 1, kSecondSet = 2, kThirdSet = 3;
constexpr std::int16_t kPlaceholderPoints = 1;

}  // namespace

void AuxiliarClass::refreshPlot() {
    host::ExtensionContainer& c = ref(auxcontainer, "auxcontainer");
    c.ClearStatusBar();
    try {
        plotcomplete = false;

        // Only a page of exactly 0 is the binary page. The ternary plot's name variable
        // reads "Terplot" after a reset and "TerPlot" after a build; the plot itself is
        // always "TerPlot".
        std::string name;
        if (ref(tabpage, "tabpage").GetValue() != 0.0) {
            name = "TerPlot";
            ref(terplot, "terplot").SetText("Terplot");
        } else {
            name = "BinPlot";
            ref(binplot, "binplot").SetText("BinPlot");
        }

        // Not deleted first: an existing plot keeps its data sets, overwritten below.
        Ptr<host::Plot> plot = plotstyle::buildPlot(c, name);
        host::Plot& p = ref(plot, "plot");
        p.UseCursorStyle(false);
        p.TitleData("");
        p.TitleVisible(false);

        Ptr<host::MatrixVariable> placeholder = findVariableAs<host::MatrixVariable>(c, "Datatab2");
        placeholder->SetBounds(kPlaceholderPoints);
        placeholder->SetValues(com::Array::doubles(0, 1));  // two zeros; the variable keeps one

        for (const std::int16_t id : {kFirstSet, kSecondSet, kThirdSet})
            createXYSet(plot, id, placeholder, placeholder, "", "blue");

        p.ShowDataSet(kSecondSet, false);
        p.ShowDataSet(kFirstSet, false);
        p.ShowDataSet(kThirdSet, false);
        p.SetAxisLabelVisible(plotstyle::kHorizontalAxis, false);
        p.SetAxisLabelVisible(plotstyle::kVerticalAxis, false);
        p.LegendVisible(false);
        p.GridVisible(false);
        p.SetAxisVisible(plotstyle::kVerticalAxis, false);
        p.SetAxisVisible(plotstyle::kHorizontalAxis, false);
        p.DataPlotAreaBackgroundColour(plotstyle::kGrey);
        p.DataPlotAreaBackgroundVisible(false);
        p.DataPlotAreaBorderVisible(false);
    } catch (const rt::Error&) {
        // Quiet: the plot stays as far as the reset got, and plotcomplete stays false.
    }
}

}  // namespace dovrane
