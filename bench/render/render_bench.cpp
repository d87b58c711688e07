// Rendering a 51-point, two-series T-x-y diagram (the extension's binary plot) to each
// format, whole: layout, drawing and encoding.
#include <benchmark/benchmark.h>

#include "render/renderer.hpp"
#include "sample_scenes.hpp"

namespace {

constexpr int kPoints = 51;

void svgOfTxy(benchmark::State& state) {
    const render::Scene scene = render::samples::txy(kPoints);
    for (auto _ : state) {
        std::string svg = render::toSvg(scene);
        benchmark::DoNotOptimize(svg.data());
    }
}
BENCHMARK(svgOfTxy)->Unit(benchmark::kMillisecond);

void pngOfTxy(benchmark::State& state) {
    const render::Scene scene = render::samples::txy(kPoints);
    for (auto _ : state) {
        std::vector<unsigned char> png = render::toPng(scene);
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(pngOfTxy)->Unit(benchmark::kMillisecond);

void layoutOfTxy(benchmark::State& state) {
    const render::Scene scene = render::samples::txy(kPoints);
    for (auto _ : state) {
        render::Layout l = render::layout(scene);
        benchmark::DoNotOptimize(l.plotArea.width);
    }
}
BENCHMARK(layoutOfTxy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
