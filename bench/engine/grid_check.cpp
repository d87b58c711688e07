// The dense version of the engine's grid tests (tests/engine/grid_check_test.cpp): TP
// flashes over fine grids of every package's binaries across their two-phase region, of
// the shipped ternary diagrams and of multicomponent feeds near their bubble and dew
// lines, each checked as physics by an independent search for a phase of lower Gibbs
// energy; and the bubble and dew points of fine T-x-y sweeps, warm and from cold starts.
// Prints one line per system and the failures found, and exits with 1 when there are any.
//
//   engine_grid_check [--steps N]     N temperatures and compositions per binary (default 60)
//
// Run from the build's bin folder (or with DOVRANE_DATA_DIR set).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/solvers/equilibrium.hpp"
#include "engine/units.hpp"
#include "engine_test_support.hpp"
#include "equilibrium_check.hpp"

namespace {

using namespace engine;

constexpr double kAtm = 101325.0;
constexpr std::size_t kListed = 5;

struct Tally {
    int checked = 0;
    std::vector<std::string> failures;
};

class Checker {
public:
    explicit Checker(const PropertyPackage& pkg)
        : eq_(*pkg.model), model_(testing::evaluator(*pkg.model)), liquids_(pkg.model), lle_(*liquids_) {}

    void flash(double t, double p, const std::vector<double>& z, Tally& tally) {
        ++tally.checked;
        FlashResult r, liquidsOnly;
        eq_.flash(t, p, z, r);
        lle_.solve(t, p, z, liquidsOnly, false);
        const std::string why = testing::checkFlash(*model_, t, p, z, r, {&liquidsOnly});
        if (why.empty()) return;
        char head[200];
        std::snprintf(head, sizeof head, "flash at %.17g C, %.17g kPa, z0 %.17g: ", celsiusFromKelvin(t), p / 1000, z[0]);
        tally.failures.push_back(head + why);
    }

    Equilibrium& equilibrium() { return eq_; }
    testing::TestModel& model() { return *model_; }

private:
    Equilibrium eq_;
    std::unique_ptr<testing::TestModel> model_;
    std::shared_ptr<const ThermoModel> liquids_;
    TpFlash lle_;
};

void report(const char* what, const Tally& t, double seconds, int& failures) {
    std::printf("%-58s %7d checked %5zu failed %8.2f s\n", what, t.checked, t.failures.size(), seconds);
    for (std::size_t k = 0; k < std::min(kListed, t.failures.size()); ++k) std::printf("    %s\n", t.failures[k].c_str());
    failures += static_cast<int>(t.failures.size());
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Binary {
    const char* package;
    const char* a;
    const char* b;
    double p;
};

// Flashes across the two-phase region (and 15 K below it, 3 K above it), at the feed's
// own bubble and dew lines +-1e-6 K, and the saturation sweep warm and cold.
void binary(const Binary& c, int steps, int& failures) {
    const auto start = std::chrono::steady_clock::now();
    const auto pkg = testing::package(c.package, {c.a, c.b});
    Checker checker(pkg);
    Tally flashes, saturations;
    std::vector<double> xs;
    for (int k = 0; k <= steps; ++k) xs.push_back(0.5 - 0.5 * std::cos(3.141592653589793 * k / steps));
    xs.front() = 1e-4;
    xs.back() = 1.0 - 1e-4;
    double tLow = 1e300, tHigh = 0.0;
    SaturationPoint warm, cold;
    for (double x : xs) {
        const std::vector<double> z{x, 1.0 - x};
        for (bool bubble : {true, false}) {
            Equilibrium fresh(*pkg.model);
            if (bubble) {
                checker.equilibrium().bubble(SolvedFor::Temperature, c.p, z, warm);
                fresh.bubble(SolvedFor::Temperature, c.p, z, cold);
            } else {
                checker.equilibrium().dew(SolvedFor::Temperature, c.p, z, warm);
                fresh.dew(SolvedFor::Temperature, c.p, z, cold);
            }
            ++saturations.checked;
            const std::string why = testing::checkSaturation(checker.model(), z, warm);
            char head[120];
            std::snprintf(head, sizeof head, "%s at x %.6g: ", bubble ? "bubble" : "dew", x);
            if (!why.empty()) saturations.failures.push_back(head + why);
            else if (!cold.ok() || std::fabs(cold.t - warm.t) > 1e-7)
                saturations.failures.push_back(std::string(head) + "the cold start differs");
            if (!warm.ok()) continue;
            tLow = std::min(tLow, warm.t);
            tHigh = std::max(tHigh, warm.t);
            for (double dt : {-1e-6, 1e-6}) checker.flash(warm.t + dt, c.p, z, flashes);
        }
    }
    const double from = tLow - 15.0, to = tHigh + 3.0;
    for (int k = 0; k <= steps; ++k)
        for (double x : xs) checker.flash(from + (to - from) * k / steps, c.p, {x, 1.0 - x}, flashes);
    char what[160];
    std::snprintf(what, sizeof what, "%s %s - %s at %.6g kPa: flashes", c.package, c.a, c.b, c.p / 1000);
    report(what, flashes, seconds(start), failures);
    std::snprintf(what, sizeof what, "%s %s - %s at %.6g kPa: saturations", c.package, c.a, c.b, c.p / 1000);
    report(what, saturations, 0.0, failures);
}

struct Ternary {
    const char* package;
    std::vector<std::string> components;
    std::vector<double> celsius;
};

void ternary(const Ternary& c, int steps, int& failures) {
    const auto start = std::chrono::steady_clock::now();
    const auto pkg = testing::package(c.package, c.components);
    Checker checker(pkg);
    Tally tally;
    for (double celsius : c.celsius)
        for (int i = 0; i <= steps; ++i)
            for (int j = 0; i + j <= steps; ++j)
                checker.flash(kelvinFromCelsius(celsius), kAtm,
                              {double(i) / steps, double(j) / steps, double(steps - i - j) / steps}, tally);
    char what[160];
    std::snprintf(what, sizeof what, "%s %s - %s - %s", c.package, c.components[0].c_str(), c.components[1].c_str(),
                  c.components[2].c_str());
    report(what, tally, seconds(start), failures);
}

void multicomponent(const char* package, const std::vector<std::string>& components, int feeds, int& failures) {
    const auto start = std::chrono::steady_clock::now();
    const auto pkg = testing::package(package, components);
    Checker checker(pkg);
    Tally tally;
    const std::size_t n = components.size();
    SaturationPoint s;
    for (int f = 0; f < feeds; ++f) {
        std::vector<double> z(n);
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            sum += z[i] = 1.0 + double((i * 7 + f * 3) % 5) + (i == std::size_t(f) % n ? 6.0 : 0.0) + 0.1 * f;
        for (double& v : z) v /= sum;
        for (bool bubble : {true, false}) {
            if (bubble) checker.equilibrium().bubble(SolvedFor::Temperature, kAtm, z, s);
            else checker.equilibrium().dew(SolvedFor::Temperature, kAtm, z, s);
            if (!s.ok()) continue;
            const double inward = bubble ? 1.0 : -1.0;
            for (double dt : {-0.5, -1e-6, 1e-6, 1e-3, 0.01, 0.03, 0.1, 0.3, 0.5, 1.0, 2.0, 5.0})
                checker.flash(s.t + inward * dt, kAtm, z, tally);
        }
    }
    char what[160];
    std::snprintf(what, sizeof what, "%s, %zu components, feeds near their bubble and dew lines", package, n);
    report(what, tally, seconds(start), failures);
}

}  // namespace

int main(int argc, char** argv) {
    int steps = 60;
    for (int a = 1; a + 1 < argc; ++a)
        if (std::strcmp(argv[a], "--steps") == 0) steps = std::max(4, std::atoi(argv[a + 1]));
    int failures = 0;
    const Binary binaries[] = {
        {"Ideal", "Benzene", "Toluene", kAtm},
        {"NRTL", "Acetone", "Chloroform", kAtm},
        {"NRTL", "Ethanol", "Water", kAtm},
        {"NRTL", "Water", "1-Butanol", kAtm},
        {"NRTL", "Diethyl Ether", "Water", kAtm},
        {"NRTL", "Water", "Toluene", kAtm},
        {"NRTL-LLE", "Water", "Benzene", kAtm},
        {"NRTL-LLE", "Water", "1-Butanol", kAtm},
        {"UNIQUAC", "Diethyl Ether", "Water", kAtm},
        {"UNIQUAC", "Water", "1-Propanol", kAtm},
        {"UNIFAC (Dortmund)", "Water", "Benzene", kAtm},
        {"Peng-Robinson", "Benzene", "Toluene", kAtm},
        {"Peng-Robinson", "Water", "Toluene", kAtm},
        {"Peng-Robinson", "Water", "n-Hexane", kAtm},
        {"Peng-Robinson", "Water", "Benzene", kAtm},
        {"SRK", "Water", "Toluene", kAtm},
        {"SRK", "Water", "n-Hexane", kAtm},
        {"SRK", "Propane", "n-Butane", 1e6},
    };
    for (const auto& b : binaries) binary(b, steps, failures);
    // Every pair of the main job's default package, and methanol and ethanol with the
    // n-alkanes (whose fitted sets have pairs of liquids of equal fugacities besides the split).
    const char* defaults[] = {"Water",         "Ethanol",   "Methanol", "Acetone",
                              "Ethyl Acetate", "1-Butanol", "Benzene",  "Toluene"};
    for (std::size_t i = 0; i < std::size(defaults); ++i)
        for (std::size_t j = i + 1; j < std::size(defaults); ++j)
            binary({"NRTL", defaults[i], defaults[j], kAtm}, steps, failures);
    for (const char* alcohol : {"Methanol", "Ethanol"})
        for (const char* alkane : {"n-Pentane", "n-Hexane", "n-Heptane", "n-Octane"})
            binary({"NRTL", alcohol, alkane, kAtm}, steps, failures);
    const Ternary ternaries[] = {
        {"NRTL-LLE", {"Water", "Ethanol", "Benzene"}, {25.0, 45.0, 65.0}},
        {"NRTL-LLE", {"Water", "Ethanol", "Ethyl Acetate"}, {25.0, 50.0, 70.0}},
        {"Peng-Robinson", {"Benzene", "Toluene", "p-Xylene"}, {100.0, 110.0, 120.0}},
        {"NRTL", {"Acetone", "Methanol", "Water"}, {60.0, 65.0, 70.0}},
    };
    for (const auto& t : ternaries) ternary(t, steps / 2, failures);
    multicomponent("NRTL",
                   {"Water", "Ethanol", "Methanol", "Acetone", "Ethyl Acetate", "1-Butanol", "Benzene", "Toluene"},
                   40, failures);
    multicomponent("UNIQUAC", {"Water", "Ethanol", "Methanol", "Acetone", "1-Propanol", "2-Propanol"}, 40, failures);
    multicomponent("Peng-Robinson", {"Methane", "Ethane", "Propane", "n-Butane", "n-Pentane", "n-Hexane"}, 40, failures);
    std::printf("%d failures\n", failures);
    return failures == 0 ? 0 : 1;
}
