#pragma once
// The public calls that run the analyses (analysis/): the analyses' engine door over the
// package's components and parameter files, and their results in the package's units.
#include <functional>
#include <string>
#include <vector>

#include "analysis/azeotropes.hpp"
#include "analysis/condition.hpp"
#include "analysis/engine_calls.hpp"
#include "api/package_impl.hpp"
#include "dovrane/diagrams.hpp"

namespace dovrane::api {

// The analysis condition in SI, checked as every public condition is.
analysis::Condition analysisCondition(Units units, const Condition& condition, const char* what);

// Runs `analyse` on the analyses' calls over the package's components at `positions`.
// Returns false with `reason` set when the analysis cannot be made on valid input
// (analysis::Failure); a parameter file that has become unreadable is a PackageError, a
// request the analysis refuses an InputError.
bool runAnalysis(const Package::Impl& impl, const std::vector<int>& positions, const char* what,
                 const std::function<void(analysis::EquilibriumCalls&)>& analyse, std::string& reason);

Azeotrope publicAzeotrope(const analysis::Azeotrope& a, int components, Units units);
std::vector<double> over(const analysis::Fractions& f, int components);

}  // namespace dovrane::api
