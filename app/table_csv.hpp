#pragma once
// The extension's data table as CSV (RFC 4180, LF line ends): a header of the column labels
// ("Tdlabel1"), each followed by its unit in brackets where the host knows one
// ("Bubble Point T [°C]"), and "Encountered errors", then one line per row of
// "datatabmatrix" with that point's error text from "Errvect" last. A point without result (-32767) is an empty cell,
// so that a spreadsheet does not plot the marker as a value; its error text says why.
#include <string>
#include <vector>

#include "com/array.hpp"

namespace app {

// `table`: rows x columns of doubles (one dimension = one column); `labels`, `errors`:
// string arrays, which may be shorter or longer than the table (missing entries are empty);
// `units`: one per column (missing or empty: none).
std::string tableCsv(const com::Array& labels, const com::Array& table, const com::Array& errors,
                     const std::vector<std::string>& units = {});

// One field quoted when it holds a comma, a double quote or a line break.
std::string csvField(const std::string& text);
// The shortest text that reads back as the same double.
std::string csvNumber(double value);

}  // namespace app
