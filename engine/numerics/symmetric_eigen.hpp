#pragma once
// Small symmetric matrices on caller-owned buffers: whether one is positive definite, and
// its smallest eigenvalue with its eigenvector. Nothing here allocates.

namespace engine::numerics {

// Whether a + shift I is positive definite (a n x n row-major, symmetric, only read), by
// a Cholesky factorisation into `work` (n * n doubles).
bool positiveDefinite(const double* a, double shift, double* work, int n);

// The smallest eigenvalue of the symmetric matrix a (n x n row-major, overwritten) by
// cyclic Jacobi rotations, with its unit eigenvector in `vector` (n doubles). `work`
// holds n * n + n doubles.
double smallestEigenpair(double* a, double* vector, double* work, int n);

}  // namespace engine::numerics
