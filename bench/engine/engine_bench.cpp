// Google Benchmark programs of the engine. Run from the build's bin folder (or with
// DOVRANE_DATA_DIR set) so the component database is found.
#include <benchmark/benchmark.h>

#include <vector>

#include "com/array.hpp"
#include "com/variant.hpp"
#include "engine/database/component_database.hpp"
#include "engine/property_package.hpp"
#include "engine/solvers/equilibrium.hpp"
#include "runtime/empty_value.hpp"
#include "standalone/fluid/fluid_package.hpp"

namespace {

using namespace engine;

constexpr double kAtm = 101325.0;
constexpr int kSweepPoints = 51;

PropertyPackage package(const std::string& name, const std::vector<std::string>& components) {
    return makePackage(*ComponentDatabase::shared(), name, components);
}

std::vector<std::vector<double>> binarySweep() {
    std::vector<std::vector<double>> out;
    for (int k = 0; k < kSweepPoints; ++k) {
        const double x = double(k) / (kSweepPoints - 1);
        out.push_back({x, 1.0 - x});
    }
    return out;
}

// One bubble point per iteration, cycling through the 51 compositions of a sweep (so
// each starts warm from its neighbour, as in a diagram).
void bubblePoints(benchmark::State& state, const char* pkgName, const char* a, const char* b) {
    const auto pkg = package(pkgName, {a, b});
    Equilibrium eq(*pkg.model);
    const auto zs = binarySweep();
    SaturationPoint s;
    std::size_t k = 0;
    for (auto _ : state) {
        eq.bubble(SolvedFor::Temperature, kAtm, zs[k], s);
        benchmark::DoNotOptimize(s.t);
        k = (k + 1) % zs.size();
    }
}

// A whole T-x-y diagram: bubble and dew at each of 51 compositions.
void txySweep(benchmark::State& state, const char* pkgName, const char* a, const char* b) {
    const auto pkg = package(pkgName, {a, b});
    Equilibrium eq(*pkg.model);
    const auto zs = binarySweep();
    SaturationPoint bubble, dew;
    for (auto _ : state) {
        for (const auto& z : zs) {
            eq.bubble(SolvedFor::Temperature, kAtm, z, bubble);
            eq.dew(SolvedFor::Temperature, kAtm, z, dew);
            benchmark::DoNotOptimize(bubble.t + dew.t);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSweepPoints);
}

// The same diagram through the standalone host's fluid, as the extension's binary sweep
// calls it: set the composition, saturate at the pressure variable, read both
// temperatures and the vapour composition.
class PressureVariable final : public com::Object<host::RealVariable> {
public:
    rt::Bool16 HasValue() override { return rt::kTrue; }
    std::string Tag() override { return "Pbin"; }
    double GetValue() override { return 101.325; }
    void SetValue(double) override {}
    void EraseValue() override {}
    void SetEditable(rt::Bool16) override {}
};

void txyHost(benchmark::State& state, const char* pkgName, const char* a, const char* b) {
    auto pkg = standalone::FlowsheetFluidPackage::create(pkgName, {a, b});
    auto fluid = pkg->createFluid();
    const com::Variant pbin(com::Ptr<host::RealVariable>(com::makeObject<PressureVariable>()));
    std::vector<com::Variant> compositions;
    for (const auto& z : binarySweep()) compositions.emplace_back(com::Array::fromDoubles(z));
    for (auto _ : state) {
        for (const auto& z : compositions) {
            fluid->SetMolarFractions(z);
            fluid->SaturationAtPressure(pbin, 0);
            if (fluid->FlashStatus() == host::kFlashOk) {
                benchmark::DoNotOptimize(fluid->BubblePointTemperature() + fluid->DewPointTemperature());
                benchmark::DoNotOptimize(fluid->VapourPhase()->MolarFractionsValue());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kSweepPoints);
}

// The same through the main job's default package (eight components), with only the
// two of the diagram present, as the extension sweeps it.
void txyDefaultPackage(benchmark::State& state, const char* a, const char* b) {
    const standalone::PackageSpec defaults = standalone::defaultPackageSpec();
    auto pkg = standalone::FlowsheetFluidPackage::create(defaults.propertyPackage, defaults.components);
    auto fluid = pkg->createFluid();
    auto list = pkg->Components();
    const int ia = list->IndexOf(com::Variant(a)), ib = list->IndexOf(com::Variant(b));
    const com::Variant pbin(com::Ptr<host::RealVariable>(com::makeObject<PressureVariable>()));
    std::vector<com::Variant> compositions;
    for (const auto& z : binarySweep()) {
        std::vector<double> full(defaults.components.size(), 0.0);
        full[ia] = z[0];
        full[ib] = z[1];
        compositions.emplace_back(com::Array::fromDoubles(full));
    }
    for (auto _ : state) {
        for (const auto& z : compositions) {
            fluid->SetMolarFractions(z);
            fluid->SaturationAtPressure(pbin, 0);
            if (fluid->FlashStatus() == host::kFlashOk) {
                benchmark::DoNotOptimize(fluid->BubblePointTemperature() + fluid->DewPointTemperature());
                benchmark::DoNotOptimize(fluid->VapourPhase()->MolarFractionsValue());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kSweepPoints);
}

// TP flashes with stability analysis over a grid of the water-ethanol-benzene triangle
// at 25 C (mostly inside the liquid-liquid gap), one per iteration.
void ternaryFlash(benchmark::State& state, const char* pkgName, double t) {
    const auto pkg = package(pkgName, {"Water", "Ethanol", "Benzene"});
    Equilibrium eq(*pkg.model);
    std::vector<std::vector<double>> zs;
    constexpr int kSteps = 20;
    for (int i = 1; i < kSteps; ++i)
        for (int j = 1; i + j < kSteps; ++j)
            zs.push_back({double(i) / kSteps, double(j) / kSteps, double(kSteps - i - j) / kSteps});
    FlashResult r;
    std::size_t k = 0;
    for (auto _ : state) {
        eq.flash(t, kAtm, zs[k], r);
        benchmark::DoNotOptimize(r.phases.size());
        k = (k + 1) % zs.size();
    }
}

// Three-phase bubble points of water - ethanol - benzene ("NRTL-LLE", 1 atm) along a
// path through the liquid-liquid gap, as a residue curve crosses it: 51 compositions,
// one bubble point per iteration, each from a warm fluid at its neighbour.
void ternaryThreePhaseBubbles(benchmark::State& state) {
    const auto pkg = package("NRTL-LLE", {"Water", "Ethanol", "Benzene"});
    Equilibrium eq(*pkg.model);
    std::vector<std::vector<double>> zs;
    const std::vector<double> from{0.45, 0.05, 0.50}, to{0.25, 0.25, 0.50};
    for (int k = 0; k < kSweepPoints; ++k) {
        const double s = double(k) / (kSweepPoints - 1);
        zs.push_back({from[0] + s * (to[0] - from[0]), from[1] + s * (to[1] - from[1]), from[2] + s * (to[2] - from[2])});
    }
    SaturationPoint b;
    // Forwards along the path and back, so every point follows a neighbour.
    const int period = 2 * (kSweepPoints - 1);
    int step = 0;
    long threePhase = 0, calls = 0;
    for (auto _ : state) {
        const int k = step < kSweepPoints ? step : period - step;
        eq.bubble(SolvedFor::Temperature, kAtm, zs[static_cast<std::size_t>(k)], b);
        benchmark::DoNotOptimize(b.t);
        threePhase += b.threePhase;
        ++calls;
        step = (step + 1) % period;
    }
    state.counters["three-phase share"] = calls ? double(threePhase) / double(calls) : 0.0;
}

}  // namespace

BENCHMARK_CAPTURE(bubblePoints, NrtlEthanolWater, "NRTL", "Ethanol", "Water");
BENCHMARK_CAPTURE(bubblePoints, PengRobinsonBenzeneToluene, "Peng-Robinson", "Benzene", "Toluene");
BENCHMARK_CAPTURE(bubblePoints, NrtlWaterButanolThreePhase, "NRTL", "Water", "1-Butanol");
BENCHMARK_CAPTURE(txySweep, NrtlEthanolWater, "NRTL", "Ethanol", "Water")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(txySweep, PengRobinsonBenzeneToluene, "Peng-Robinson", "Benzene", "Toluene")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(txySweep, NrtlWaterButanol, "NRTL", "Water", "1-Butanol")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(txyHost, NrtlEthanolWater, "NRTL", "Ethanol", "Water")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(txyHost, PengRobinsonBenzeneToluene, "Peng-Robinson", "Benzene", "Toluene")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(txyDefaultPackage, EthanolWater, "Ethanol", "Water")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(txyDefaultPackage, WaterButanol, "Water", "1-Butanol")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ternaryFlash, NrtlLleWaterEthanolBenzene25C, "NRTL-LLE", 298.15);
BENCHMARK_CAPTURE(ternaryFlash, NrtlLleWaterEthanolBenzene65C, "NRTL-LLE", 338.0);
BENCHMARK(ternaryThreePhaseBubbles);

BENCHMARK_MAIN();
