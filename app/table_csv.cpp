#include "app/table_csv.hpp"

#include <charconv>
#include <vector>

#include "runtime/empty_value.hpp"

namespace app {

namespace {

std::string entry(const com::Array& a, int i) {
    if (a.kind() != com::Array::Kind::String || a.rank() != 1 || a.empty()) return {};
    if (i < a.lbound(1) || i > a.ubound(1)) return {};
    return a.s(i);
}

}  // namespace

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string csvNumber(double value) {
    if (value == rt::kEmptyValue) return {};
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::string tableCsv(const com::Array& labels, const com::Array& table, const com::Array& errors,
                     const std::vector<std::string>& units) {
    const bool twoD = table.rank() == 2;
    const bool hasRows = !table.empty() && table.kind() == com::Array::Kind::Double;
    const int rowLo = hasRows ? table.lbound(1) : 0, rowHi = hasRows ? table.ubound(1) : -1;
    const int colLo = hasRows && twoD ? table.lbound(2) : 0, colHi = hasRows && twoD ? table.ubound(2) : 0;
    const int labelLo = labels.rank() == 1 ? labels.lbound(1) : 0;

    std::string out;
    for (int j = colLo; j <= colHi; ++j) {
        std::string header = entry(labels, labelLo + (j - colLo));
        const auto column = static_cast<std::size_t>(j - colLo);
        if (column < units.size() && !units[column].empty()) header += " [" + units[column] + "]";
        out += csvField(header) + ',';
    }
    out += "Encountered errors\n";
    const int errorLo = errors.rank() == 1 ? errors.lbound(1) : 0;
    for (int i = rowLo; i <= rowHi; ++i) {
        for (int j = colLo; j <= colHi; ++j) out += csvNumber(twoD ? table.d(i, j) : table.d(i)) + ',';
        out += csvField(entry(errors, errorLo + (i - rowLo))) + '\n';
    }
    return out;
}

}  // namespace app
