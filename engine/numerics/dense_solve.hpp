#pragma once
// Small dense linear systems on caller-owned buffers, for Newton steps of a few dozen
// unknowns at most. Nothing here allocates: the solvers size their buffers once.

namespace engine::numerics {

// Solves A x = b in place by LU with partial pivoting. A is n x n row-major and is
// overwritten; b receives x. False when A is singular to working precision or the
// solution is not finite.
bool solveLinear(double* a, double* b, int n);

// A descent direction x for a minimisation with gradient g and symmetric Hessian h
// (n x n row-major, only read): solves (S h S + mu I)(S^-1 x) = -S g with S the diagonal
// scaling that makes the diagonal of h one, and the smallest shift mu >= 0 of a short
// geometric sequence that makes the scaled matrix positive definite. `work` holds
// n * n + n doubles. False only when no shift works (a non-finite h).
bool solveDescent(const double* h, const double* g, double* x, double* work, int n);

}  // namespace engine::numerics
