// Rendering a 51-point, two-series T-x-y diagram (the extension's binary plot, with the
// host's caption and units) to each format, whole: layout, drawing and encoding; and the
// traced ternary diagram in its equilateral form.
#include <benchmark/benchmark.h>

#include "render/renderer.hpp"
#include "sample_scenes.hpp"

namespace {

constexpr int kPoints = 51;
constexpr double kPrintDpi = 300.0;

void svgOfTxy(benchmark::State& state) {
    const render::Scene scene = render::samples::txyPresented();
    for (auto _ : state) {
        std::string svg = render::toSvg(scene);
        benchmark::DoNotOptimize(svg.data());
    }
}
BENCHMARK(svgOfTxy)->Unit(benchmark::kMillisecond);

void pngOfTxy(benchmark::State& state) {
    const render::Scene scene = render::samples::txyPresented();
    for (auto _ : state) {
        std::vector<unsigned char> png = render::toPng(scene);
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(pngOfTxy)->Unit(benchmark::kMillisecond);

void pngOfTxyForPrint(benchmark::State& state) {
    const render::Scene scene = render::samples::txyPresented();
    for (auto _ : state) {
        std::vector<unsigned char> png = render::toPng(scene, {{800, 600}, kPrintDpi});
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(pngOfTxyForPrint)->Unit(benchmark::kMillisecond);

void pdfOfTxy(benchmark::State& state) {
    const render::Scene scene = render::samples::txyPresented();
    for (auto _ : state) {
        std::string pdf = render::toPdf(scene);
        benchmark::DoNotOptimize(pdf.data());
    }
}
BENCHMARK(pdfOfTxy)->Unit(benchmark::kMillisecond);

void pngOfEquilateralTernary(benchmark::State& state) {
    const render::Scene scene = render::samples::ternaryNamed(render::TernaryForm::Equilateral);
    for (auto _ : state) {
        std::vector<unsigned char> png = render::toPng(scene);
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(pngOfEquilateralTernary)->Unit(benchmark::kMillisecond);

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
