#include "engine/solvers/composition.hpp"

#include <cmath>

namespace engine {

bool isMixture(const std::vector<double>& z) {
    double sum = 0.0;
    for (double v : z) {
        if (!std::isfinite(v) || v < 0.0) return false;
        sum += v;
    }
    return sum > 0.0;
}

void normalise(std::vector<double>& z) {
    double sum = 0.0;
    for (double v : z) sum += v;
    for (double& v : z) v /= sum;
}

}  // namespace engine
