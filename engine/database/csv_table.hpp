#pragma once
// A comma-separated table with a header row: RFC 4180 quoting (fields in double quotes
// may hold commas, line breaks and doubled quotes). The whole text is read at once and
// cells are views into it, so a table of a few thousand rows loads in well under a
// millisecond. Every error names the origin (the file), the line and the fault.
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A data file that cannot be read or is malformed. The message reads
// "<file>, line <n>: <fault>" (or "<file>: <fault>" for a fault of the whole file).
class DataFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CsvTable {
public:
    // Throws DataFileError naming `origin` when the text is malformed.
    static CsvTable parse(std::string text, const std::string& origin);
    // Throws DataFileError when the file cannot be read (missing, a folder, unreadable).
    static CsvTable load(const std::string& path);

    std::size_t rows() const { return rows_.size(); }
    const std::string& origin() const { return origin_; }
    // The line of the file on which a row starts (the header is line 1).
    std::size_t line(std::size_t row) const { return rows_.at(row).line; }

    bool hasColumn(std::string_view name) const { return findColumn(name).has_value(); }
    std::optional<std::size_t> findColumn(std::string_view name) const;
    // The column's position; a missing column throws DataFileError.
    std::size_t column(std::string_view name) const;
    // Throws DataFileError listing every one of `names` the header lacks.
    void requireColumns(const std::vector<std::string_view>& names) const;

    // The cell's text ("" for a blank cell).
    std::string_view text(std::size_t row, std::size_t column) const {
        if (row >= rows_.size() || column >= header_.size()) noCell(row, column);
        return cells_[rows_[row].first + column];
    }
    bool blank(std::size_t row, std::size_t column) const { return text(row, column).empty(); }
    // The cell as a finite number; a blank cell is `fallback`, anything else that is not
    // a finite number throws DataFileError.
    double number(std::size_t row, std::size_t column, double fallback) const;
    // The cell as a finite number that must be present.
    double number(std::size_t row, std::size_t column) const;

    // The same by column name.
    std::string_view text(std::size_t row, std::string_view column) const { return text(row, this->column(column)); }
    bool blank(std::size_t row, std::string_view column) const { return blank(row, this->column(column)); }
    double number(std::size_t row, std::string_view column, double fallback) const {
        return number(row, this->column(column), fallback);
    }
    double number(std::size_t row, std::string_view column) const { return number(row, this->column(column)); }

    // "<origin>, line <n>: <fault>" for the row, as the errors of this table read.
    std::string where(std::size_t row) const;
    [[noreturn]] void fail(std::size_t row, const std::string& fault) const;

private:
    [[noreturn]] void noCell(std::size_t row, std::size_t column) const;  // throws std::out_of_range
    struct Row {
        std::size_t line = 0;
        std::size_t first = 0;  // index of the row's first cell in cells_
    };
    // The file's text and the fields whose doubled quotes were undone, which the views
    // below point into; held apart so that moving the table keeps them in place.
    struct Storage {
        std::string text;
        std::deque<std::string> unquoted;
    };
    std::string origin_;
    std::unique_ptr<Storage> storage_;
    std::vector<std::string_view> header_;
    std::vector<std::string_view> cells_;  // rows() x header_.size()
    std::vector<Row> rows_;
};

}  // namespace engine
