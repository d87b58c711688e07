#pragma once
// Phase amounts of a multiphase successive-substitution step (Michelsen 1994): for
// fixed E_ki = 1 / phi_ki (phase k, component i), the amounts beta_k >= 0 minimise the
// convex function Q(beta) = sum_k beta_k - sum_i z_i ln(sum_k beta_k E_ki); then the
// phase compositions x_ki = z_i E_ki / sum_m beta_m E_mi satisfy the material balance
// and sum to one in every phase present. Two phases make this the Rachford-Rice problem.

namespace engine::numerics {

inline constexpr int kMaxFractionPhases = 3;

// e: count x m row-major (each column may be scaled by any positive factor), z: m
// entries, beta: count entries holding a start (non-negative, not all zero) and
// receiving the minimiser. False if the iteration limit is reached or a value is not
// finite.
bool phaseFractions(const double* e, const double* z, int count, int m, double* beta);

}  // namespace engine::numerics
