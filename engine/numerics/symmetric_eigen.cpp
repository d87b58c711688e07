#include "engine/numerics/symmetric_eigen.hpp"

#include <cmath>

namespace engine::numerics {

namespace {
// Jacobi sweeps: each squares the off-diagonal norm once the rotations have settled, so a
// few reach round-off for the matrices of a stability test; off-diagonal entries below
// kNegligible times the diagonal's scale are done.
constexpr int kMaxSweeps = 50;
constexpr double kNegligible = 1e-15;
}  // namespace

bool positiveDefinite(const double* a, double shift, double* work, int n) {
    double* l = work;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = a[i * n + j] + (i == j ? shift : 0.0);
            for (int k = 0; k < j; ++k) s -= l[i * n + k] * l[j * n + k];
            if (i == j) {
                if (!(s > 0.0) || !std::isfinite(s)) return false;
                l[i * n + i] = std::sqrt(s);
            } else {
                l[i * n + j] = s / l[j * n + j];
            }
        }
    return true;
}

double smallestEigenpair(double* a, double* vector, double* work, int n) {
    double* v = work;  // eigenvectors by columns
    double* d = work + n * n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) v[i * n + j] = i == j ? 1.0 : 0.0;
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        double off = 0.0, scale = 0.0;
        for (int i = 0; i < n; ++i) {
            scale += std::fabs(a[i * n + i]);
            for (int j = i + 1; j < n; ++j) off += std::fabs(a[i * n + j]);
        }
        if (!(off > kNegligible * (scale > 0.0 ? scale : 1.0))) break;
        for (int p = 0; p < n; ++p)
            for (int q = p + 1; q < n; ++q) {
                const double apq = a[p * n + q];
                if (apq == 0.0) continue;
                // The rotation that zeroes a_pq (Golub and Van Loan, the symmetric Schur step).
                const double theta = (a[q * n + q] - a[p * n + p]) / (2.0 * apq);
                const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                for (int k = 0; k < n; ++k) {
                    const double akp = a[k * n + p], akq = a[k * n + q];
                    a[k * n + p] = c * akp - s * akq;
                    a[k * n + q] = s * akp + c * akq;
                }
                for (int k = 0; k < n; ++k) {
                    const double apk = a[p * n + k], aqk = a[q * n + k];
                    a[p * n + k] = c * apk - s * aqk;
                    a[q * n + k] = s * apk + c * aqk;
                }
                for (int k = 0; k < n; ++k) {
                    const double vkp = v[k * n + p], vkq = v[k * n + q];
                    v[k * n + p] = c * vkp - s * vkq;
                    v[k * n + q] = s * vkp + c * vkq;
                }
            }
    }
    int smallest = 0;
    for (int i = 0; i < n; ++i) {
        d[i] = a[i * n + i];
        if (d[i] < d[smallest]) smallest = i;
    }
    for (int k = 0; k < n; ++k) vector[k] = v[k * n + smallest];
    return d[smallest];
}

}  // namespace engine::numerics
