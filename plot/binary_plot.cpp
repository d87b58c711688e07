// The binary diagram on the host plot "BinPlot", rebuilt from scratch at every call:
// the usable rows of the data table go into the series variables, and two data sets
// draw them (bubble and dew curve, or the x-y curve and the line y = x).
//
// Error trap: any failure from the plot onwards stops the build where it is, resets the
// plot (refreshPlot) and sets ploterror. Nothing else is reported; the information bar
// reads ploterror.
#include <cstdint>
#include <string>

#include "calc/failed_points.hpp"
#include "control/auxiliar_class.hpp"
#include "control/checked_ref.hpp"
#include "control/variable_lookup.hpp"
#include "plot/plot_style.hpp"
#include "runtime/convert.hpp"
#include "runtime/empty_value.hpp"

namespace dovrane {

namespace {

const std::string kPlotName = "BinPlot";

constexpr std::int16_t kXY = 0;
constexpr std::int16_t kTxy = 1;
constexpr std::int16_t kPxy = 2;

constexpr std::int16_t kFirstSet = 1;
constexpr std::int16_t kSecondSet = 2;

// Columns of the binary data table.
constexpr int kCompositionColumn = 0;
constexpr int kFirstValueColumn = 1;
constexpr int kSecondValueColumn = 2;

// What each binary kind draws. Kinds other than 1 and 2 take the x-y diagram's series;
// every kind but 0 takes the bubble and dew titles.
struct BinaryLayout {
    std::string firstSeries, secondSeries;
    std::string firstTitle, secondTitle;
};

BinaryLayout layoutFor(std::int16_t plotType) {
    BinaryLayout l;
    if (plotType == kTxy) {
        l.firstSeries = "DtT1";
        l.secondSeries = "DtT2";
    } else if (plotType == kPxy) {
        l.firstSeries = "DtP1";
        l.secondSeries = "DtP2";
    } else {
        l.firstSeries = "DataTab3";  // vapour fractions
        l.secondSeries = "DataTab4";  // the X series again: the line y = x
    }
    if (plotType == kXY) {
        l.firstTitle = "XY Curve";
        l.secondTitle = "Reference Line, (slope=1)";
    } else {
        l.firstTitle = "Bubble Curve";
        l.secondTitle = "Dew Curve";
    }
    return l;
}

}  // namespace

void AuxiliarClass::initializeBinPlot() {
    ploterror = false;

    // A table whose calculation failed (more than kMostFailedPoints points out of range,
    // which set ploterror) is not drawn: the plot is reset and ploterror is set again, as
    // after a failed build. Drawing the few points left and clearing ploterror would let
    // the information bar read "OK" over a diagram that mostly failed.
    if (nerrors > kMostFailedPoints) {
        refreshPlot();
        ploterror = true;
        return;
    }

    try {
        host::ExtensionContainer& c = ref(auxcontainer, "auxcontainer");
        c.DeletePlot(kPlotName);
        Ptr<host::Plot> plot = plotstyle::buildPlot(c, kPlotName);
        ref(binplot, "binplot").SetText(kPlotName);

        host::Plot& p = ref(plot, "plot");
        p.UseCursorStyle(false);
        p.CursorStyle("ManRouteNew");
        plotstyle::writeTitleBlock(p, "Binary Plot");

        const BinaryLayout layout = layoutFor(plotType);
        Ptr<host::MatrixVariable> xs = findVariableAs<host::MatrixVariable>(c, "Datatab2");
        Ptr<host::MatrixVariable> firstYs = findVariableAs<host::MatrixVariable>(c, layout.firstSeries);
        Ptr<host::MatrixVariable> secondYs = findVariableAs<host::MatrixVariable>(c, layout.secondSeries);

        // Every series holds the kept rows only, in row order, so the k-th entries of the
        // three series belong to the same row.
        host::RealVariable& steps = ref(nsteps, "nsteps");
        const Variant kept(steps.GetValue() + 1.0 - nerrors);
        xs->SetBounds(kept);
        firstYs->SetBounds(kept);
        secondYs->SetBounds(kept);

        // One working array for the three passes, never cleared: each pass writes from
        // index 0 and the variable takes its first N entries.
        com::Array work = com::Array::doubles(0, rt::toInt32(steps.GetValue()));
        const auto pass = [&](int testColumn, int valueColumn) {
            const Variant table = ref(datatabmatrix, "datatabmatrix").GetValues();
            const com::Array& v = table.array();
            const std::int16_t lastRow = rt::toInt16(steps.GetValue());
            int next = 0;
            for (int r = 0; r <= lastRow; ++r)
                if (v.d(r, testColumn) != rt::kEmptyValue) work.d(next++) = v.d(r, valueColumn);
        };
        pass(kFirstValueColumn, kCompositionColumn);
        xs->SetValues(work);
        // The x-y diagram has no dew column: its second series keeps the X pass, the line y = x.
        if (plotType != kXY) pass(kSecondValueColumn, kSecondValueColumn);
        secondYs->SetValues(work);
        pass(kFirstValueColumn, kFirstValueColumn);
        firstYs->SetValues(work);

        plotstyle::formatAxes(p);

        createXYSet(plot, kFirstSet, xs, firstYs, layout.firstTitle, "Blue");
        createXYSet(plot, kSecondSet, xs, secondYs, layout.secondTitle, "Red");
        p.SetDataSetSymbol(kSecondSet, plotstyle::kPointSymbol);
        p.SetDataSetLineStyle(kSecondSet, plotstyle::kSolidLine);

        const auto firstName = [&] { return ref(Compb, "Compb").GetValues().array().s(0); };
        p.SetAxisLabelData(plotstyle::kHorizontalAxis, "x " + firstName());
        if (plotType == kTxy) p.SetAxisLabelData(plotstyle::kVerticalAxis, "Temperature");
        else if (plotType != kXY) p.SetAxisLabelData(plotstyle::kVerticalAxis, "Pressure");
        else p.SetAxisLabelData(plotstyle::kVerticalAxis, "y " + firstName());

        plotstyle::showAxes(p);
        plotstyle::showFrame(p);
        plotcomplete = true;
    } catch (const rt::Error&) {
        // A failure of refreshPlot's first call, before its own trap, reaches our caller
        // and leaves ploterror false.
        refreshPlot();
        ploterror = true;
    }
}

}  // namespace dovrane
