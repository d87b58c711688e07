#pragma once
// The selector key of the readiness check and the information bar: 3 x tab page + plot
// kind, computed in double precision from the tab page's current value (so a
// fractional page gives a key that matches no diagram).
#include <cstdint>

namespace dovrane::diagram {

inline constexpr double kKindsPerPage = 3;

inline constexpr double kBinaryXY = 0;  // x-y diagram: pressure or temperature given
inline constexpr double kBinaryTx = 1;  // temperature-composition at fixed pressure
inline constexpr double kBinaryPx = 2;  // pressure-composition at fixed temperature
inline constexpr double kTernaryLL = 3;
inline constexpr double kTernaryVL = 4;

inline double key(double tabPage, std::int16_t plotType) { return kKindsPerPage * tabPage + plotType; }

}  // namespace dovrane::diagram
