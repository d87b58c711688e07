#pragma once
// Where a ternary composition lands in a scene. A ternary scene holds, as the extension's
// ternary plot does, the first component's mole fraction as x and the second's as y (the
// third's is what is left); the renderer projects them into the equilateral triangle or
// draws them right-angled (render::Ternary). Every ternary scene of the analyses places its
// points through this one function.
#include <vector>

#include "analysis/condition.hpp"

namespace analysis::scenes {

struct PlanePoint {
    double x = 0, y = 0;
};

inline PlanePoint project(const Fractions& x) { return {x[0], x[1]}; }

// The side where the third component is absent (x + y = 1): the right-angled form's
// hypotenuse, which its axes do not draw.
inline std::vector<PlanePoint> hypotenuse() { return {project({1, 0, 0}), project({0, 1, 0})}; }

}  // namespace analysis::scenes
