#pragma once
// The two-phase Rachford-Rice equation sum_i z_i (K_i - 1) / (1 + beta (K_i - 1)) = 0,
// solved for the phase fraction beta by safeguarded Newton inside the bounds of
// Leibovici and Neoschil (1992), which keep every phase composition positive.
#include <vector>

namespace engine::numerics {

// `lnK` and `z` are indexed by component; only the indices in `present` are used.
// `beta` holds the starting value and receives the root. If the root lies outside
// [0, 1] the result is clamped there (one phase is absent); false only if every K is on
// one side of one, or the iteration fails.
bool rachfordRice(const std::vector<double>& z, const std::vector<double>& lnK, const std::vector<int>& present,
                  double& beta);

}  // namespace engine::numerics
