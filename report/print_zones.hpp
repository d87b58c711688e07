#pragma once
// One line of the data-table report, built item by item in print zones.
//
// Print zones are 14 columns wide and start at columns 1, 15, 29, ... (columns count
// from 1). zone() writes blanks up to the first zone start after the current column,
// so it always writes at least one blank: from column 1 or 14 to 15, from 15 to 29.
// Columns count characters: a UTF-8 sequence is one column, so names with accented
// letters keep the zones aligned.
//
// The line is built in memory and written whole, so a line whose items cannot all be
// read is never written in part.
#include <string>
#include <string_view>

namespace dovrane::report {

inline constexpr int kPrintZoneWidth = 14;

class PrintLine {
public:
    // A text item, written unchanged.
    PrintLine& text(std::string_view item);
    // Moves to the next print zone.
    PrintLine& zone();

    // The column at which the next character would be written.
    int column() const { return column_; }
    const std::string& str() const { return line_; }

private:
    std::string line_;
    int column_ = 1;
};

}  // namespace dovrane::report
