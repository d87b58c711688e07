#pragma once
// Continuation along a curve: m equations F(u) = 0 in m + 1 unknowns, followed point by
// point by a tangent predictor and a Newton corrector with one unknown held at its
// predicted value, the unknown that changes fastest along the curve (Michelsen's choice
// of the specified variable, which lets the curve pass folds in any one variable), and a
// step that grows after easy corrections and is halved after failed ones. Nothing here
// knows what the unknowns mean.
#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::numerics {

class CurveSystem {
public:
    virtual ~CurveSystem() = default;
    // m; the curve lives in m + 1 unknowns.
    virtual int equations() const = 0;
    // F(u) (m entries) and its Jacobian (m x (m + 1), row-major). False where u lies
    // outside the system's domain (the predictor stepped too far).
    virtual bool evaluate(const double* u, double* f, double* jacobian) = 0;
};

struct ContinuationOptions {
    double firstStep = 0.02;  // along the unit tangent, in the unknowns' own units
    double maxStep = 0.25;
    double minStep = 1e-7;    // a step that must shrink below this ends the curve
    double growth = 1.5;      // after a correction in at most fastNewton iterations
    int fastNewton = 3;
    int maxNewton = 10;
    double tolerance = 1e-11;  // max |F_i| of a converged point
    int maxPoints = 4000;
};

class Continuation {
public:
    Continuation(CurveSystem& system, const ContinuationOptions& options = {});

    // Newton on F(u) = 0 with unknown `held` fixed at `value`, from u; true with u converged.
    // `iterations` receives the Newton iterations used.
    bool correct(std::vector<double>& u, int held, double value, int& iterations);

    // The unit tangent at a converged point u, oriented along `direction` (its sign only).
    bool tangent(const std::vector<double>& u, const std::vector<double>& direction, std::vector<double>& t);

    // Follows the curve from the converged point u in the direction `direction`: after
    // each new point, `visit(u, t)` with the point and its unit tangent; visit returns
    // false to stop there. The step may be shortened by the caller through
    // limitStep(). Returns false when the curve could not be followed further (the step
    // fell below minStep, or maxPoints were reached) before visit stopped it.
    template <class Visit>
    bool follow(std::vector<double>& u, std::vector<double> direction, Visit&& visit);

    // Caps the next step (for a caller approaching a point it wants to land near), and
    // sets it when `exact`.
    void limitStep(double h, bool exact = false) {
        limit_ = h;
        exactStep_ = exact;
    }
    int points() const { return points_; }

private:
    CurveSystem& system_;
    ContinuationOptions options_;
    int m_, n_;
    std::vector<double> f_, jac_, a_, b_, predicted_;
    double limit_ = 0.0;
    bool exactStep_ = false;
    int points_ = 0;
};

template <class Visit>
bool Continuation::follow(std::vector<double>& u, std::vector<double> direction, Visit&& visit) {
    double h = options_.firstStep;
    points_ = 0;
    std::vector<double> t(static_cast<std::size_t>(n_)), start(static_cast<std::size_t>(n_));
    if (!tangent(u, direction, t)) return false;
    while (points_ < options_.maxPoints) {
        if (limit_ > 0.0 && (h > limit_ || exactStep_)) h = limit_;
        limit_ = 0.0;
        exactStep_ = false;
        // The unknown that moves fastest is held at its predicted value.
        int held = 0;
        for (int k = 1; k < n_; ++k)
            if (std::abs(t[k]) > std::abs(t[held])) held = k;
        start = u;
        bool done = false;
        int iterations = 0;
        while (!done) {
            for (int k = 0; k < n_; ++k) predicted_[k] = start[k] + h * t[k];
            u = predicted_;
            done = correct(u, held, predicted_[held], iterations);
            if (!done) {
                h *= 0.5;
                if (h < options_.minStep) {
                    u = start;
                    return false;
                }
            }
        }
        ++points_;
        direction = t;
        if (!tangent(u, direction, t)) return false;
        if (!visit(static_cast<const std::vector<double>&>(u), static_cast<const std::vector<double>&>(t)))
            return true;
        if (iterations <= options_.fastNewton) h = std::min(h * options_.growth, options_.maxStep);
    }
    return false;
}

}  // namespace engine::numerics
