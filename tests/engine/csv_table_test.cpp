// The data files' reader: every field ends exactly at its delimiter, whatever its length
// and whatever bytes it holds (the scan reads eight bytes at a time, so lengths around
// multiples of eight and bytes that differ from a delimiter only in their high bit are
// the cases to get right); faults name the file and line; files are read whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/database/csv_table.hpp"

namespace engine {
namespace {

// Bytes that are a comma, line feed or carriage return but for the high bit, UTF-8 (°),
// and a quote that is not a field's first character (kept as it is).
const std::string kFiller = "\xAC\x8A\x8D\xC2\xB0xy\"";

std::string filler(std::size_t length) {
    std::string s;
    for (std::size_t k = 0; k < length; ++k) s += kFiller[k % kFiller.size()];
    return s;
}

TEST(CsvFields, EndExactlyAtTheirDelimiterAtEveryLength) {
    for (const std::string end : {"\n", "\r\n", ""}) {
        for (std::size_t a = 0; a <= 20; ++a)
            for (std::size_t b = 0; b <= 20; b += 3) {
                const std::string first = filler(a), second = std::string("q") + filler(b);
                std::string text = "a,b\n" + first + "," + second;
                text += end.empty() ? std::string() : end + "1," + std::to_string(a) + end;
                const CsvTable t = CsvTable::parse(text, "memory");
                ASSERT_EQ(t.rows(), end.empty() ? 1u : 2u) << a << " " << b;
                EXPECT_EQ(t.text(0, 0), first) << a << " " << b;
                EXPECT_EQ(t.text(0, 1), second) << a << " " << b;
                EXPECT_EQ(t.line(0), 2u);
                if (!end.empty()) {
                    EXPECT_EQ(t.text(1, "a"), "1");
                    EXPECT_EQ(t.number(1, "b"), static_cast<double>(a));
                    EXPECT_EQ(t.line(1), 3u);
                }
            }
    }
}

struct Fault {
    std::string text, message;
};

class CsvFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(CsvFaults, NameTheLineAndTheFault) {
    try {
        CsvTable::parse(GetParam().text, "data.csv");
        FAIL() << "no error";
    } catch (const DataFileError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CsvFaults,
    ::testing::Values(Fault{"", "data.csv: the file is empty (no header row)"},
                      Fault{"\n\r\n\n", "data.csv: the file is empty (no header row)"},
                      Fault{"a,b\n1,2,3\n", "data.csv, line 2: 3 fields, but the header has 2"},
                      Fault{"a,b\n1,\"two\nlines\"\n4,5,6\n", "data.csv, line 4: 3 fields, but the header has 2"},
                      Fault{"a\n\"open\n", "data.csv, line 2: a quoted field is not closed"},
                      Fault{"a,b\n1,\"x\"y\n", "data.csv, line 2: text after the closing quote of field 2"},
                      Fault{"a,b\n1,x\ry\n", "data.csv, line 2: a carriage return inside a field"},
                      Fault{"a,b\r\n1,2\r\n3\r4\n", "data.csv, line 3: a carriage return inside a field"}));

TEST(CsvTable, PadsShortRowsAndSkipsBlankLinesAndAByteOrderMark) {
    const CsvTable t = CsvTable::parse("\xEF\xBB\xBF" "a,b,c\n\n1\n,,\n\"\",2\n", "memory");
    ASSERT_EQ(t.rows(), 3u);
    EXPECT_TRUE(t.hasColumn("a"));
    EXPECT_EQ(t.text(0, "a"), "1");
    EXPECT_TRUE(t.blank(0, "b") && t.blank(0, "c"));
    EXPECT_EQ(t.line(1), 4u);
    EXPECT_TRUE(t.blank(1, "a") && t.blank(1, "b") && t.blank(1, "c"));
    EXPECT_EQ(t.text(2, "b"), "2");
    EXPECT_THROW(t.text(3, 0), std::out_of_range);
    EXPECT_THROW(t.text(0, 3), std::out_of_range);
}

TEST(CsvTable, LoadsAFileWholeAndNamesWhatCannotBeRead) {
    const auto dir = std::filesystem::temp_directory_path() / ("dovrane_csv_table_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Larger than any one read of a file of unknown size, without a final line break.
    std::string text = "id,value\n";
    for (int k = 0; k < 20000; ++k) text += "component_" + std::to_string(k) + "," + std::to_string(k) + ".5\n";
    text += "last,-1";
    const auto file = dir / "big.csv";
    std::ofstream(file, std::ios::binary) << text;
    const CsvTable t = CsvTable::load(file.string());
    ASSERT_EQ(t.rows(), 20001u);
    EXPECT_EQ(t.text(19999, "id"), "component_19999");
    EXPECT_EQ(t.number(19999, "value"), 19999.5);
    EXPECT_EQ(t.number(20000, "value"), -1.0);
    EXPECT_EQ(t.origin(), file.string());

    const auto missing = (dir / "none.csv").string();
    try {
        CsvTable::load(missing);
        FAIL();
    } catch (const DataFileError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot open the data file " + missing + ": No such file or directory");
    }
    try {
        CsvTable::load(dir.string());
        FAIL();
    } catch (const DataFileError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot read the data file " + dir.string() + ": it is a folder");
    }
    const auto empty = dir / "empty.csv";
    std::ofstream(empty, std::ios::binary).close();
    EXPECT_THROW(CsvTable::load(empty.string()), DataFileError);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
