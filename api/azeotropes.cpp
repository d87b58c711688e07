// The public azeotrope search: the analyses' search (analysis/azeotropes.hpp), the one
// `dovrane azeotropes` runs, on the package's components and parameter files.
#include <fmt/format.h>

#include "api/analysis_calls.hpp"

namespace dovrane {

const char* kindName(AzeotropeKind kind) {
    switch (kind) {
        case AzeotropeKind::MinimumBoiling: return "minimum-boiling";
        case AzeotropeKind::MaximumBoiling: return "maximum-boiling";
        case AzeotropeKind::Saddle: return "saddle";
    }
    return "saddle";
}

AzeotropeSet azeotropes(const Package& package, const Condition& condition, std::optional<std::vector<int>> components) {
    const Package::Impl& impl = package.impl();
    const Units units = package.units();
    const analysis::Condition c = api::analysisCondition(units, condition, "azeotropes");
    std::vector<int> positions;
    if (components) {
        positions = *components;
    } else {
        for (int i = 0; i < package.size(); ++i) positions.push_back(i);
    }
    if (positions.size() != 2 && positions.size() != 3)
        throw InputError(fmt::format("azeotropes: the search takes two or three components, not {}{}",
                                     positions.size(), components ? "" : "; name the diagram's components"));
    const int n = static_cast<int>(positions.size());

    AzeotropeSet set;
    const bool made = api::runAnalysis(impl, positions, "azeotropes", [&](analysis::EquilibriumCalls& calls) {
        const analysis::AzeotropeSearch search = analysis::findAzeotropes(calls, c);
        for (const auto& a : search.azeotropes) set.azeotropes.push_back(api::publicAzeotrope(a, n, units));
        set.notes = search.notes;
    }, set.reason);
    if (!made) set.status = Status::NoSolution;
    return set;
}

}  // namespace dovrane
