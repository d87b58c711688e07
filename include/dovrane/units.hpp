#pragma once
// Units of the public library.
//
// The rule: every temperature and pressure a package takes or returns is in the package's
// units, chosen once when it is created (PackageOptions::units) and kept by every result
// made with it. The default is the tools' own, degrees Celsius and kPa; Units::SI is
// kelvin and pascal. Amounts are always mole fractions. Package::withUnits() gives the same
// package in the other units without building it again.
#include "dovrane/export.hpp"

namespace dovrane {

enum class Units {
    CelsiusKilopascal,  // degrees C, kPa (the command-line tool's and the web view's units)
    SI,                 // K, Pa
};

// "C" or "K"; "kPa" or "Pa".
DOVRANE_API const char* temperatureUnit(Units units);
DOVRANE_API const char* pressureUnit(Units units);

// The fixed condition of a saturation sweep or an analysis: a pressure (temperatures are
// solved for) or a temperature (pressures are solved for), in the package's units.
struct Condition {
    enum class Fixed { Pressure, Temperature };
    Fixed fixed = Fixed::Pressure;
    double value = 0;

    static Condition pressure(double p) { return {Fixed::Pressure, p}; }
    static Condition temperature(double t) { return {Fixed::Temperature, t}; }
};

}  // namespace dovrane
