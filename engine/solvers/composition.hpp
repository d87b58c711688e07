#pragma once
// Compositions as the solvers take them: mole fractions, one per model component.
#include <vector>

namespace engine {

// Non-negative, finite, with a positive sum: something a flash can work on.
bool isMixture(const std::vector<double>& z);
// Divides by the sum; the caller has checked isMixture.
void normalise(std::vector<double>& z);

}  // namespace engine
