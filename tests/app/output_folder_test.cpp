// The output folder is complete or untouched: never half-written.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/output_folder.hpp"
#include "tool_runner.hpp"

namespace fs = std::filesystem;
using apptest::readFile;
using apptest::TempFolder;
using apptest::writeFile;

namespace {

// The names in a folder, sorted.
std::vector<std::string> entries(const fs::path& folder) {
    // Directory iteration order is unspecified, so the sort is what lets callers compare with a
    // literal list. Sub-folders are listed too, which is how a leftover temporary folder would be
    // noticed.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OutputFolder, NewFolderAppearsWithEveryFileAndNothingElseBesideIt) {
    TempFolder temp;
    // Neither "nested" nor "out" exists yet, so the call has to create the parent as well.
    const fs::path target = temp / "nested" / "out";
    // The explicit length 3 keeps the leading zero byte; built from the bare literal, the string
    // would end there and be empty.
    app::writeOutputFolder(target, {{"a.txt", "alpha"}, {"b.bin", std::string("\0\1\2", 3)}});
    EXPECT_EQ(entries(target), (std::vector<std::string>{"a.txt", "b.bin"}));
    EXPECT_EQ(readFile(target / "b.bin"), std::string("\0\1\2", 3));
    EXPECT_EQ(entries(temp / "nested"), std::vector<std::string>{"out"});
}

TEST(OutputFolder, ExistingFolderGetsItsFilesReplacedAndKeepsOthers) {
    TempFolder temp;
    const fs::path target = temp / "out";
    fs::create_directory(target);
    writeFile(target / "a.txt", "old");
    // Absent from the list passed below, so it must survive the replacement of a.txt.
    writeFile(target / "notes.md", "mine");
    app::writeOutputFolder(target, {{"a.txt", "new"}});
    EXPECT_EQ(readFile(target / "a.txt"), "new");
    EXPECT_EQ(readFile(target / "notes.md"), "mine");
    EXPECT_EQ(entries(temp.path()), std::vector<std::string>{"out"});
}

TEST(OutputFolder, FailureLeavesTheTargetAsItWasAndNoTemporaryFolder) {
    TempFolder temp;
    const fs::path target = temp / "out";
    fs::create_directory(target);
    writeFile(target / "a.txt", "old");
    // The second file cannot be created (its name is longer than any file system takes),
    // after the first one was written into the temporary folder.
    const std::string tooLong(300, 'x');
    EXPECT_THROW(app::writeOutputFolder(target, {{"a.txt", "new"}, {tooLong, "y"}}), std::runtime_error);
    // Still "old" although "new" came first in the list: no file may reach the target before all
    // are written.
    EXPECT_EQ(readFile(target / "a.txt"), "old");
    EXPECT_EQ(entries(temp.path()), std::vector<std::string>{"out"});
}

TEST(OutputFolder, FolderNamesAreNormalisedAndEmptyNamesRefused) {
    // Path comparison goes element by element, and a trailing slash adds an empty last element, so
    // an unnormalised result would differ.
    EXPECT_EQ(app::outputFolderPath("out/ethanol-water-txy/"), fs::path("out/ethanol-water-txy"));
    EXPECT_EQ(app::outputFolderPath("./out//x"), fs::path("out/x"));
    // "out/.." names a folder but normalises to ".", so checking the raw text for emptiness or
    // dots would miss it.
    for (const char* bad : {"", ".", "..", "out/.."}) EXPECT_THROW(app::outputFolderPath(bad), std::invalid_argument) << bad;
}

}  // namespace
