#include "api/analysis_calls.hpp"

#include <stdexcept>

#include "analysis/errors.hpp"

namespace dovrane::api {

namespace {

AzeotropeKind publicKind(analysis::AzeotropeKind k) {
    switch (k) {
        case analysis::AzeotropeKind::MinimumBoiling: return AzeotropeKind::MinimumBoiling;
        case analysis::AzeotropeKind::MaximumBoiling: return AzeotropeKind::MaximumBoiling;
        case analysis::AzeotropeKind::Saddle: return AzeotropeKind::Saddle;
    }
    return AzeotropeKind::Saddle;
}

}  // namespace

analysis::Condition analysisCondition(Units units, const Condition& condition, const char* what) {
    return condition.fixed == Condition::Fixed::Pressure
               ? analysis::Condition::pressure(checkedPascal(units, condition.value, what))
               : analysis::Condition::temperature(checkedKelvin(units, condition.value, what));
}

bool runAnalysis(const Package::Impl& impl, const std::vector<int>& positions, const char* what,
                 const std::function<void(analysis::EquilibriumCalls&)>& analyse, std::string& reason) {
    checkPositions(impl, positions, what);
    std::vector<std::string> names;
    for (int pos : positions) names.push_back(impl.names[pos]);
    std::unique_ptr<analysis::EquilibriumCalls> calls;
    try {
        calls = std::make_unique<analysis::EquilibriumCalls>(impl.package.name, names, impl.parameterFiles);
    } catch (const std::invalid_argument& e) {
        // The package was made once from the same names: only a parameter file changed.
        throw PackageError(std::string(what) + ": " + e.what());
    }
    try {
        analyse(*calls);
        return true;
    } catch (const analysis::Failure& e) {
        reason = std::string(what) + ": " + e.what();
        return false;
    } catch (const std::invalid_argument& e) {
        throw InputError(std::string(what) + ": " + e.what());
    }
}

std::vector<double> over(const analysis::Fractions& f, int n) { return std::vector<double>(f.begin(), f.begin() + n); }

Azeotrope publicAzeotrope(const analysis::Azeotrope& a, int n, Units units) {
    Azeotrope out;
    out.x = over(a.x, n);
    out.temperature = temperatureIn(units, a.t);
    out.pressure = pressureIn(units, a.p);
    out.kind = publicKind(a.kind);
    out.heterogeneous = a.heterogeneous;
    if (a.heterogeneous) {
        out.liquid1 = over(a.liquid1, n);
        out.liquid2 = over(a.liquid2, n);
    }
    out.componentsPresent = a.componentsPresent;
    return out;
}

}  // namespace dovrane::api
