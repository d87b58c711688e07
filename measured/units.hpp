#pragma once
// Units of the data files (degrees Celsius, kPa) and of the computations (K, Pa): the
// engine's conversions, by the short names the measured-data code reads well with.
#include "engine/units.hpp"

namespace measured {

inline constexpr double kelvin(double celsius) { return engine::kelvinFromCelsius(celsius); }
inline constexpr double celsius(double kelvin) { return engine::celsiusFromKelvin(kelvin); }
inline constexpr double pascal(double kPa) { return engine::pascalFromKilopascal(kPa); }
inline constexpr double kiloPascal(double pa) { return engine::kilopascalFromPascal(pa); }

}  // namespace measured
