// Ternary liquid-liquid tie lines from TP flashes over a triangular grid of feeds.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "api/package_impl.hpp"
#include "dovrane/diagrams.hpp"

namespace dovrane {

namespace {

constexpr int kMinDivisions = 2;
constexpr int kMaxDivisions = 1000;
// Two feeds on one tie line give it twice; their liquids agree to the flash's precision.
constexpr double kSameTieLine = 1e-9;

bool sameTieLine(const TieLine& a, const TieLine& b) {
    for (std::size_t k = 0; k < a.liquid1.size(); ++k)
        if (std::abs(a.liquid1[k] - b.liquid1[k]) > kSameTieLine || std::abs(a.liquid2[k] - b.liquid2[k]) > kSameTieLine)
            return false;
    return true;
}

}  // namespace

TieLineSet tieLines(const Package& package, double temperature, double pressure, int divisions,
                    std::optional<TernaryComponents> requested) {
    const Package::Impl& impl = package.impl();
    const Units units = package.units();
    const double t = api::checkedKelvin(units, temperature, "tieLines");
    const double p = api::checkedPascal(units, pressure, "tieLines");
    if (divisions < kMinDivisions || divisions > kMaxDivisions)
        throw InputError(fmt::format("tieLines: {} divisions; the grid takes {} to {}", divisions, kMinDivisions,
                                     kMaxDivisions));
    const TernaryComponents c = api::ternaryComponents(impl, requested, "tieLines");
    const int positions[3] = {c.a, c.b, c.c};

    TieLineSet set;
    set.temperature = temperature;
    set.pressure = pressure;
    engine::Equilibrium equilibrium(*impl.package.model);
    engine::FlashResult flash;
    std::vector<double> z(impl.names.size(), 0.0);
    for (int i = 1; i < divisions; ++i) {
        for (int j = 1; i + j < divisions; ++j) {
            const int k = divisions - i - j;
            const double share[3] = {static_cast<double>(i) / divisions, static_cast<double>(j) / divisions,
                                     static_cast<double>(k) / divisions};
            for (int m = 0; m < 3; ++m) z[positions[m]] = share[m];
            ++set.feeds;
            equilibrium.flash(t, p, z, flash);
            if (flash.status != engine::Status::Ok) {
                ++set.failedFlashes;
                continue;
            }
            int liquids = 0;
            bool vapour = false;
            for (const auto& ph : flash.phases) {
                if (ph.kind == engine::PhaseKind::Vapour) vapour = true;
                else ++liquids;
            }
            if (liquids != 2) continue;
            if (vapour) {
                ++set.threePhaseFeeds;
                continue;
            }
            TieLine line;
            for (int m = 0; m < 3; ++m) {
                line.feed.push_back(share[m]);
                line.liquid1.push_back(flash.phases[0].x[positions[m]]);
                line.liquid2.push_back(flash.phases[1].x[positions[m]]);
            }
            const bool known = std::any_of(set.tieLines.begin(), set.tieLines.end(),
                                           [&](const TieLine& l) { return sameTieLine(l, line); });
            if (!known) set.tieLines.push_back(std::move(line));
        }
    }
    if (set.tieLines.empty()) {
        if (set.failedFlashes == set.feeds) {
            set.status = Status::NotConverged;
            set.reason = fmt::format("tieLines: none of the {} flashes of the grid converged", set.feeds);
        } else {
            set.reason = fmt::format("no feed of the grid splits into two liquids at {} {} and {} {}", temperature,
                                     temperatureUnit(units), pressure, pressureUnit(units));
        }
    }
    return set;
}

}  // namespace dovrane
