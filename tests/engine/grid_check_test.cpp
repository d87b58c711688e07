// TP flashes over grids, each result checked as physics by an independent search for a
// phase of lower Gibbs energy (equilibrium_check.hpp): every package on binaries across
// their two-phase region and a little around it (the feed's own bubble and dew lines
// included, a millionth of a kelvin either side), the shipped ternary diagrams over their
// triangles, and multicomponent feeds near their bubble and dew lines. A denser version
// of the same check is bench/engine/grid_check.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <sstream>

#include "engine/solvers/equilibrium.hpp"
#include "engine/units.hpp"
#include "engine_test_support.hpp"
#include "equilibrium_check.hpp"

namespace engine {
namespace {

using testing::checkFlash;
using testing::package;

constexpr double kAtm = 101325.0;
// Failures listed in a test's message at most.
constexpr std::size_t kListed = 8;

// Flashes z at T, P and checks the result; the failures, one line each, go to `failures`.
class GridChecker {
public:
    explicit GridChecker(const PropertyPackage& pkg)
        : equilibrium_(*pkg.model), model_(testing::evaluator(*pkg.model)), liquids_(pkg.model), lle_(*liquids_) {}

    void check(double t, double p, const std::vector<double>& z) {
        ++flashes_;
        FlashResult r, liquidsOnly;
        equilibrium_.flash(t, p, z, r);
        lle_.solve(t, p, z, liquidsOnly, false);
        const std::string why = checkFlash(*model_, t, p, z, r, {&liquidsOnly});
        if (why.empty()) return;
        std::ostringstream line;
        line.precision(12);
        line << "T " << celsiusFromKelvin(t) << " C, P " << p / 1000 << " kPa, z (";
        for (std::size_t i = 0; i < z.size(); ++i) line << (i ? ", " : "") << z[i];
        line << "): " << why;
        failures_.push_back(line.str());
    }

    Equilibrium& equilibrium() { return equilibrium_; }
    int flashes() const { return flashes_; }
    std::string report() const {
        std::ostringstream os;
        os << failures_.size() << " of " << flashes_ << " flashes fail:\n";
        for (std::size_t k = 0; k < std::min(kListed, failures_.size()); ++k) os << "  " << failures_[k] << "\n";
        return os.str();
    }
    std::size_t failures() const { return failures_.size(); }

private:
    Equilibrium equilibrium_;
    std::unique_ptr<testing::TestModel> model_;
    std::shared_ptr<const ThermoModel> liquids_;
    TpFlash lle_;
    std::vector<std::string> failures_;
    int flashes_ = 0;
};

struct BinaryGrid {
    std::string package, a, b;
    double p;  // Pa
};

std::ostream& operator<<(std::ostream& os, const BinaryGrid& c) {
    return os << c.package << " " << c.a << "-" << c.b << " at " << c.p / 1000 << " kPa";
}

class BinaryFlashGrid : public ::testing::TestWithParam<BinaryGrid> {};

TEST_P(BinaryFlashGrid, EveryFlashIsTheStableEquilibrium) {
    const BinaryGrid& c = GetParam();
    const auto pkg = package(c.package, {c.a, c.b});
    GridChecker checker(pkg);
    const std::vector<double> xs{0.001, 0.01, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95, 0.99, 0.999};
    double tLow = 1e300, tHigh = 0.0;
    std::vector<double> edges;  // bubble and dew temperatures, per composition
    SaturationPoint s;
    for (double x : xs) {
        for (bool bubble : {true, false}) {
            const std::vector<double> z{x, 1.0 - x};
            if (bubble) checker.equilibrium().bubble(SolvedFor::Temperature, c.p, z, s);
            else checker.equilibrium().dew(SolvedFor::Temperature, c.p, z, s);
            if (s.status != Status::Ok) continue;
            tLow = std::min(tLow, s.t);
            tHigh = std::max(tHigh, s.t);
            for (double dt : {-1e-6, 1e-6}) {
                checker.check(s.t + dt, c.p, z);
            }
        }
    }
    ASSERT_LT(tLow, tHigh) << "no saturation point was found";
    // Below the bubble points liquid-liquid splits; above the dew points one vapour.
    constexpr int kTemperatures = 24;
    const double from = tLow - 15.0, to = tHigh + 3.0;
    for (int k = 0; k <= kTemperatures; ++k) {
        const double t = from + (to - from) * k / kTemperatures;
        for (double x : xs) checker.check(t, c.p, {x, 1.0 - x});
    }
    EXPECT_EQ(checker.failures(), 0u) << checker.report();
}

INSTANTIATE_TEST_SUITE_P(
    EveryPackage, BinaryFlashGrid,
    ::testing::Values(BinaryGrid{"Ideal", "Benzene", "Toluene", kAtm},
                      BinaryGrid{"NRTL", "Acetone", "Chloroform", kAtm},
                      BinaryGrid{"NRTL", "Ethanol", "Water", kAtm},
                      BinaryGrid{"NRTL", "Water", "1-Butanol", kAtm},
                      BinaryGrid{"NRTL", "Diethyl Ether", "Water", kAtm},
                      BinaryGrid{"NRTL-LLE", "Water", "Benzene", kAtm},
                      BinaryGrid{"NRTL-LLE", "Water", "1-Butanol", kAtm},
                      BinaryGrid{"UNIQUAC", "Diethyl Ether", "Water", kAtm},
                      BinaryGrid{"UNIQUAC", "Water", "1-Propanol", kAtm},
                      BinaryGrid{"Peng-Robinson", "Benzene", "Toluene", kAtm},
                      BinaryGrid{"Peng-Robinson", "Water", "Toluene", kAtm},
                      BinaryGrid{"Peng-Robinson", "Water", "n-Hexane", kAtm},
                      BinaryGrid{"Peng-Robinson", "Water", "Benzene", kAtm},
                      BinaryGrid{"SRK", "Water", "Toluene", kAtm},
                      BinaryGrid{"SRK", "Propane", "n-Butane", 1e6}));

// Every pair of the main job's default package (its eight components under "NRTL", the
// pairs without a fitted set regressed from UNIFAC), and methanol and ethanol with the
// n-alkanes, whose fitted sets give Gibbs energies of mixing with more than two humps and
// so pairs of liquids of equal fugacities that are not the split.
std::vector<BinaryGrid> activityModelPairs() {
    const std::vector<std::string> defaults{"Water",         "Ethanol",   "Methanol", "Acetone",
                                            "Ethyl Acetate", "1-Butanol", "Benzene",  "Toluene"};
    std::vector<BinaryGrid> out;
    for (std::size_t i = 0; i < defaults.size(); ++i)
        for (std::size_t j = i + 1; j < defaults.size(); ++j) out.push_back({"NRTL", defaults[i], defaults[j], kAtm});
    for (const char* alcohol : {"Methanol", "Ethanol"})
        for (const char* alkane : {"n-Pentane", "n-Hexane", "n-Heptane", "n-Octane"})
            out.push_back({"NRTL", alcohol, alkane, kAtm});
    return out;
}

std::string gridName(const ::testing::TestParamInfo<BinaryGrid>& info) {
    std::string name = info.param.a + "_" + info.param.b;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(NrtlPairs, BinaryFlashGrid, ::testing::ValuesIn(activityModelPairs()), gridName);

class BinarySaturationGrid : public ::testing::TestWithParam<BinaryGrid> {};

// The sweep of a T-x-y diagram (each point warm from its neighbour) and the same points
// from a cold start give the same bubble and dew points, and every one is physical: the
// coexisting phases have equal fugacities and the feed's phase is stable there.
TEST_P(BinarySaturationGrid, ColdStartsAgreeWithTheSweep) {
    const BinaryGrid& c = GetParam();
    const auto pkg = package(c.package, {c.a, c.b});
    Equilibrium sweep(*pkg.model);
    auto model = testing::evaluator(*pkg.model);
    constexpr int kSteps = 40;
    constexpr double kSameTemperature = 1e-7;
    std::vector<std::string> failures;
    SaturationPoint warm, cold;
    for (int k = 0; k <= kSteps; ++k) {
        const double x = double(k) / kSteps;
        const std::vector<double> z{x, 1.0 - x};
        for (bool bubble : {true, false}) {
            Equilibrium fresh(*pkg.model);
            if (bubble) {
                sweep.bubble(SolvedFor::Temperature, c.p, z, warm);
                fresh.bubble(SolvedFor::Temperature, c.p, z, cold);
            } else {
                sweep.dew(SolvedFor::Temperature, c.p, z, warm);
                fresh.dew(SolvedFor::Temperature, c.p, z, cold);
            }
            std::ostringstream line;
            line.precision(10);
            line << (bubble ? "bubble" : "dew") << " at x = " << x << ": ";
            const std::string why = testing::checkSaturation(*model, z, warm);
            if (!why.empty()) {
                failures.push_back(line.str() + "sweep: " + why);
            } else if (cold.status != Status::Ok || std::fabs(cold.t - warm.t) > kSameTemperature) {
                line << "sweep " << celsiusFromKelvin(warm.t) << " C, cold start "
                     << (cold.status == Status::Ok ? std::to_string(celsiusFromKelvin(cold.t)) + " C"
                                                   : describe(cold.status));
                failures.push_back(line.str());
            }
        }
    }
    std::ostringstream report;
    for (std::size_t k = 0; k < std::min(kListed, failures.size()); ++k) report << "  " << failures[k] << "\n";
    EXPECT_EQ(failures.size(), 0u) << failures.size() << " of " << 2 * (kSteps + 1) << " points fail:\n"
                                   << report.str();
}

INSTANTIATE_TEST_SUITE_P(
    EveryPackage, BinarySaturationGrid,
    ::testing::Values(BinaryGrid{"Ideal", "Benzene", "Toluene", kAtm},
                      BinaryGrid{"NRTL", "Acetone", "Chloroform", kAtm},
                      BinaryGrid{"NRTL", "Ethanol", "Water", kAtm},
                      BinaryGrid{"NRTL", "Water", "1-Butanol", kAtm},
                      BinaryGrid{"NRTL", "Diethyl Ether", "Water", kAtm},
                      BinaryGrid{"NRTL-LLE", "Water", "Benzene", kAtm},
                      BinaryGrid{"UNIQUAC", "Diethyl Ether", "Water", kAtm},
                      BinaryGrid{"UNIQUAC", "Water", "1-Propanol", kAtm},
                      BinaryGrid{"Peng-Robinson", "Benzene", "Toluene", kAtm},
                      BinaryGrid{"Peng-Robinson", "Water", "Toluene", kAtm},
                      BinaryGrid{"Peng-Robinson", "Water", "n-Hexane", kAtm},
                      BinaryGrid{"Peng-Robinson", "Water", "Benzene", kAtm},
                      BinaryGrid{"SRK", "Water", "Toluene", kAtm},
                      BinaryGrid{"SRK", "Water", "n-Hexane", kAtm},
                      BinaryGrid{"SRK", "Water", "Benzene", kAtm}));

// Bubble points along lines across the water - ethanol - benzene triangle ("NRTL-LLE",
// 1 atm) that enter and leave the liquid-liquid gap, as residue curves do: each point
// warm from its neighbour (a three-phase point starts from the last one's temperature
// and liquids) against the same point from a fresh start, and each checked as physics.
TEST(TernaryThreePhaseSweep, ColdStartsAgreeWithTheSweep) {
    const auto pkg = package("NRTL-LLE", {"Water", "Ethanol", "Benzene"});
    auto model = testing::evaluator(*pkg.model);
    Equilibrium sweep(*pkg.model);
    constexpr int kSteps = 60;
    constexpr double kSameTemperature = 1e-7;  // K
    constexpr double kSameLiquid = 1e-7;
    const std::vector<std::pair<std::vector<double>, std::vector<double>>> lines{
        {{0.95, 0.03, 0.02}, {0.02, 0.03, 0.95}},   // along the water - benzene side
        {{0.60, 0.02, 0.38}, {0.05, 0.60, 0.35}},   // to the plait point and out
        {{0.10, 0.10, 0.80}, {0.80, 0.15, 0.05}},   // across the gap
        {{0.30, 0.65, 0.05}, {0.30, 0.05, 0.65}}};  // from the miscible region in
    std::vector<std::string> failures;
    int threePhase = 0;
    SaturationPoint warm, cold;
    for (const auto& [from, to] : lines)
        for (int k = 0; k <= kSteps; ++k) {
            std::vector<double> z(3);
            for (int i = 0; i < 3; ++i) z[i] = from[i] + (to[i] - from[i]) * k / kSteps;
            sweep.bubble(SolvedFor::Temperature, kAtm, z, warm);
            Equilibrium fresh(*pkg.model);
            fresh.bubble(SolvedFor::Temperature, kAtm, z, cold);
            std::ostringstream line;
            line.precision(10);
            line << "z (" << z[0] << ", " << z[1] << ", " << z[2] << "): ";
            const std::string why = testing::checkSaturation(*model, z, warm);
            if (!why.empty()) {
                failures.push_back(line.str() + "sweep: " + why);
                continue;
            }
            threePhase += warm.threePhase;
            bool same = cold.status == Status::Ok && cold.threePhase == warm.threePhase &&
                        std::fabs(cold.t - warm.t) <= kSameTemperature;
            for (std::size_t i = 0; same && warm.threePhase && i < 3; ++i) {
                const bool straight = std::fabs(cold.liquid1[i] - warm.liquid1[i]) <= kSameLiquid &&
                                      std::fabs(cold.liquid2[i] - warm.liquid2[i]) <= kSameLiquid;
                const bool crossed = std::fabs(cold.liquid1[i] - warm.liquid2[i]) <= kSameLiquid &&
                                     std::fabs(cold.liquid2[i] - warm.liquid1[i]) <= kSameLiquid;
                same = straight || crossed;
            }
            if (!same) {
                line << "sweep " << celsiusFromKelvin(warm.t) << " C" << (warm.threePhase ? " (three-phase)" : "")
                     << ", cold start "
                     << (cold.status == Status::Ok ? std::to_string(celsiusFromKelvin(cold.t)) + " C" +
                                                         (cold.threePhase ? " (three-phase)" : "")
                                                   : describe(cold.status));
                failures.push_back(line.str());
            }
        }
    std::ostringstream report;
    for (std::size_t k = 0; k < std::min(kListed, failures.size()); ++k) report << "  " << failures[k] << "\n";
    EXPECT_GT(threePhase, kSteps) << "the lines miss the gap";
    EXPECT_EQ(failures.size(), 0u) << failures.size() << " points fail:\n" << report.str();
}

struct TernaryGrid {
    std::string package;
    std::vector<std::string> components;
    std::vector<double> celsius;
};

std::ostream& operator<<(std::ostream& os, const TernaryGrid& c) {
    return os << c.package << " " << c.components[0] << "-" << c.components[1] << "-" << c.components[2];
}

class TernaryDiagramGrid : public ::testing::TestWithParam<TernaryGrid> {};

TEST_P(TernaryDiagramGrid, EveryFlashIsTheStableEquilibrium) {
    const TernaryGrid& c = GetParam();
    GridChecker checker(package(c.package, c.components));
    constexpr int kSteps = 12;
    for (double celsius : c.celsius)
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; i + j <= kSteps; ++j) {
                const std::vector<double> z{double(i) / kSteps, double(j) / kSteps, double(kSteps - i - j) / kSteps};
                checker.check(kelvinFromCelsius(celsius), kAtm, z);
            }
    EXPECT_EQ(checker.failures(), 0u) << checker.report();
}

// The ternary diagrams the project ships, at their temperature and beside it.
INSTANTIATE_TEST_SUITE_P(
    ShippedDiagrams, TernaryDiagramGrid,
    ::testing::Values(TernaryGrid{"NRTL-LLE", {"Water", "Ethanol", "Benzene"}, {25.0, 65.0}},
                      TernaryGrid{"NRTL-LLE", {"Water", "Ethanol", "Ethyl Acetate"}, {25.0, 70.0}},
                      TernaryGrid{"Peng-Robinson", {"Benzene", "Toluene", "p-Xylene"}, {110.0, 120.0}},
                      TernaryGrid{"NRTL", {"Acetone", "Methanol", "Water"}, {70.0, 60.0}}));

// Near the plait point of water - ethanol - benzene at 25 C the tie lines shrink to
// nothing: along lines of fixed water : benzene the flash's own binodal is found by
// bisection, and flashes beside it, 1e-2 to 1e-5 in ethanol either side, are checked (the
// split just inside must be found, and nothing must split outside).
TEST(PlaitPoint, FlashesBesideTheBinodalNearIt) {
    GridChecker checker(package("NRTL-LLE", {"Water", "Ethanol", "Benzene"}));
    constexpr double t = 298.15;
    constexpr int kBisections = 50;
    FlashResult r;
    int inside = 0;
    for (double ratio : {0.24, 0.27, 0.3, 0.33, 0.36}) {
        auto feed = [&](double e) {
            const double w = (1.0 - e) * ratio / (1.0 + ratio);
            return std::vector<double>{w, e, 1.0 - e - w};
        };
        double lo = 0.3, hi = 0.8;  // two liquids at lo, one at hi
        for (int it = 0; it < kBisections; ++it) {
            const double e = 0.5 * (lo + hi);
            checker.equilibrium().flash(t, kAtm, feed(e), r);
            (r.phases.size() == 2 ? lo : hi) = e;
        }
        for (double d : {1e-2, 1e-3, 1e-4, 1e-5}) {
            checker.check(t, kAtm, feed(lo - d));
            checker.check(t, kAtm, feed(hi + d));
            checker.equilibrium().flash(t, kAtm, feed(lo - d), r);
            if (r.phases.size() == 2) ++inside;
        }
    }
    EXPECT_EQ(inside, 20);
    EXPECT_EQ(checker.failures(), 0u) << checker.report();
}

struct MulticomponentGrid {
    std::string package;
    std::vector<std::string> components;
};

std::ostream& operator<<(std::ostream& os, const MulticomponentGrid& c) {
    return os << c.package << " with " << c.components.size() << " components";
}

class MulticomponentFlashGrid : public ::testing::TestWithParam<MulticomponentGrid> {};

// Feeds of every component near their own bubble and dew lines, where a split of a small
// share of the feed is easy to lose.
TEST_P(MulticomponentFlashGrid, FeedsNearTheirBubbleAndDewLines) {
    const MulticomponentGrid& c = GetParam();
    GridChecker checker(package(c.package, c.components));
    const std::size_t n = c.components.size();
    constexpr int kFeeds = 6;
    SaturationPoint s;
    for (int f = 0; f < kFeeds; ++f) {
        // Deterministic feeds: one component in turn dominant, the others in a fixed pattern.
        std::vector<double> z(n);
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) sum += z[i] = 1.0 + double((i * 7 + f * 3) % 5) + (i == std::size_t(f) % n ? 6.0 : 0.0);
        for (double& v : z) v /= sum;
        for (bool bubble : {true, false}) {
            if (bubble) checker.equilibrium().bubble(SolvedFor::Temperature, kAtm, z, s);
            else checker.equilibrium().dew(SolvedFor::Temperature, kAtm, z, s);
            if (s.status != Status::Ok) continue;
            const double inward = bubble ? 1.0 : -1.0;
            for (double dt : {-0.5, -1e-6, 1e-6, 0.01, 0.1, 0.5, 2.0}) checker.check(s.t + inward * dt, kAtm, z);
        }
    }
    EXPECT_GT(checker.flashes(), kFeeds * 7);
    EXPECT_EQ(checker.failures(), 0u) << checker.report();
}

INSTANTIATE_TEST_SUITE_P(
    Packages, MulticomponentFlashGrid,
    ::testing::Values(MulticomponentGrid{"NRTL", {"Water", "Ethanol", "Methanol", "Acetone", "Ethyl Acetate",
                                                  "1-Butanol", "Benzene", "Toluene"}},
                      MulticomponentGrid{"UNIQUAC", {"Water", "Ethanol", "Methanol", "Acetone", "1-Propanol",
                                                     "2-Propanol"}},
                      MulticomponentGrid{"Peng-Robinson", {"Methane", "Ethane", "Propane", "n-Butane", "n-Pentane",
                                                           "n-Hexane"}}));

}  // namespace
}  // namespace engine
