// The data-table report as the user gets it: the file's bytes for the binary and ternary
// pages, the save dialog's settings, and what happens on cancel, overwrite, a short table
// and a file that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>

#include "report_host.hpp"
#include "runtime/empty_value.hpp"

namespace dovrane::testing {
namespace {

constexpr double kEmpty = rt::kEmptyValue;
const std::string kFailed = "Temperature out of range";

// A T-x-y table at a fixed pressure. Row 2 failed; the others show the number forms
// (zero, no 0 before the point, rounding to 15 digits, both exponent forms, a value
// wider than one zone).
void setTxyTable(ReportHost& h) {
    h.aux.plotType = 1;
    h.real("TabPage", 0);
    h.real("Nsteps", 4);
    h.real("Pbin", 101.325);
    h.real("Tbin", std::nullopt);
    h.texts("Compb", {"Water", "Ethanol"});
    h.texts("Tdlabel1", {"x Water (mole)", "Bubble Point T", "Dew Point T"});
    h.texts("Errvect", {"", "", kFailed, "", ""});
    h.data({{0, 78.29999999999999, 78.3},
            {0.25, 80.125, 86.5},
            {0.5, kEmpty, kEmpty},
            {0.75, 1.0 / 3.0, 1e-05},
            {1, 100, 1.5e15}});
}

const std::vector<std::string> kTxyHeader = {
    "Property Package Selected: " + sp(1) + "Peng-Robinson",
    "Binary equilibrium plot: ",
    "TXY Plot. " + sp(8) + " Pressure: 101.325",
    "12/22/26" + sp(6) + "00:12:15",
    " Components:" + sp(2) + "Water" + sp(9) + "Ethanol\r",
    "",
    "",
    "Data table:\r",
    // Two labels of exactly 14 characters: each ends at a zone start, so the move after it
    // skips a whole zone.
    "x Water (mole)" + sp(14) + "Bubble Point T" + sp(14) + "Dew Point T" + sp(3) + sp(14) + "Encountered errors",
};

const std::vector<std::string> kTxyRows = {
    " 0 " + sp(11) + " 78.3 " + sp(8) + " 78.3 " + sp(8),
    " .25 " + sp(9) + " 80.125 " + sp(6) + " 86.5 " + sp(8),
    " .5 " + sp(10) + "-32767 " + sp(7) + "-32767 " + sp(7) + kFailed,
    " .75 " + sp(9) + " .333333333333333 " + sp(10) + " 1E-05 " + sp(7),
    " 1 " + sp(11) + " 100 " + sp(9) + " 1.5E+15 " + sp(5),
};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(DataTableReport, TxyTableIsWrittenByteForByte) {
    ReportHost h;
    setTxyTable(h);
    EXPECT_EQ(h.report(), crlf(concat(kTxyHeader, kTxyRows)));
    EXPECT_TRUE(h.trace().empty());
}

TEST(DataTableReport, XyTableUsesTwoColumnsTheTemperatureAndTheLocaleSeparator) {
    ReportHost h;
    h.container->setLocaleFormats(host::LocaleFormats{"22.12.2026", "00:12:15", ','});
    h.aux.plotType = 0;
    h.real("TabPage", 0);
    h.real("Nsteps", 2);
    h.real("Tbin", 78.5);  // the temperature wins although the pressure holds a value too
    h.real("Pbin", 101.325);
    h.texts("Compb", {"Water", "Ethanol"});
    h.texts("Tdlabel1", {"x Water (mole)", "y Water (mole)", ""});
    h.texts("Errvect", {"", "", ""});
    h.data({{0, 0}, {0.5, 0.625}, {1, 1}});
    EXPECT_EQ(h.report(), crlf({
                              "Property Package Selected: " + sp(1) + "Peng-Robinson",
                              "Binary equilibrium plot: ",
                              "XY Plot. " + sp(8) + " Temperature= 78,5",
                              "22.12.2026" + sp(4) + "00:12:15",
                              " Components:" + sp(2) + "Water" + sp(9) + "Ethanol\r",
                              "",
                              "",
                              "Data table:\r",
                              "x Water (mole)" + sp(14) + "y Water (mole)" + sp(14) + sp(14) + sp(14) +
                                  "Encountered errors",
                              " 0 " + sp(11) + " 0 " + sp(11),
                              " ,5 " + sp(10) + " ,625 " + sp(8),
                              " 1 " + sp(11) + " 1 " + sp(11),
                          }));
}

TEST(DataTableReport, TernaryTableHasSixColumnsAndRowsFromTheTable) {
    ReportHost h;
    h.aux.plotType = 0;
    h.real("TabPage", 1);
    h.real("Nsteps", 50);  // the ternary rows come from the table, not from the step count
    h.real("Tter", 25);
    h.real("Pter", 101.325);
    h.texts("Compt", {"Water", "Toluene", "Ethanol"});
    h.texts("Tdlabel1", {"global Water x (mole)", "global Toluene x (mole)", "1st PhaseWater", "1st PhaseToluene",
                         "2nd PhaseWater", "2nd PhaseToluene"});
    h.texts("Errvect", {"", "", ""});
    h.data({{0.3, 0.2, 0.9, 0.05, 0.02, 0.6},
            {1.2345678901, 0.5, 0.25, 0.125, 0.0625, 0.03125},
            {kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}});
    std::string separatorRow;
    for (int c = 0; c < 6; ++c) separatorRow += "-32767 " + sp(7);
    EXPECT_EQ(h.report(),
              crlf({
                  "Property Package Selected: " + sp(1) + "Peng-Robinson",
                  "Ternary equilibrium plot: ",
                  "LLE Plot. " + sp(8) + " Temperature= 25" + sp(8) + " Pressure: 101.325",
                  "12/22/26" + sp(6) + "00:12:15",
                  " Components:" + sp(2) + "Water" + sp(9) + "Toluene" + sp(7) + "Ethanol\r",
                  "",
                  "",
                  "Data table:\r",
                  // Labels 2 and 3 are written without a zone between them.
                  "global Water x (mole)" + sp(7) + "global Toluene x (mole)" + sp(5) + "1st PhaseWater" +
                      "1st PhaseToluene" + sp(12) + "2nd PhaseWater" + sp(14) + "2nd PhaseToluene" + sp(12) + sp(14) +
                      "Encountered errors",
                  " .3 " + sp(10) + " .2 " + sp(10) + " .9 " + sp(10) + " .05 " + sp(9) + " .02 " + sp(9) + " .6 " +
                      sp(10),
                  // A number of exactly one zone's width pushes the rest of the row one zone on.
                  " 1.2345678901 " + sp(14) + " .5 " + sp(10) + " .25 " + sp(9) + " .125 " + sp(8) + " .0625 " +
                      sp(7) + " .03125 " + sp(6),
                  separatorRow,
              }));
}

TEST(DataTableReport, HeadingNamesTheKindAndTheFixedCondition) {
    struct Case {
        double page;
        std::int16_t plotType;
        std::optional<double> t, p;
        std::string heading;
    };
    const std::string gap = sp(8);
    const Case cases[] = {
        {0, 1, std::nullopt, 101.325, "TXY Plot. " + gap + " Pressure: 101.325"},
        {0, 2, 25, std::nullopt, "PXY Plot. " + gap + " Temperature= 25"},
        {0, 0, 0.5, 200, "XY Plot. " + gap + " Temperature= 0.5"},
        {0, 0, std::nullopt, std::nullopt, "XY Plot. " + gap + " Pressure: -32767"},
        {0, 3, std::nullopt, 5, gap + " Pressure: 5"},
        {1, 0, -10.5, 1e-05, "LLE Plot. " + gap + " Temperature= -10.5" + gap + " Pressure: 1E-05"},
        {1, 1, 80, 101.325, "VLE Plot. " + gap + " Temperature= 80" + gap + " Pressure: 101.325"},
        {1, 2, 80, 101.325, gap + " Temperature= 80" + gap + " Pressure: 101.325"},
    };
    for (const Case& c : cases) {
        ReportHost h;
        setTxyTable(h);
        h.aux.plotType = c.plotType;
        h.real("TabPage", c.page);
        h.real(c.page == 0 ? "Tbin" : "Tter", c.t);
        h.real(c.page == 0 ? "Pbin" : "Pter", c.p);
        const std::string file = h.report();
        const std::size_t start = file.find("\r\n", file.find("\r\n") + 2) + 2;
        EXPECT_EQ(file.substr(start, file.find("\r\n", start) - start), c.heading)
            << "page " << c.page << ", plotType " << c.plotType;
    }
}

TEST(DataTableReport, DialogIsSetUpAsTheReportAsksAndIsModalOnTheContainer) {
    ReportHost h;
    setTxyTable(h);
    h.report();
    ASSERT_TRUE(h.dialog->lastSettings);
    const host::SaveDialogSettings& s = *h.dialog->lastSettings;
    EXPECT_EQ(s.title, "Save Data Table File");
    EXPECT_EQ(s.filter, "Text File (*.txt)|*.txt");
    EXPECT_EQ(s.defaultExtension, ".txt");
    EXPECT_EQ(s.initialName, "");
    EXPECT_EQ(s.initialFolder, "c:\\");
    EXPECT_EQ(s.flags, 6);
    EXPECT_TRUE(s.cancelIsError);
}

TEST(DataTableReport, CancelWritesNothingAndChangesNothing) {
    ReportHost h;
    setTxyTable(h);
    h.dialog->answer(std::nullopt);
    h.container->log().clear();
    h.aux.printtable();
    EXPECT_TRUE(fs::is_empty(h.folder.path()));
    EXPECT_TRUE(h.trace().empty());
    // The dialog is the only thing asked: no variable is read, let alone written.
    const std::vector<std::string> calls = h.container->log().texts();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("container.ShowSaveDialog(", 0), 0u) << calls[0];
}

TEST(DataTableReport, AnExistingFileIsReplacedAfterTheUserConfirms) {
    ReportHost h;
    setTxyTable(h);
    const std::string old(5000, 'o');  // longer than the report: a leftover tail would show
    writeFile(h.folder / "table.txt", old);
    const std::string written = h.report("table.txt");
    EXPECT_EQ(h.dialog->overwriteQuestions, 1);
    EXPECT_EQ(written, crlf(concat(kTxyHeader, kTxyRows)));
}

TEST(DataTableReport, DecliningTheOverwriteLeavesTheFileAlone) {
    ReportHost h;
    setTxyTable(h);
    writeFile(h.folder / "table.txt", "kept");
    h.dialog->confirmOverwrite = false;
    EXPECT_EQ(h.report("table.txt"), "kept");
    EXPECT_EQ(h.dialog->overwriteQuestions, 1);
}

TEST(DataTableReport, ANameTypedWithoutExtensionGetsTxt) {
    ReportHost h;
    setTxyTable(h);
    h.dialog->answer((h.folder / "table").string());
    h.aux.printtable();
    EXPECT_FALSE(fs::exists(h.folder / "table"));
    EXPECT_EQ(readFile(h.folder / "table.txt"), crlf(concat(kTxyHeader, kTxyRows)));
}

TEST(DataTableReport, StepCountRaisedAfterTheCalculationWritesTheRowsThatExist) {
    ReportHost h;
    setTxyTable(h);
    h.real("Nsteps", 8);  // the table still has rows 0 to 4
    EXPECT_EQ(h.report(), crlf(concat(kTxyHeader, kTxyRows)));
    EXPECT_TRUE(h.trace().empty());
}

TEST(DataTableReport, StepCountLoweredAfterTheCalculationWritesFewerRows) {
    ReportHost h;
    setTxyTable(h);
    h.real("Nsteps", 2);
    EXPECT_EQ(h.report(), crlf(concat(kTxyHeader, {kTxyRows[0], kTxyRows[1], kTxyRows[2]})));
}

TEST(DataTableReport, AFailingHostCallEndsTheReportSilentlyAndKeepsTheLinesWritten) {
    ReportHost h;
    setTxyTable(h);
    h.container->faults().fail("GetValues", "Errvect", 1, 2);  // the error text of row 2
    EXPECT_EQ(h.report(), crlf(concat(kTxyHeader, {kTxyRows[0], kTxyRows[1]})));
    EXPECT_TRUE(h.trace().empty());
    // The file was closed: the report can be saved again right away.
    EXPECT_EQ(h.report("again.txt"), crlf(concat(kTxyHeader, kTxyRows)));
}

TEST(DataTableReport, MissingEntriesEndTheReportBeforeTheLineThatNeedsThem) {
    struct Case {
        const char* what;
        void (*damage)(ReportHost&);
        std::size_t linesKept;
    };
    const Case cases[] = {
        {"one component", [](ReportHost& h) { h.texts("Compb", {"Water"}); }, 4},
        {"two labels", [](ReportHost& h) { h.texts("Tdlabel1", {"x Water (mole)", "Bubble Point T"}); }, 8},
        {"an x-y table under a T-x-y kind", [](ReportHost& h) { h.data({{0, 1}, {1, 0}}); }, 9},
        {"no table at all", [](ReportHost& h) { h.container->matrix("datatabmatrix")->SetBounds(-1, -1, {}); }, 9},
    };
    for (const Case& c : cases) {
        ReportHost h;
        setTxyTable(h);
        c.damage(h);
        const std::vector<std::string> kept(kTxyHeader.begin(), kTxyHeader.begin() + static_cast<long>(c.linesKept));
        EXPECT_EQ(h.report(), crlf(kept)) << c.what;
    }
}

// A variable whose binding failed is an unset reference: reading it fails like any other
// host call, so the report ends where it needs the variable and keeps what it wrote.
TEST(DataTableReport, AnUnboundVariableEndsTheReportBeforeTheLineThatNeedsIt) {
    struct Case {
        const char* what;
        Ptr<host::ArrayVariable> AuxiliarClass::*array;
        Ptr<host::MatrixVariable> AuxiliarClass::*matrix;
        std::size_t linesKept;
    };
    const Case cases[] = {
        {"datatabmatrix", nullptr, &AuxiliarClass::datatabmatrix, 1},
        {"Compb", &AuxiliarClass::Compb, nullptr, 4},
        {"LabelTable", &AuxiliarClass::LabelTable, nullptr, 8},
        {"Errvect", &AuxiliarClass::Errvect, nullptr, 9},
    };
    for (const Case& c : cases) {
        ReportHost h;
        setTxyTable(h);
        if (c.array) h.aux.*c.array = nullptr;
        if (c.matrix) h.aux.*c.matrix = nullptr;
        const std::vector<std::string> kept(kTxyHeader.begin(), kTxyHeader.begin() + static_cast<long>(c.linesKept));
        EXPECT_EQ(h.report(), crlf(kept)) << c.what;
        EXPECT_TRUE(h.trace().empty()) << c.what;
        EXPECT_TRUE(h.container->messageBoxes().empty()) << c.what;
    }

    // Without a container there is no dialog to ask: nothing is written.
    ReportHost h;
    setTxyTable(h);
    h.aux.auxcontainer = nullptr;
    EXPECT_EQ(h.report(), "");
    EXPECT_FALSE(h.dialog->lastSettings.has_value());
}

// A dialog that hands back a path as it is, without the completion a real dialog does.
class FixedPathDialog final : public standalone::SaveDialog {
public:
    explicit FixedPathDialog(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> ask(const host::SaveDialogSettings&) override { return path_; }

private:
    std::string path_;
};

TEST(DataTableReport, AFileThatCannotBeCreatedOrWrittenIsNamedInTheTraceWindow) {
    struct Case {
        std::string path;
        std::string says;
    };
    ReportHost probe;
    const Case cases[] = {
        {(probe.folder / "no-such-folder" / "table.txt").string(), "could not be created"},
        {probe.folder.path().string(), "could not be created"},  // a folder, not a file
        {"/dev/full", "could not be written"},                    // every write fails: disk full
    };
    for (const Case& c : cases) {
        if (c.path == "/dev/full" && !fs::exists("/dev/full")) continue;
        ReportHost h;
        setTxyTable(h);
        h.container->setSaveDialog(std::make_shared<FixedPathDialog>(c.path));
        h.aux.printtable();
        ASSERT_EQ(h.trace().size(), 1u) << c.path;
        EXPECT_EQ(h.trace()[0].rfind("The data table file " + c.path + " " + c.says + ": ", 0), 0u) << h.trace()[0];
        EXPECT_TRUE(h.container->messageBoxes().empty());
    }
}

}  // namespace
}  // namespace dovrane::testing
