// printtable: the data table of the page in use, saved as a text report in a file the
// user picks in the save dialog. One line per point, laid out in print zones of 14
// columns; see report/print_zones.hpp and report/print_number.hpp for the items.
//
// Everything is read from the host variables at the time of the report. One error trap
// covers the whole operation: a cancelled dialog, a failing host call, a missing index
// or a file fault closes the file and ends the report without a message box; the lines
// written until then stay. A file that cannot be created or written is, in addition,
// named in the trace window, since otherwise the user would not know the report is
// missing or incomplete.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "control/auxiliar_class.hpp"
#include "control/checked_ref.hpp"
#include "host/platform.hpp"
#include "report/print_number.hpp"
#include "report/print_zones.hpp"
#include "report/report_file.hpp"
#include "runtime/convert.hpp"
#include "runtime/errors.hpp"

namespace dovrane {

namespace {

using report::PrintLine;
using report::plainForm;
using report::printForm;

// The platform's "Path/File access error", raised for a file that cannot be created or written.
constexpr int kErrFileAccess = 75;

constexpr double kBinaryPage = 0.0;
constexpr std::int16_t kXyPlot = 0;
constexpr std::int16_t kTxyPlot = 1;
constexpr std::int16_t kPxyPlot = 2;
constexpr std::int16_t kLlePlot = 0;
constexpr std::int16_t kVlePlot = 1;

constexpr int kTernaryColumns = 6;  // overall and two phase compositions of components 1 and 2

constexpr char kCarriageReturn[] = "\r";
constexpr char kHeadingGap[] = "        ";  // eight blanks between the parts of the heading

host::SaveDialogSettings dataTableDialogSettings() {
    host::SaveDialogSettings s;
    s.defaultExtension = ".txt";
    s.title = "Save Data Table File";
    s.initialName = "";
    s.flags = host::kDialogOverwritePrompt + host::kDialogHideReadOnly;
    s.initialFolder = "c:\\";
    s.cancelIsError = true;
    s.filter = "Text File (*.txt)|*.txt";
    return s;
}

std::string kindText(bool binaryPage, std::int16_t plotType) {
    if (binaryPage) {
        switch (plotType) {
            case kXyPlot: return "XY Plot. ";
            case kTxyPlot: return "TXY Plot. ";
            case kPxyPlot: return "PXY Plot. ";
            default: return "";
        }
    }
    switch (plotType) {
        case kLlePlot: return "LLE Plot. ";
        case kVlePlot: return "VLE Plot. ";
        default: return "";
    }
}

// The open report: writes whole lines, and on a file fault names the file in the trace
// window before raising the error that ends the report.
class ReportWriter {
public:
    explicit ReportWriter(Ptr<host::ExtensionContainer> container) : container_(std::move(container)) {}

    void create(const std::string& path) {
        path_ = path;
        std::string why;
        if (!file_.create(path, why)) fail("could not be created", why);
    }
    void write(const PrintLine& line) { write(line.str()); }
    void write(const std::string& line) {
        std::string why;
        if (!file_.writeLine(line, why)) fail("could not be written", why);
    }
    void finish() {
        std::string why;
        if (!file_.close(why)) fail("could not be written", why);
    }
    // After a failure: whatever happened, the file is not left open. The lines already
    // written stay, so there is nothing more to report.
    void abandon() {
        std::string ignored;
        file_.close(ignored);
    }

private:
    [[noreturn]] void fail(const std::string& what, const std::string& why) {
        const std::string message = "The data table file " + path_ + " " + what + ": " + why;
        ref(container_, "auxcontainer").Trace(message, rt::kFalse);
        throw rt::Error(kErrFileAccess, message);
    }

    Ptr<host::ExtensionContainer> container_;
    report::ReportFile file_;
    std::string path_;
};

// Entry r of the error texts, read afresh for every row.
std::string errorText(const Ptr<host::ArrayVariable>& errors, int r) {
    return ref(errors, "Errvect").GetValues().array().s(r);
}

}  // namespace

void AuxiliarClass::printtable() {
    ReportWriter out(auxcontainer);
    try {
        const Ptr<host::PlatformServices> platform = com::query<host::PlatformServices>(auxcontainer);
        if (!platform) throw rt::ObjectNotSetError("The host offers no save dialog");
        const std::string path = platform->ShowSaveDialog(dataTableDialogSettings());
        out.create(path);

        out.write(PrintLine().text("Property Package Selected: ").zone().text(
            ref(ref(ref(auxcontainer, "auxcontainer").Flowsheet(), "Flowsheet").FluidPackage(), "FluidPackage")
                .PropertyPackageName()));

        const Variant v = ref(datatabmatrix, "datatabmatrix").GetValues();
        const bool binaryPage = ref(tabpage, "tabpage").GetValue() == kBinaryPage;
        const auto value = [&v](int row, int column) { return v.array().d(row, column); };

        out.write(binaryPage ? "Binary equilibrium plot: " : "Ternary equilibrium plot: ");

        const host::LocaleFormats locale = platform->CurrentLocaleFormats();
        const char sep = locale.decimalSeparator;
        std::string heading = kindText(binaryPage, plotType) + kHeadingGap;
        if (binaryPage) {
            host::RealVariable& temperature = ref(Tbin, "Tbin");
            if (temperature.HasValue()) heading += " Temperature= " + plainForm(temperature.GetValue(), sep);
            else heading += " Pressure: " + plainForm(ref(Pbin, "Pbin").GetValue(), sep);
        } else {
            heading += " Temperature= " + plainForm(ref(Tter, "Tter").GetValue(), sep);
            heading += kHeadingGap;
            heading += " Pressure: " + plainForm(ref(PTer, "PTer").GetValue(), sep);
        }
        out.write(heading);

        out.write(PrintLine().text(locale.shortDate).zone().text(locale.time));

        if (binaryPage) {
            const Variant names = ref(Compb, "Compb").GetValues();
            out.write(PrintLine().text(" Components:").zone().text(names.array().s(0)).zone()
                          .text(names.array().s(1)).text(kCarriageReturn));
        } else {
            const Variant names = ref(Compt, "Compt").GetValues();
            out.write(PrintLine().text(" Components:").zone().text(names.array().s(0)).zone()
                          .text(names.array().s(1)).zone().text(names.array().s(2)).text(kCarriageReturn));
        }
        out.write(std::string());
        out.write(std::string());
        out.write(std::string("Data table:") + kCarriageReturn);

        const Variant labels = ref(LabelTable, "LabelTable").GetValues();
        const auto label = [&labels](int i) -> const std::string& { return labels.array().s(i); };
        if (binaryPage) {
            out.write(PrintLine().text(label(0)).zone().text(label(1)).zone().text(label(2)).zone().zone()
                          .text("Encountered errors"));
            // The step count is read now; when it was raised after the calculation the
            // table is shorter, and the report ends with the last row that exists.
            const int lastRow = std::min<int>(rt::toInt16(ref(nsteps, "nsteps").GetValue()), com::ubound(v, 1));
            for (int r = 0; r <= lastRow; ++r) {
                PrintLine row;
                row.text(printForm(value(r, 0), sep)).zone().text(printForm(value(r, 1), sep)).zone();
                if (plotType != kXyPlot) row.text(printForm(value(r, 2), sep)).zone();
                row.text(errorText(Errvect, r));
                out.write(row);
            }
        } else {
            out.write(PrintLine().text(label(0)).zone().text(label(1)).zone().text(label(2)).text(label(3)).zone()
                          .text(label(4)).zone().text(label(5)).zone().zone().text("Encountered errors"));
            const int lastRow = rt::toInt16(com::ubound(v, 1));
            for (int r = 0; r <= lastRow; ++r) {
                PrintLine row;
                for (int c = 0; c < kTernaryColumns; ++c) row.text(printForm(value(r, c), sep)).zone();
                row.text(errorText(Errvect, r));
                out.write(row);
            }
        }
        out.finish();
    } catch (const rt::Error&) {
        out.abandon();
    }
}

}  // namespace dovrane
