#pragma once

namespace rt {

// The host's empty value: what a real variable without a value reads, the mark of a
// point without result in a data table, and the "all components" selector.
inline constexpr double kEmptyValue = -32767.0;
inline constexpr short kEmptyInt = -32767;

}  // namespace rt
