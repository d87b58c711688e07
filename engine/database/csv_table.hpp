#pragma once
// A comma-separated table with a header row: RFC 4180 quoting (fields in double quotes
// may hold commas and doubled quotes). Cells are read by column name.
#include <istream>
#include <string>
#include <vector>

namespace engine {

class CsvTable {
public:
    // Throws std::runtime_error naming `origin` when the text is malformed.
    static CsvTable parse(std::istream& in, const std::string& origin);
    static CsvTable load(const std::string& path);

    std::size_t rows() const { return rows_.size(); }
    bool hasColumn(const std::string& name) const;
    // The cell's text; "" for a blank cell. A missing column throws std::runtime_error.
    const std::string& text(std::size_t row, const std::string& column) const;
    // The cell as a number; a blank cell is `fallback`, text that is no number throws.
    double number(std::size_t row, const std::string& column, double fallback) const;
    // The cell as a number that must be present.
    double number(std::size_t row, const std::string& column) const;
    bool blank(std::size_t row, const std::string& column) const { return text(row, column).empty(); }
    const std::string& origin() const { return origin_; }

private:
    std::size_t columnIndex(const std::string& name) const;
    std::string origin_;
    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace engine
