#pragma once
// Where a package is used outside the range of its data: an activity-model package
// (liquid fugacity from the pure vapour pressure) at a temperature above a component's
// critical temperature, or outside the range of its vapour-pressure correlation; in both
// cases the vapour pressure is an extrapolation and the results are the model's guess.
// Texts a host prints once per diagram.
#include <string>
#include <vector>

#include "engine/property_package.hpp"

namespace engine {

// The warnings for the package's components used between tLow and tHigh (K; equal for a
// single temperature): at most one per component and side, naming the extreme
// temperature in degrees Celsius, e.g. "Acetone: at 250.0 C, above its critical
// temperature (235.0 C); its vapour pressure is extrapolated". `components` lists the
// package positions to consider (a diagram's components; empty for all of them).
// Equations of state need no vapour-pressure correlation: none for them.
std::vector<std::string> rangeWarnings(const PropertyPackage& package, double tLow, double tHigh,
                                       const std::vector<int>& components = {});

// How far above the highest critical pressure of a mixture's components an equation of
// state is still used in earnest: mixture critical pressures reach several times their
// components' (methane - n-decane about eight times methane's), so only a pressure beyond
// this many times every component's is taken for a slip of units.
inline constexpr double kEquationOfStateCriticalPressureFactor = 10.0;

// A warning when `pressure` (Pa) lies above the critical pressure of every one of
// `components` (package positions; empty for all): for an activity-model package no
// component has a vapour pressure there; for an equation of state, when it is more than
// kEquationOfStateCriticalPressureFactor times the highest. The text names the pressure in
// kPa and bar and the highest critical pressure, and reminds that pressures are in kPa
// (pascals typed into a kPa field are a thousand times too high), e.g. "101325 kPa
// (1013.25 bar) is above the critical pressure of every component (the highest: Water,
// 22064 kPa); pressures are in kPa". None for a pressure that is not finite or positive.
std::vector<std::string> pressureWarnings(const PropertyPackage& package, double pressure,
                                          const std::vector<int>& components = {});

// For an equation of state, a warning when `temperature` (K) lies above the critical
// temperature of every one of `components` (package positions; empty for all), where a
// mixture of them has no two phases: "200.0 C is above the critical temperature of every
// component (the highest: n-Butane, 152.0 C)". Activity models name each component above
// its critical temperature instead (rangeWarnings). None for a temperature that is not
// finite or positive.
std::vector<std::string> temperatureWarnings(const PropertyPackage& package, double temperature,
                                             const std::vector<int>& components = {});

}  // namespace engine
