// Google Benchmark programs of the public library. Run from the build's bin folder, where
// the library finds the databank beside itself.
#include <benchmark/benchmark.h>

#include <dovrane/dovrane.hpp>

namespace {

constexpr double kAtm = 101.325;  // kPa
constexpr int kSteps = 50;        // 51 points

void txyTable(benchmark::State& state, const char* package, std::vector<std::string> components) {
    const auto p = dovrane::Package::create(package, components);
    for (auto _ : state) {
        auto table = dovrane::txy(p, kAtm, kSteps);
        benchmark::DoNotOptimize(table.bubble.data());
    }
}
BENCHMARK_CAPTURE(txyTable, nrtlEthanolWater, "NRTL", {"Ethanol", "Water"})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(txyTable, pengRobinsonBenzeneToluene, "Peng-Robinson", {"Benzene", "Toluene"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(txyTable, nrtlWaterButanolThreePhase, "NRTL", {"Water", "1-Butanol"})->Unit(benchmark::kMicrosecond);

void bubblePoint(benchmark::State& state) {
    const auto p = dovrane::Package::create("NRTL", {"Ethanol", "Water"});
    for (auto _ : state) benchmark::DoNotOptimize(p.bubblePoint(dovrane::Condition::pressure(kAtm), {0.3, 0.7}));
}
BENCHMARK(bubblePoint)->Unit(benchmark::kMicrosecond);

void tpFlash(benchmark::State& state) {
    const auto p = dovrane::Package::create("NRTL-LLE", {"Water", "Ethanol", "Benzene"});
    for (auto _ : state) benchmark::DoNotOptimize(p.flash(65.0, kAtm, {0.3, 0.15, 0.55}));
}
BENCHMARK(tpFlash)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
