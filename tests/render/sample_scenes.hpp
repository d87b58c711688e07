#pragma once
// Scenes shaped like the diagrams the extension builds, with made-up but plausible numbers.
#include "render/scene.hpp"

namespace render::samples {

inline constexpr std::uint32_t kSilver = 12632256;  // red, green and blue 192

// A T-x-y diagram: "Bubble Curve" (id 1, "Blue", line only) under "Dew Curve" (id 2,
// "Red", symbol 101, line style 0), both over x from 0 to 1 in points - 1 steps, in °C.
Scene txy(int points = 51);
// An x-y diagram: "XY Curve" and the "Reference Line, (slope=1)" through the same x.
Scene xy(int points = 51);
// A ternary diagram: phase envelope and tie lines of two traced branches, each ended by a
// separator point (-32767), and the hypotenuse without legend entry.
Scene ternary();
// What the plot reset leaves: three hidden sets at (0, 0), nothing else visible.
Scene reset();

// What a host adds around the extension's picture: the T-x-y with a caption and units.
Scene txyPresented();
// A P-x-y at pressures of tens of thousands of kPa (ticks with grouped digits).
Scene pxyHighPressure();
// The ternary diagram with its three components named, in either form.
Scene ternaryNamed(TernaryForm form);

// A map in the named triangle with what a host adds for its own analyses: a shaded region
// (a "Green" series filled at a quarter's opacity, outlined dashed), a bold "Red" boundary
// (6 px), "Blue" curves, and black square markers on the three corners and on two sides.
Scene emphasised(TernaryForm form);

inline constexpr const char* kTernaryComponents[3] = {"Water", "Toluene", "Acetone"};

}  // namespace render::samples
