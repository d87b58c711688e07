#pragma once
// The information bar's states (AuxiliarClass::msgbarflags) and the colour numbers the
// host's view shows for them. The value 1 is never used.
#include <cstdint>

namespace dovrane::infobar {

inline constexpr std::int32_t kReady = 0;    // plot complete: "OK"
inline constexpr std::int32_t kPending = 2;  // inputs changed and a calculation can run
inline constexpr std::int32_t kMissing = 3;  // input missing
inline constexpr std::int32_t kFailed = 4;   // the calculation or the plot failed

// Colour codes interpreted by the host's view.
inline constexpr double kColourReady = 46;
inline constexpr double kColourPending = 44;
inline constexpr double kColourAttention = 42;  // missing input and failure alike

}  // namespace dovrane::infobar
