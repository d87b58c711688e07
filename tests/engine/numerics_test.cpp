// The engine's small symmetric-matrix numerics against matrices with known spectra: the
// smallest eigenvalue and a unit eigenvector that satisfies A v = lambda v, and the
// positive-definiteness test on both sides of a shift.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/numerics/symmetric_eigen.hpp"

namespace engine {
namespace {

struct EigenCase {
    const char* what;
    int n;
    std::vector<double> a;  // row-major, symmetric
    double smallest;
};

TEST(SymmetricEigen, SmallestPairOfKnownSpectra) {
    const std::vector<EigenCase> cases{
        {"diagonal", 3, {3, 0, 0, 0, -2, 0, 0, 0, 5}, -2.0},
        // [[2, 1], [1, 2]]: eigenvalues 1 and 3.
        {"two by two", 2, {2, 1, 1, 2}, 1.0},
        // The second-difference matrix of order 4: 2 - 2 cos(k pi / 5).
        {"second difference", 4, {2, -1, 0, 0, -1, 2, -1, 0, 0, -1, 2, -1, 0, 0, -1, 2}, 2.0 - 2.0 * std::cos(M_PI / 5)},
        // Eigenvalues 1 - 1e-9 and -1e-9, as the stability matrix of a phase just inside
        // its spinodal has.
        {"nearly singular", 2, {0.5 - 1e-9, 0.5, 0.5, 0.5 - 1e-9}, -1e-9},
    };
    for (const EigenCase& c : cases) {
        std::vector<double> a = c.a, v(c.n), work(c.n * c.n + c.n);
        const double lambda = numerics::smallestEigenpair(a.data(), v.data(), work.data(), c.n);
        EXPECT_NEAR(lambda, c.smallest, 1e-12) << c.what;
        double norm = 0.0;
        for (double x : v) norm += x * x;
        EXPECT_NEAR(norm, 1.0, 1e-12) << c.what;
        for (int i = 0; i < c.n; ++i) {
            double av = 0.0;
            for (int j = 0; j < c.n; ++j) av += c.a[i * c.n + j] * v[j];
            EXPECT_NEAR(av, lambda * v[i], 1e-12) << c.what << ", row " << i;
        }
        // Positive definite exactly when shifted past the smallest eigenvalue.
        std::vector<double> l(c.n * c.n);
        EXPECT_TRUE(numerics::positiveDefinite(c.a.data(), -c.smallest + 1e-6, l.data(), c.n)) << c.what;
        EXPECT_FALSE(numerics::positiveDefinite(c.a.data(), -c.smallest - 1e-6, l.data(), c.n)) << c.what;
    }
}

}  // namespace
}  // namespace engine
