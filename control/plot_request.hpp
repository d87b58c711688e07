#pragma once
// What AuxiliarClass::shouldIPlot is asked to do. The plot requests equal the tab page
// of the plot (0 binary, 1 ternary); any other value only runs the calculation and
// clears the per-property tables.
#include <cstdint>

namespace dovrane::plotrequest {

inline constexpr std::int32_t kBinaryPlot = 0;
inline constexpr std::int32_t kTernaryPlot = 1;
inline constexpr std::int32_t kTable = 2;  // fill the data-table view and open it

}  // namespace dovrane::plotrequest
