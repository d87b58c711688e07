#include "engine/database/csv_table.hpp"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <stdexcept>

namespace engine {

namespace {
// Splits the whole text into records; a quoted field may span lines.
std::vector<std::vector<std::string>> records(std::istream& in, const std::string& origin) {
    std::vector<std::vector<std::string>> out;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false, fieldStarted = false;
    char c = 0;
    auto endField = [&] {
        record.push_back(field);
        field.clear();
        fieldStarted = false;
    };
    auto endRecord = [&] {
        endField();
        const bool empty = record.size() == 1 && record[0].empty();
        if (!empty) out.push_back(std::move(record));
        record.clear();
    };
    while (in.get(c)) {
        if (quoted) {
            if (c == '"') {
                if (in.peek() == '"') {
                    in.get(c);
                    field.push_back('"');
                } else {
                    quoted = false;
                }
            } else {
                field.push_back(c);
            }
            continue;
        }
        if (c == '"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\n') {
            endRecord();
        } else if (c != '\r') {
            field.push_back(c);
            fieldStarted = true;
        }
    }
    if (quoted) throw std::runtime_error(fmt::format("{}: a quoted field is not closed", origin));
    if (!field.empty() || !record.empty()) endRecord();
    return out;
}
}  // namespace

CsvTable CsvTable::parse(std::istream& in, const std::string& origin) {
    CsvTable t;
    t.origin_ = origin;
    auto all = records(in, origin);
    if (all.empty()) throw std::runtime_error(fmt::format("{}: the file has no header row", origin));
    t.header_ = std::move(all.front());
    for (std::size_t r = 1; r < all.size(); ++r) {
        if (all[r].size() > t.header_.size())
            throw std::runtime_error(fmt::format("{}: row {} has {} fields, the header {}", origin, r + 1,
                                                 all[r].size(), t.header_.size()));
        all[r].resize(t.header_.size());
        t.rows_.push_back(std::move(all[r]));
    }
    return t;
}

CsvTable CsvTable::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(fmt::format("cannot open the data file {}", path));
    return parse(in, path);
}

bool CsvTable::hasColumn(const std::string& name) const {
    for (const auto& h : header_)
        if (h == name) return true;
    return false;
}

std::size_t CsvTable::columnIndex(const std::string& name) const {
    for (std::size_t i = 0; i < header_.size(); ++i)
        if (header_[i] == name) return i;
    throw std::runtime_error(fmt::format("{}: the column \"{}\" is missing", origin_, name));
}

const std::string& CsvTable::text(std::size_t row, const std::string& column) const {
    return rows_.at(row)[columnIndex(column)];
}

double CsvTable::number(std::size_t row, const std::string& column, double fallback) const {
    const std::string& s = text(row, column);
    if (s.empty()) return fallback;
    double v = 0;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    while (first < last && *first == ' ') ++first;
    if (first < last && *first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last)
        throw std::runtime_error(
            fmt::format("{}: row {}, column \"{}\": \"{}\" is not a number", origin_, row + 2, column, s));
    return v;
}

double CsvTable::number(std::size_t row, const std::string& column) const {
    if (blank(row, column))
        throw std::runtime_error(fmt::format("{}: row {}, column \"{}\" is empty", origin_, row + 2, column));
    return number(row, column, 0.0);
}

}  // namespace engine
