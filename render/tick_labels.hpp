#pragma once
// The labels of an axis' ticks. A plain fixed-point format ("%4.2f", what the extension sets)
// gives labels with as many decimals as the tick spacing needs, at most its precision
// ("0.2", "95", "28 000"); any other format is the axis' own and is applied as it is.
#include <optional>
#include <string>
#include <vector>

namespace render {

// Labels for ascending, evenly spaced ticks; nothing when the format cannot tell them apart
// (a plain format whose precision is coarser than the spacing, or neighbours that would read
// the same), so that the caller chooses a coarser spacing.
// Plain fixed-point labels share their decimals across the axis; when the largest of them
// has five or more integer digits, the integer digits of all are grouped in threes with a
// thin space (U+2009), as in "28 000".
std::optional<std::vector<std::string>> tickLabels(const std::string& format, const std::vector<double>& ticks);

}  // namespace render
