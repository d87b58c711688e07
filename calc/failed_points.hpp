#pragma once
// The limit on failed points of a binary sweep. A saturation calculation out of range is
// data, not an error: the point is counted in nerrors and drawn as a gap. A table with
// more failed points than this is a failed diagram: the calculation sets ploterror and
// the binary plot is not drawn from it.
#include <cstdint>

namespace dovrane {

inline constexpr std::int16_t kMostFailedPoints = 40;

}  // namespace dovrane
