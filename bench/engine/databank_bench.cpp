// Speed of the databank and of UNIFAC: loading every data file, creating packages whose
// pairs are filled from UNIFAC, and UNIFAC bubble points. Registered into engine_bench.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/database/component_database.hpp"
#include "engine/property_package.hpp"
#include "engine/solvers/equilibrium.hpp"

namespace {

using namespace engine;

constexpr double kAtm = 101325.0;
constexpr int kSweepPoints = 51;

// The whole databank from the installed folder: 427 components, the NRTL, UNIQUAC and
// k_ij sets, the three UNIFAC variants' tables and group assignments.
void databaseLoad(benchmark::State& state) {
    const std::string folder = ComponentDatabase::defaultDataFolder();
    for (auto _ : state) {
        auto db = ComponentDatabase::load(folder + "/components.csv", folder);
        benchmark::DoNotOptimize(db->components().size());
    }
}

// A package of the given components (its pairs without a fitted set regressed from
// UNIFAC for NRTL and UNIQUAC).
void packageCreation(benchmark::State& state, const char* pkgName, std::vector<std::string> components) {
    const auto db = ComponentDatabase::shared();
    for (auto _ : state) {
        auto pkg = makePackage(*db, pkgName, components);
        benchmark::DoNotOptimize(pkg.model.get());
    }
}

// The same, and then one evaluation of the whole model: what a calculation over every
// component pays, every pair without a fitted set regressed (packages make those pairs
// when a calculation first needs them).
void packageCreationEveryPairMade(benchmark::State& state, const char* pkgName, std::vector<std::string> components) {
    const auto db = ComponentDatabase::shared();
    const std::vector<double> x(components.size(), 1.0 / static_cast<double>(components.size()));
    std::vector<double> lnPhi(components.size());
    for (auto _ : state) {
        auto pkg = makePackage(*db, pkgName, components);
        const auto ws = pkg.model->makeWorkspace();
        pkg.model->lnPhi(*ws, 350.0, kAtm, x.data(), PhaseKind::Liquid, lnPhi.data());
        benchmark::DoNotOptimize(lnPhi.data());
    }
}

// One bubble point per iteration, cycling through the 51 compositions of a sweep (each
// starts warm from its neighbour, as in a diagram).
void unifacBubblePoints(benchmark::State& state, const char* pkgName, const char* a, const char* b) {
    const auto pkg = makePackage(*ComponentDatabase::shared(), pkgName, {a, b});
    Equilibrium eq(*pkg.model);
    std::vector<std::vector<double>> zs;
    for (int k = 0; k < kSweepPoints; ++k) {
        const double x = double(k) / (kSweepPoints - 1);
        zs.push_back({x, 1.0 - x});
    }
    SaturationPoint s;
    std::size_t k = 0;
    for (auto _ : state) {
        eq.bubble(SolvedFor::Temperature, kAtm, zs[k], s);
        benchmark::DoNotOptimize(s.t);
        k = (k + 1) % zs.size();
    }
}

const std::vector<std::string> kDefaultComponents = {"Water",         "Ethanol",   "Methanol", "Acetone",
                                                     "Ethyl Acetate", "1-Butanol", "Benzene",  "Toluene"};

}  // namespace

BENCHMARK(databaseLoad)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(packageCreation, NrtlDefaultEightComponents, "NRTL", kDefaultComponents)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(packageCreationEveryPairMade, NrtlDefaultEightComponents, "NRTL", kDefaultComponents)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(packageCreation, UniquacWaterTolueneBenzene, "UNIQUAC",
                  std::vector<std::string>{"Water", "Toluene", "Benzene"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(packageCreation, UnifacDortmundEightComponents, "UNIFAC (Dortmund)", kDefaultComponents)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(unifacBubblePoints, DortmundEthanolWater, "UNIFAC (Dortmund)", "Ethanol", "Water");
BENCHMARK_CAPTURE(unifacBubblePoints, OriginalAcetoneChloroform, "UNIFAC", "Acetone", "Chloroform");
BENCHMARK_CAPTURE(unifacBubblePoints, DortmundWaterTolueneThreePhase, "UNIFAC (Dortmund)", "Water", "Toluene");
BENCHMARK_CAPTURE(unifacBubblePoints, NrtlFilledWaterTolueneThreePhase, "NRTL", "Water", "Toluene");
