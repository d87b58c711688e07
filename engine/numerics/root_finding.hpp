#pragma once
// Bounded one-dimensional root finding. Every loop has an iteration limit and the
// result says whether it converged; nothing returns NaN.
#include <functional>

namespace engine::numerics {

struct RootResult {
    double x = 0.0;
    bool converged = false;
    int iterations = 0;
};

// Safeguarded Newton inside a bracket [lo, hi] (f(lo) and f(hi) of opposite sign):
// a Newton step that leaves the bracket or fails to shrink |f| is replaced by bisection.
// `f` returns f(x) and writes f'(x). Converged when |dx| <= xtol or |f| <= ftol.
template <class F>
RootResult newtonBracketed(F&& f, double lo, double hi, double x0, double xtol, double ftol, int maxIterations);

// Newton without a bracket, each step limited to |dx| <= maxStep; for smooth monotone
// functions where a bracket is not known. Converged as above.
template <class F>
RootResult newtonLimited(F&& f, double x0, double maxStep, double xtol, double ftol, int maxIterations);

}  // namespace engine::numerics

#include "engine/numerics/root_finding_impl.hpp"
