// A data folder with faults in several files: the UNIFAC files are read alongside the
// components and the pair tables, and the fault reported is still the first one in the
// order of loading (components, pair tables, UNIFAC tables), naming its file and line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/database/component_database.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A copy of the installed data folder, of this process alone (the cases run in parallel),
// removed afterwards.
class DataFolder {
public:
    DataFolder() : path_(fs::temp_directory_path() / ("dovrane_data_folder_test_" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
        for (const auto& f : fs::directory_iterator(ComponentDatabase::defaultDataFolder()))
            if (f.path().extension() == ".csv") fs::copy_file(f.path(), path_ / f.path().filename());
    }
    ~DataFolder() { fs::remove_all(path_); }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    // Replaces the first occurrence of `from` in the file with `to`; returns the file.
    std::string edit(const std::string& name, const std::string& from, const std::string& to) const {
        const fs::path file = path_ / name;
        std::stringstream text;
        text << std::ifstream(file, std::ios::binary).rdbuf();
        std::string s = text.str();
        const auto at = s.find(from);
        if (at == std::string::npos) throw std::runtime_error(name + " has no " + from);
        s.replace(at, from.size(), to);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << s;
        return file.string();
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string folder() const { return path_.string(); }

private:
    fs::path path_;
};

struct Edit {
    std::string file, from, to;
};

struct FaultCase {
    const char* name;
    std::vector<Edit> edits;
    std::string file;     // the file the message must name
    std::string message;  // what follows its name
};

// Shipped lines the edits break (each the first of its kind in its file).
const std::string kWaterVle = "water,VLE,16,1,";
const std::string kFirstInteraction = "VLE,1,2,86.02,";
const std::string kFirstNrtl = "methanol,ccl4,67-56-1,56-23-5,0.0,190.6318,";
const std::string kWater = "water,Water,water,H2O,7732-18-5,18.015,647.14,";

class DataFolderFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(DataFolderFaults, TheFirstInLoadingOrderIsReported) {
    const FaultCase& c = GetParam();
    const DataFolder data;
    for (const auto& e : c.edits) data.edit(e.file, e.from, e.to);
    try {
        ComponentDatabase::load(data.file("components.csv"), data.folder());
        FAIL() << "no error";
    } catch (const DataFileError& e) {
        EXPECT_EQ(std::string(e.what()), data.file(c.file) + c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, DataFolderFaults,
    ::testing::Values(
        FaultCase{"Interactions",
                  {{"unifac_interactions.csv", kFirstInteraction, "VLE,1,2,abc,"}},
                  "unifac_interactions.csv",
                  ", line 2: column \"a_ij_K\": \"abc\" is not a number"},
        FaultCase{"GroupAssignment",
                  {{"component_unifac_groups.csv", kWaterVle, "water,VLE,9999,1,"}},
                  "component_unifac_groups.csv",
                  ", line 2: subgroup 9999 is not in unifac_subgroups.csv for VLE"},
        FaultCase{"PairTableBeforeInteractions",
                  {{"unifac_interactions.csv", kFirstInteraction, "VLE,1,2,abc,"},
                   {"nrtl.csv", kFirstNrtl, "methanol,ccl4,67-56-1,56-23-5,0.0,x,"}},
                  "nrtl.csv",
                  ", line 2: column \"b_ij_K\": \"x\" is not a number"},
        FaultCase{"ComponentsBeforeEverything",
                  {{"unifac_subgroups.csv", "\n", "\n\"open\n"},
                   {"components.csv", kWater, "water,Water,water,H2O,7732-18-5,18.015,-647.14,"}},
                  "components.csv",
                  ", line 2: component \"Water\" needs positive MW, Tc and Pc"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFolder, WithoutUnifacFilesLoadsWithoutGroups) {
    const DataFolder data;
    for (const char* f : {"unifac_subgroups.csv", "unifac_interactions.csv", "component_unifac_groups.csv"})
        fs::remove(data.file(f));
    const auto db = ComponentDatabase::load(data.file("components.csv"), data.folder());
    const auto water = db->resolve("Water");
    EXPECT_TRUE(db->unifac().groups(UnifacVariant::Dortmund, water).empty());
    EXPECT_TRUE(db->nrtl("water", "ethanol", NrtlSet::Vle).has_value());
    const auto installed = ComponentDatabase::installed();
    EXPECT_EQ(installed->unifac().groups(UnifacVariant::Dortmund, installed->resolve("Water")).size(), 1u);
}

}  // namespace
}  // namespace engine
