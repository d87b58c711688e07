// Where each pair's parameters come from: fitted sets, the user's own file, UNIFAC
// predictions (the package's model or a regressed fill), and ideal pairs with the reason;
// the user's parameter files and malformed data files; the range warnings.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/estimation/binary_fit.hpp"
#include "engine/models/gamma_phi_model.hpp"
#include "engine/models/nrtl.hpp"
#include "engine/models/unifac.hpp"
#include "engine/range_warnings.hpp"
#include "engine/units.hpp"
#include "engine_test_support.hpp"

namespace engine {
namespace {

using testing::package;

const std::string kDash = " \u2013 ";

// A folder of its own per test and process (a release and a sanitizer build may run the same
// test at once), removed afterwards.
class TempFolder {
public:
    explicit TempFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / ("dovrane_pairs_" + std::to_string(::getpid()) + "_" + name)) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string write(const std::string& file, const std::string& text) const {
        const auto p = path_ / file;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

private:
    std::filesystem::path path_;
};

const PairSource& find(const std::vector<PairSource>& pairs, const std::string& a, const std::string& b) {
    for (const auto& p : pairs)
        if ((p.first == a && p.second == b) || (p.first == b && p.second == a)) return p;
    throw std::runtime_error("no pair " + a + " - " + b);
}

struct SourceCase {
    std::string package, a, b;
    PairOrigin origin;
    bool warning;
    std::string text;  // the whole line
};

std::ostream& operator<<(std::ostream& os, const SourceCase& c) { return os << c.package << " " << c.a << "-" << c.b; }

class PairSources : public ::testing::TestWithParam<SourceCase> {};

TEST_P(PairSources, SayWhereThePairsParametersComeFrom) {
    const SourceCase& c = GetParam();
    const auto sources = pairSources(*ComponentDatabase::shared(), c.package, {c.a, c.b});
    ASSERT_EQ(sources.size(), 1u);
    const PairSource& s = sources[0];
    EXPECT_EQ(s.origin, c.origin);
    EXPECT_EQ(s.warning, c.warning);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(s.first, c.a);
    EXPECT_EQ(s.second, c.b);
}

INSTANTIATE_TEST_SUITE_P(
    Packages, PairSources,
    ::testing::Values(
        SourceCase{"NRTL", "Ethanol", "Water", PairOrigin::Fitted, false,
                   "Ethanol" + kDash +
                       "Water: fitted NRTL set (Gmehling, Onken et al., DECHEMA Chemistry Data Series Vol. I "
                       "(volume/page not given in the ChemSep file))"},
        SourceCase{"NRTL", "Water", "Toluene", PairOrigin::Unifac, false,
                   "Water" + kDash + "Toluene: UNIFAC (Dortmund), no fitted NRTL set"},
        SourceCase{"NRTL-LLE", "Water", "Toluene", PairOrigin::Unifac, false,
                   "Water" + kDash + "Toluene: UNIFAC-LLE, no fitted NRTL set"},
        SourceCase{"NRTL-LLE", "Water", "Benzene", PairOrigin::Fitted, false,
                   "Water" + kDash +
                       "Benzene: NRTL set fitted to the mutual solubilities at 25 C (derived here; valid near 25 C)"},
        SourceCase{"UNIQUAC", "Water", "Benzene", PairOrigin::Unifac, false,
                   "Water" + kDash + "Benzene: UNIFAC (Dortmund), no fitted UNIQUAC set"},
        SourceCase{"NRTL", "Water", "Nitrogen", PairOrigin::Ideal, true,
                   "Water" + kDash +
                       "Nitrogen: ideal (no fitted NRTL set, and UNIFAC (Dortmund) cannot predict it: no groups for "
                       "Nitrogen)"},
        SourceCase{"NRTL", "Water", "Nitrobenzene", PairOrigin::Ideal, true,
                   "Water" + kDash +
                       "Nitrobenzene: ideal (no fitted NRTL set, and UNIFAC (Dortmund) cannot predict it: no parameter "
                       "between the main groups H2O and ACNO2)"},
        SourceCase{"UNIFAC", "Water", "Nitrobenzene", PairOrigin::Unifac, false,
                   "Water" + kDash + "Nitrobenzene: UNIFAC, predicted from groups"},
        SourceCase{"UNIFAC (Dortmund)", "Water", "Nitrobenzene", PairOrigin::Unpredictable, true,
                   "Water" + kDash +
                       "Nitrobenzene: UNIFAC (Dortmund) cannot predict the pair: no parameter between the main groups "
                       "H2O and ACNO2"},
        SourceCase{"UNIFAC-LLE", "Methane", "Nitrogen", PairOrigin::Unpredictable, true,
                   "Methane" + kDash + "Nitrogen: UNIFAC-LLE cannot predict the pair: no groups for Methane and Nitrogen"},
        SourceCase{"Ideal", "Water", "Ethanol", PairOrigin::Ideal, false, "Water" + kDash + "Ethanol: ideal (the Ideal package)"},
        SourceCase{"Peng-Robinson", "Nitrogen", "Methane", PairOrigin::Fitted, false,
                   "Nitrogen" + kDash + "Methane: fitted k_ij = 0.0289 (ChemSep pr.ipd \"DECHEMA Peng-Robinson Parameters\")"},
        SourceCase{"SRK", "Benzene", "Toluene", PairOrigin::Zero, false,
                   "Benzene" + kDash + "Toluene: k_ij = 0 (no fitted value)"}));

TEST(PairSources, FittedSetsCarryTheirReferenceAndPackagesListEveryPair) {
    const auto pkg = package("NRTL", {"Water", "Ethanol", "Toluene", "Nitrogen"});
    ASSERT_EQ(pkg.pairs.size(), 6u);
    const PairSource& fitted = find(pkg.pairs, "Water", "Ethanol");
    EXPECT_EQ(fitted.origin, PairOrigin::Fitted);
    EXPECT_NE(fitted.reference.find("DECHEMA"), std::string::npos);
    EXPECT_NE(fitted.reference.find("nrtl.ipd"), std::string::npos);
    EXPECT_EQ(find(pkg.pairs, "Water", "Toluene").unifac, UnifacVariant::Dortmund);
    const PairSource& ideal = find(pkg.pairs, "Ethanol", "Nitrogen");
    EXPECT_EQ(ideal.reason, "no groups for Nitrogen");
    // The pairs among a diagram's components only.
    const auto among = pairSourcesAmong(pkg, {0, 2});
    ASSERT_EQ(among.size(), 1u);
    EXPECT_EQ(among[0].second, "Toluene");
    // An ideal pair is a note of the package too.
    int idealNotes = 0;
    for (const auto& n : pkg.notes)
        if (n.find(": ideal (") != std::string::npos) ++idealNotes;
    EXPECT_EQ(idealNotes, 3);
}

TEST(PairSources, AUnifacPackageRefusesAPairItCannotPredict) {
    try {
        package("UNIFAC (Dortmund)", {"Water", "Ethanol", "Nitrogen"});
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("Water" + kDash + "Nitrogen: UNIFAC (Dortmund) cannot predict the pair: no groups for Nitrogen"),
                  std::string::npos)
            << m;
        EXPECT_NE(m.find("Ethanol" + kDash + "Nitrogen"), std::string::npos) << m;
    }
    // The sources can still be listed.
    const auto sources = pairSources(*ComponentDatabase::shared(), "UNIFAC (Dortmund)", {"Water", "Ethanol", "Nitrogen"});
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0].origin, PairOrigin::Unifac);
    EXPECT_EQ(sources[1].origin, PairOrigin::Unpredictable);
}

// A pair filled from UNIFAC is an ordinary NRTL set: it reproduces the UNIFAC binary's
// ln gamma over the pair's boiling range, is a + b/T (continuous in T), and a fitted set
// always wins over it.
TEST(UnifacFill, NrtlReproducesTheUnifacBinaryOverTheBoilingRange) {
    const auto db = ComponentDatabase::shared();
    struct Fill {
        const char *a, *b;
        double tolerance;  // largest |ln gamma (NRTL) - ln gamma (UNIFAC)| accepted
    };
    for (const Fill& f : {Fill{"Ethanol", "1-Butanol", 0.005}, Fill{"Acetone", "Ethyl Acetate", 0.002},
                          Fill{"1-Butanol", "Toluene", 0.03}, Fill{"Water", "Toluene", 0.25}}) {
        const auto pkg = makePackage(*db, "NRTL", {f.a, f.b});
        ASSERT_EQ(pkg.pairs[0].origin, PairOrigin::Unifac) << f.a;
        auto nrtl = testing::evaluator(*pkg.model);
        const std::size_t both[2] = {db->resolve(f.a), db->resolve(f.b)};
        const Unifac unifac(unifacParameters(db->unifac(), UnifacVariant::Dortmund, both));
        const auto unifacWorkspace = unifac.makeWorkspace();
        const double tLow = std::min(pkg.components[0].tb, pkg.components[1].tb);
        const double tHigh = std::max(pkg.components[0].tb, pkg.components[1].tb);
        double worst = 0.0;
        for (double t = tLow; t <= tHigh; t += 0.25 * (tHigh - tLow) + 1e-9)
            for (double x1 : {0.0, 0.05, 0.25, 0.5, 0.75, 0.95, 1.0}) {
                const double x[2] = {x1, 1.0 - x1};
                double gu[2], phi[2], pure[2];
                unifac.lnGamma(*unifacWorkspace, t, x, gu, nullptr, nullptr);
                nrtl->lnPhi(t, 1e5, x, PhaseKind::Liquid, phi);
                // ln gamma = ln phi - ln phi of the pure liquid (ln Psat/P).
                for (int i = 0; i < 2; ++i) {
                    const double xi[2] = {i == 0 ? 1.0 : 0.0, i == 0 ? 0.0 : 1.0};
                    nrtl->lnPhi(t, 1e5, xi, PhaseKind::Liquid, pure);
                    worst = std::max(worst, std::fabs(phi[i] - pure[i] - gu[i]));
                }
            }
        EXPECT_LT(worst, f.tolerance) << f.a << " - " << f.b;
    }
    // A fitted set wins: ethanol - water keeps its DECHEMA set.
    const auto fitted = makePackage(*db, "NRTL", {"Ethanol", "Water"});
    EXPECT_EQ(fitted.pairs[0].origin, PairOrigin::Fitted);
}

TEST(UnifacFill, AlphaFollowsThePredictedMiscibility) {
    // Partly miscible by UNIFAC: alpha 0.2; miscible: 0.3.
    const auto db = ComponentDatabase::shared();
    struct Pair {
        const char *a, *b;
        double alpha;
    };
    for (const Pair& p : {Pair{"Water", "Toluene", 0.2}, Pair{"Ethanol", "1-Butanol", 0.3}}) {
        const std::size_t both[2] = {db->resolve(p.a), db->resolve(p.b)};
        const Unifac unifac(unifacParameters(db->unifac(), UnifacVariant::Dortmund, both));
        const auto unifacWorkspace = unifac.makeWorkspace();
        const double tb[2] = {db->component(both[0]).tb, db->component(both[1]).tb};
        EXPECT_EQ(estimation::splitsWithin(unifac, std::min(tb[0], tb[1]) - 20, std::max(tb[0], tb[1]) + 20),
                  p.alpha == 0.2)
            << p.a;
    }
}

TEST(UserParameters, RowsWinOverTheShippedOnesAndSayWhereTheyComeFrom) {
    TempFolder dir("override");
    // One NRTL row (names as a package takes them: display name, id, CAS), one UNIQUAC
    // row and one k_ij row; only i, j and the parameter columns are needed.
    const auto nrtl = dir.write("mine_nrtl.csv",
                                "i,j,a_ij,b_ij_K,a_ji,b_ji_K,alpha\n"
                                "ethanol,Water,0.5,100,1.5,-50,0.25\n"
                                "\"Toluene\",108-88-3x,0,0,0,0,0.3\n");
    EXPECT_THROW(ComponentDatabase::shared()->withParameters({nrtl}), DataFileError);
    const auto good = dir.write("nrtl.csv",
                                "i,j,a_ij,b_ij_K,a_ji,b_ji_K,alpha,source\n"
                                "ethanol,Water,0.5,100,1.5,-50,0.25,my lab\n"
                                "64-17-5,Toluene,0.1,20,0.2,30,0.3,\n");
    const auto uniquac = dir.write("u.csv", "i,j,a_ij,b_ij_K,a_ji,b_ji_K\nWater,Toluene,0,-100,0,-200\n");
    const auto kij = dir.write("k.csv", "j,i,kij\nMethane,Ethane,0.01\n");
    const auto db = ComponentDatabase::shared()->withParameters({good, uniquac, kij});
    EXPECT_EQ(db->userParameterFiles().size(), 3u);

    const auto pkg = makePackage(*db, "NRTL", {"Water", "Ethanol", "Toluene"});
    const PairSource& mine = find(pkg.pairs, "Water", "Ethanol");
    EXPECT_EQ(mine.origin, PairOrigin::User);
    EXPECT_EQ(mine.reference, good + ", line 2");
    EXPECT_EQ(mine.text, "Water" + kDash + "Ethanol: your NRTL set (" + good + ", line 2)");
    EXPECT_EQ(find(pkg.pairs, "Ethanol", "Toluene").origin, PairOrigin::User);
    EXPECT_EQ(find(pkg.pairs, "Water", "Toluene").origin, PairOrigin::Unifac);
    // The parameters are the file's, oriented as the package's pair: at infinite dilution
    // of ethanol (1) in water (2) ln gamma_1 = tau_21 + tau_12 exp(-alpha tau_12).
    const double t = 350.0;
    const double tau12 = 0.5 + 100 / t, tau21 = 1.5 - 50 / t;  // ethanol -> water, water -> ethanol
    const auto pair = makePackage(*db, "NRTL", {"Ethanol", "Water"});
    auto model = testing::evaluator(*pair.model);
    const double x[2] = {0.0, 1.0}, pureEthanol[2] = {1.0, 0.0};
    double lnPhi[2], pure[2];
    model->lnPhi(t, 1e5, x, PhaseKind::Liquid, lnPhi);
    model->lnPhi(t, 1e5, pureEthanol, PhaseKind::Liquid, pure);
    EXPECT_NEAR(lnPhi[0] - pure[0], tau21 + tau12 * std::exp(-0.25 * tau12), 1e-12);
    // The user's NRTL rows win over the liquid-liquid set of NRTL-LLE as well.
    const auto lle = makePackage(*db, "NRTL-LLE", {"Water", "Ethanol"});
    EXPECT_EQ(lle.pairs[0].origin, PairOrigin::User);
    EXPECT_EQ(makePackage(*db, "UNIQUAC", {"Water", "Toluene"}).pairs[0].origin, PairOrigin::User);
    const auto pr = makePackage(*db, "Peng-Robinson", {"Methane", "Ethane"});
    EXPECT_EQ(pr.pairs[0].origin, PairOrigin::User);
    EXPECT_EQ(*db->kij("methane", "ethane"), 0.01);
    // The shared database is unchanged.
    EXPECT_EQ(package("NRTL", {"Water", "Ethanol"}).pairs[0].origin, PairOrigin::Fitted);
}

struct BadFile {
    const char* name;
    std::string text;
    std::string message;  // what the error must say after "<file>"
};

std::ostream& operator<<(std::ostream& os, const BadFile& c) { return os << c.name; }

class BadParameterFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadParameterFiles, AreOneClearErrorNamingTheLine) {
    const BadFile& c = GetParam();
    TempFolder dir(c.name);
    const auto file = dir.write("p.csv", c.text);
    try {
        ComponentDatabase::shared()->withParameters({file});
        FAIL() << "no error";
    } catch (const DataFileError& e) {
        EXPECT_EQ(std::string(e.what()), file + c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadParameterFiles,
    ::testing::Values(
        BadFile{"UnknownComponent", "i,j,a_ij,b_ij_K,a_ji,b_ji_K,alpha\nWater,Ethanol,0,1,0,1,0.3\nWater,Ethanoll,0,1,0,1,0.3\n",
                ", line 3: unknown component \"Ethanoll\"; closest known names: \"Ethanol\", \"Methanol\", \"Ethane\""},
        BadFile{"NotANumber", "i,j,kij\nMethane,Ethane,0.01\n\nMethane,Propane,abc\n",
                ", line 4: column \"kij\": \"abc\" is not a number"},
        BadFile{"MissingColumn", "i,j,a_ij,b_ij_K,a_ji,alpha\nWater,Ethanol,0,1,0,0.3\n",
                ", line 1: the column \"b_ji_K\" is missing"},
        BadFile{"NotAParameterFile", "name,value\nWater,1\n",
                ", line 1: not a parameter file: its header needs the columns of nrtl.csv (i, j, a_ij, b_ij_K, a_ji, "
                "b_ji_K, alpha), uniquac.csv (i, j, a_ij, b_ij_K, a_ji, b_ji_K) or kij.csv (i, j, kij)"},
        BadFile{"SamePairMember", "i,j,kij\nMethane,methane,0.01\n", ", line 2: a pair needs two different components"},
        BadFile{"NegativeAlpha", "i,j,a_ij,b_ij_K,a_ji,b_ji_K,alpha\nWater,Ethanol,0,1,0,1,-0.3\n",
                ", line 2: the NRTL alpha must be positive"},
        BadFile{"TooManyFields", "i,j,kij\nMethane,Ethane,0.01,7\n", ", line 2: 4 fields, but the header has 3"},
        BadFile{"OpenQuote", "i,j,kij\n\"Methane,Ethane,0.01\n", ", line 2: a quoted field is not closed"},
        BadFile{"Empty", "", ": the file is empty (no header row)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BadParameterFiles, PairTwiceNamesBothPlaces) {
    // (The table above cannot spell the file name into its expected text.)
    TempFolder dir("twice");
    const auto file = dir.write("p.csv", "i,j,kij\nMethane,Ethane,0.01\nethane,methane,0.02\n");
    try {
        ComponentDatabase::shared()->withParameters({file});
        FAIL();
    } catch (const DataFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  file + ", line 3: the k_ij parameters of Ethane - Methane are already given in " + file + ", line 2");
    }
    EXPECT_THROW(ComponentDatabase::shared()->withParameters({dir.write("none.csv", "x") + ".missing"}), DataFileError);
}

TEST(BadComponentFiles, AreOneClearErrorNamingTheFileAndLine) {
    TempFolder dir("components");
    const std::string folder = ComponentDatabase::defaultDataFolder();
    std::ifstream in(folder + "/components.csv");
    std::string header, water;
    std::getline(in, header);
    std::getline(in, water);
    struct Case {
        std::string text, message;
    };
    const std::string f = dir.write("components.csv", "");
    const Case cases[] = {
        {"garbage\n", f + ", line 1: the columns \"id\", \"display_name\", \"name\", \"formula\", \"CAS\","},
        {header + "\n", f + ": the file holds no components"},
        {header + "\n" + water + "\n" + water + "\n", f + ", line 3: component \"Water\" appears twice"},
        {header + "\n\n" + water.substr(0, water.find(",647.14,")) + ",-5" + water.substr(water.find(",647.14,") + 7) +
             "\n",
         f + ", line 3: component \"Water\" needs positive MW, Tc and Pc"},
    };
    for (const auto& c : cases) {
        dir.write("components.csv", c.text);
        try {
            ComponentDatabase::load(f, folder);
            FAIL() << c.message;
        } catch (const DataFileError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
        }
    }
    try {
        ComponentDatabase::load(folder, folder);  // a folder, not a file
        FAIL();
    } catch (const DataFileError& e) {
        EXPECT_NE(std::string(e.what()).find("it is a folder"), std::string::npos);
    }
}

TEST(CsvTable, LinesCountQuotedLineBreaksAndBlankLines) {
    const CsvTable t = CsvTable::parse("a,b\r\n1,\"two\nlines\"\r\n\r\n3,x\n", "memory");
    ASSERT_EQ(t.rows(), 2u);
    EXPECT_EQ(t.line(0), 2u);
    EXPECT_EQ(t.line(1), 5u);
    EXPECT_EQ(t.text(0, "b"), "two\nlines");
    try {
        t.number(1, "b");
        FAIL();
    } catch (const DataFileError& e) {
        EXPECT_EQ(std::string(e.what()), "memory, line 5: column \"b\": \"x\" is not a number");
    }
    EXPECT_THROW(CsvTable::parse("a\n\"x\"y\n", "memory"), DataFileError);
    EXPECT_THROW(CsvTable::parse("a\ninf\n", "memory").number(0, "a"), DataFileError);
}

TEST(RangeWarnings, NameComponentsAboveTheirCriticalTemperatureOrOutsideTheCorrelation) {
    const auto pkg = package("NRTL", {"Water", "Acetone", "Ethanol"});
    // 240 C is above acetone's critical temperature (508.1 K) but not water's or ethanol's.
    auto w = rangeWarnings(pkg, 300.0, kelvinFromCelsius(240.0));
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0], "Acetone: at 240.0 C, above its critical temperature (235.0 C); its vapour pressure is extrapolated");
    EXPECT_NE(w[0].find("its vapour pressure is extrapolated"), std::string::npos);
    // Below water's DIPPR range (263.15 K).
    w = rangeWarnings(pkg, 250.0, 300.0);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].substr(0, w[0].find(" (")), "Water: at -23.1 C, below the range of its vapour-pressure correlation");
    // Only the diagram's components, and nothing for an equation of state.
    EXPECT_TRUE(rangeWarnings(pkg, 300.0, kelvinFromCelsius(240.0), {0, 2}).empty());
    EXPECT_TRUE(rangeWarnings(package("Peng-Robinson", {"Methane", "Ethane"}), 200.0, 400.0).empty());
    EXPECT_TRUE(rangeWarnings(pkg, 300.0, 360.0).empty());
}

// Pascals typed into a kPa field: a pressure above every component's critical pressure
// (for an equation of state, far above it) says so with the unit; a high pressure a
// mixture can have does not.
TEST(PressureWarnings, NameAPressureAboveEveryComponentsCriticalPressure) {
    const struct {
        const char* package;
        std::vector<std::string> components;
        double kPa;
        std::vector<int> positions;
        std::string expected;  // empty: no warning
    } cases[] = {
        {"NRTL", {"Ethanol", "Water"}, 101325, {},
         "101325 kPa (1013.25 bar) is above the critical pressure of every component (the highest: Water, 22064 kPa); "
         "pressures are in kPa"},
        {"NRTL", {"Ethanol", "Water"}, 101.325, {}, ""},
        {"NRTL", {"Ethanol", "Water"}, 20000, {}, ""},
        // Only the diagram's components: ethanol's critical pressure is 6148 kPa.
        {"NRTL", {"Ethanol", "Water"}, 10000, {0},
         "10000 kPa (100 bar) is above the critical pressure of every component (the highest: Ethanol, 6148 kPa); "
         "pressures are in kPa"},
        // Above both components' critical pressures, below the mixture's critical locus.
        {"Peng-Robinson", {"Methane", "n-Butane"}, 5000, {}, ""},
        {"Peng-Robinson", {"Ethanol", "Water"}, 101325, {}, ""},
        {"Peng-Robinson", {"Ethanol", "Water"}, 300000, {},
         "300000 kPa (3000 bar) is more than 10 times the highest critical pressure of the components (Water, "
         "22064 kPa); pressures are in kPa"},
    };
    for (const auto& c : cases) {
        const auto w = pressureWarnings(package(c.package, c.components), pascalFromKilopascal(c.kPa), c.positions);
        if (c.expected.empty()) {
            EXPECT_TRUE(w.empty()) << c.package << " " << c.kPa << ": " << (w.empty() ? "" : w[0]);
        } else {
            ASSERT_EQ(w.size(), 1u) << c.package << " " << c.kPa;
            EXPECT_EQ(w[0], c.expected);
        }
    }
    EXPECT_TRUE(pressureWarnings(package("NRTL", {"Ethanol", "Water"}), std::nan("")).empty());
}

// An equation of state above every component's critical temperature: no two phases, and
// the reason said; below it, or under an activity model (which names each component above
// its own critical temperature), nothing.
TEST(TemperatureWarnings, NameATemperatureAboveEveryComponentsCriticalTemperature) {
    const auto pr = package("Peng-Robinson", {"Methane", "n-Butane"});
    const auto w = temperatureWarnings(pr, kelvinFromCelsius(200.0));
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0], "200.0 C is above the critical temperature of every component (the highest: n-Butane, 152.0 C)");
    EXPECT_TRUE(temperatureWarnings(pr, kelvinFromCelsius(100.0)).empty());
    EXPECT_EQ(temperatureWarnings(pr, kelvinFromCelsius(-50.0), {0}).size(), 1u);  // methane alone
    EXPECT_TRUE(temperatureWarnings(package("NRTL", {"Ethanol", "Water"}), kelvinFromCelsius(400.0)).empty());
    EXPECT_TRUE(temperatureWarnings(pr, std::nan("")).empty());
}

}  // namespace
}  // namespace engine
