#include "engine/database/csv_table.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace engine {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kReadChunk = std::size_t{1} << 16;  // what a read of a file of unknown size grows by

// The scan of an unquoted field is the inner loop of every load: eight bytes at a time,
// looking for the first one that ends a field (a comma, a line feed, a carriage return).
constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The high bit of every byte of `w` equal to `c`, and of some bytes above the first such
// one (the borrow of the subtraction): the lowest marked byte is always exact.
constexpr std::uint64_t bytesEqual(std::uint64_t w, unsigned char c) {
    const std::uint64_t x = w ^ (kEveryByte * c);
    return (x - kEveryByte) & ~x & kHighBits;
}

// A file descriptor closed on every way out.
struct OpenFile {
    explicit OpenFile(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    const int fd;
};

// The line feeds in [from, to).
std::size_t lineFeeds(const char* from, const char* to) {
    std::size_t n = 0;
    while (from < to) {
        const void* at = std::memchr(from, '\n', static_cast<std::size_t>(to - from));
        if (!at) break;
        ++n;
        from = static_cast<const char*>(at) + 1;
    }
    return n;
}

bool endOfField(char c) { return c == ',' || c == '\n' || c == '\r'; }

// The position of the first byte from `pos` on that ends a field, or `size`.
std::size_t fieldEnd(const char* text, std::size_t pos, std::size_t size) {
    if constexpr (std::endian::native == std::endian::little) {
        while (pos + sizeof(std::uint64_t) <= size) {
            std::uint64_t w;
            std::memcpy(&w, text + pos, sizeof w);
            const std::uint64_t ends = bytesEqual(w, ',') | bytesEqual(w, '\n') | bytesEqual(w, '\r');
            if (ends != 0) return pos + static_cast<std::size_t>(std::countr_zero(ends)) / 8;
            pos += sizeof w;
        }
    }
    while (pos < size && !endOfField(text[pos])) ++pos;
    return pos;
}
}  // namespace

CsvTable CsvTable::parse(std::string text, const std::string& origin) {
    CsvTable t;
    t.origin_ = origin;
    t.storage_ = std::make_unique<Storage>();
    t.storage_->text = std::move(text);
    const std::string_view all = t.storage_->text;
    const char* data = all.data();
    const std::size_t size = all.size();
    std::size_t pos = all.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    std::size_t line = 1;
    bool haveHeader = false;

    while (pos < size) {
        const std::size_t recordLine = line;
        // The header's fields go to header_, every other record's straight to cells_.
        std::vector<std::string_view>& out = haveHeader ? t.cells_ : t.header_;
        const std::size_t first = out.size();
        // One record: fields up to the end of the line (a quoted field may span lines).
        for (;;) {
            if (pos < size && data[pos] == '"') {
                const std::size_t open = pos++;
                std::size_t start = pos;
                std::string* unescaped = nullptr;
                for (;;) {
                    const std::size_t quote = all.find('"', pos);
                    if (quote == std::string_view::npos)
                        throw DataFileError(
                            fmt::format("{}, line {}: a quoted field is not closed", origin, recordLine));
                    line += lineFeeds(data + pos, data + quote);
                    if (quote + 1 < size && data[quote + 1] == '"') {
                        // A doubled quote: the field needs its own copy without the escape.
                        if (!unescaped) unescaped = &t.storage_->unquoted.emplace_back();
                        unescaped->append(all.substr(start, quote + 1 - start));
                        pos = start = quote + 2;
                        continue;
                    }
                    if (unescaped) {
                        unescaped->append(all.substr(start, quote - start));
                        out.push_back(*unescaped);
                    } else {
                        out.push_back(all.substr(open + 1, quote - open - 1));
                    }
                    pos = quote + 1;
                    break;
                }
                if (pos < size && !endOfField(data[pos]))
                    throw DataFileError(fmt::format("{}, line {}: text after the closing quote of field {}", origin,
                                                    line, out.size() - first));
            } else {
                const std::size_t end = fieldEnd(data, pos, size);
                out.push_back(all.substr(pos, end - pos));
                pos = end;
            }
            if (pos < size && data[pos] == ',') {
                ++pos;
                continue;
            }
            // End of the record: "\n", "\r\n" or the end of the text.
            if (pos < size && data[pos] == '\r') ++pos;
            if (pos < size && data[pos] == '\n') {
                ++pos;
                ++line;
            } else if (pos < size) {
                throw DataFileError(fmt::format("{}, line {}: a carriage return inside a field", origin, line));
            }
            break;
        }
        const std::size_t fields = out.size() - first;
        if (fields == 1 && out[first].empty()) {  // a blank line
            out.resize(first);
            continue;
        }
        if (!haveHeader) {
            haveHeader = true;
            // One row per remaining line, near enough (quoted line breaks are rare).
            const std::size_t lines = lineFeeds(data + pos, data + size) + 1;
            t.rows_.reserve(lines);
            t.cells_.reserve(lines * t.header_.size());
            continue;
        }
        if (fields > t.header_.size())
            throw DataFileError(fmt::format("{}, line {}: {} fields, but the header has {}", origin, recordLine, fields,
                                            t.header_.size()));
        t.rows_.push_back({recordLine, first});
        t.cells_.resize(first + t.header_.size());  // the missing trailing fields are blank
    }
    if (!haveHeader) throw DataFileError(fmt::format("{}: the file is empty (no header row)", origin));
    return t;
}

CsvTable CsvTable::load(const std::string& path) {
    const OpenFile file(path);
    const int fd = file.fd;
    if (fd < 0) throw DataFileError(fmt::format("cannot open the data file {}: {}", path, std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw DataFileError(fmt::format("cannot read the data file {}", path));
    if (S_ISDIR(st.st_mode)) throw DataFileError(fmt::format("cannot read the data file {}: it is a folder", path));
    // A regular file is read in one go at the size it had; then on as long as there is more
    // (a file that grew meanwhile, or one that is not regular).
    std::string text(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0, '\0');
    std::size_t have = 0;
    auto readInto = [&](char* into, std::size_t room) {
        for (;;) {
            const ssize_t n = ::read(fd, into, room);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) throw DataFileError(fmt::format("cannot read the data file {}", path));
        }
    };
    while (have < text.size()) {
        const std::size_t n = readInto(text.data() + have, text.size() - have);
        if (n == 0) break;
        have += n;
    }
    text.resize(have);
    char more[kReadChunk];
    while (const std::size_t n = readInto(more, sizeof more)) text.append(more, n);
    return parse(std::move(text), path);
}

std::optional<std::size_t> CsvTable::findColumn(std::string_view name) const {
    for (std::size_t i = 0; i < header_.size(); ++i)
        if (header_[i] == name) return i;
    return std::nullopt;
}

std::size_t CsvTable::column(std::string_view name) const {
    if (auto i = findColumn(name)) return *i;
    throw DataFileError(fmt::format("{}, line 1: the column \"{}\" is missing", origin_, name));
}

void CsvTable::requireColumns(const std::vector<std::string_view>& names) const {
    std::string missing;
    int count = 0;
    for (auto name : names)
        if (!hasColumn(name)) {
            missing += fmt::format("{}\"{}\"", missing.empty() ? "" : ", ", name);
            ++count;
        }
    if (count == 1) throw DataFileError(fmt::format("{}, line 1: the column {} is missing", origin_, missing));
    if (count > 1) throw DataFileError(fmt::format("{}, line 1: the columns {} are missing", origin_, missing));
}

void CsvTable::noCell(std::size_t row, std::size_t column) const {
    throw std::out_of_range(fmt::format("{}: no cell at row {}, column {}", origin_, row, column));
}

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}
}  // namespace

double CsvTable::number(std::size_t row, std::size_t column, double fallback) const {
    std::string_view s = trimmed(text(row, column));
    if (s.empty()) return fallback;
    if (s.front() == '+') s.remove_prefix(1);
    double v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v))
        fail(row, fmt::format("column \"{}\": \"{}\" is not a number", header_[column], text(row, column)));
    return v;
}

double CsvTable::number(std::size_t row, std::size_t column) const {
    if (trimmed(text(row, column)).empty()) fail(row, fmt::format("column \"{}\" is empty", header_[column]));
    return number(row, column, 0.0);
}

std::string CsvTable::where(std::size_t row) const { return fmt::format("{}, line {}", origin_, line(row)); }

void CsvTable::fail(std::size_t row, const std::string& fault) const {
    throw DataFileError(fmt::format("{}: {}", where(row), fault));
}

}  // namespace engine
