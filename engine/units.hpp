#pragma once
// Physical constants and the unit conversions of the engine's boundary. Everything inside
// the engine is SI: kelvin, pascal, mol, m3.

namespace engine {

inline constexpr double kGasConstant = 8.314462618;  // J/(mol K)
inline constexpr double kZeroCelsius = 273.15;         // K
inline constexpr double kPascalPerKilopascal = 1000.0;

inline constexpr double kelvinFromCelsius(double c) { return c + kZeroCelsius; }
inline constexpr double celsiusFromKelvin(double k) { return k - kZeroCelsius; }
inline constexpr double pascalFromKilopascal(double kPa) { return kPa * kPascalPerKilopascal; }
inline constexpr double kilopascalFromPascal(double pa) { return pa / kPascalPerKilopascal; }

}  // namespace engine
