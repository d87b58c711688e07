// The component database: what the installed files hold, how names resolve, and what a
// user's own components file can add.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/database/component_database.hpp"
#include "engine/database/csv_table.hpp"
#include "engine/models/vapour_pressure.hpp"
#include "engine/property_package.hpp"

namespace engine {
namespace {

TEST(ComponentDatabase, InstalledFileHoldsTheSharedComponents) {
    const auto db = ComponentDatabase::shared();
    ASSERT_EQ(db->components().size(), 31u);
    const Component& water = db->component(db->resolve("Water"));
    EXPECT_NEAR(water.molarMass, 0.018015, 1e-9);
    EXPECT_NEAR(water.tc, 647.14, 1e-9);
    EXPECT_NEAR(water.pc, 2.2064e7, 1.0);
    // The DIPPR correlation of every component gives one atmosphere at its normal
    // boiling point within the 1.2 % the data's own check states.
    for (const auto& c : db->components()) {
        if (!(c.tb > 0.0)) continue;
        const VapourPressure psat(c);
        EXPECT_NEAR(std::exp(psat.lnP(c.tb)) / 101325.0, 1.0, 0.0125) << c.displayName;
    }
}

TEST(ComponentDatabase, ResolvesDisplayNameCaseIdAndCas) {
    const auto db = ComponentDatabase::shared();
    const std::size_t butanol = db->resolve("1-Butanol");
    EXPECT_EQ(db->resolve("1-butanol"), butanol);
    EXPECT_EQ(db->resolve("1-BUTANOL"), butanol);
    EXPECT_EQ(db->resolve("71-36-3"), butanol);
    EXPECT_EQ(db->component(db->resolve("acetic_acid")).displayName, "Acetic Acid");
    EXPECT_EQ(db->component(db->resolve("mibk")).displayName, "MIBK");
}

TEST(ComponentDatabase, UnknownNameListsTheClosestNames) {
    const auto db = ComponentDatabase::shared();
    try {
        db->resolve("Ethanoll");
        FAIL() << "no error";
    } catch (const UnknownComponentError& e) {
        ASSERT_FALSE(e.closest().empty());
        EXPECT_EQ(e.closest().front(), "Ethanol");
        EXPECT_NE(std::string(e.what()).find("\"Ethanoll\""), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("\"Ethanol\""), std::string::npos);
    }
    try {
        db->resolve("butanol");
        FAIL() << "no error";
    } catch (const UnknownComponentError& e) {
        EXPECT_EQ(e.closest().front(), "1-Butanol");
    }
}

TEST(ComponentDatabase, PairParametersAreOrientedAsAsked) {
    const auto db = ComponentDatabase::shared();
    const auto forward = db->nrtl("water", "1-butanol", NrtlSet::PreferLiquid);
    const auto backward = db->nrtl("1-butanol", "water", NrtlSet::PreferLiquid);
    ASSERT_TRUE(forward && backward);
    EXPECT_DOUBLE_EQ(forward->bij, 1532.101);  // the derived liquid-liquid set
    EXPECT_DOUBLE_EQ(backward->bji, 1532.101);
    EXPECT_DOUBLE_EQ(forward->bji, backward->bij);
    const auto vle = db->nrtl("water", "1-butanol", NrtlSet::Vle);
    ASSERT_TRUE(vle);
    EXPECT_NE(vle->bij, forward->bij);
    EXPECT_FALSE(db->nrtl("water", "benzene", NrtlSet::Vle));
    EXPECT_TRUE(db->nrtl("water", "benzene", NrtlSet::PreferLiquid));
    EXPECT_NEAR(*db->kij("methane", "co2"), 0.0978, 1e-12);
    EXPECT_TRUE(db->uniquac("water", "acetic_acid"));
}

TEST(CsvTable, QuotedFieldsKeepCommasAndQuotes) {
    std::istringstream in("a,b,c\n1,\"x, \"\"y\"\"\",\n2,,3.5\n");
    const CsvTable t = CsvTable::parse(in, "test");
    ASSERT_EQ(t.rows(), 2u);
    EXPECT_EQ(t.text(0, "b"), "x, \"y\"");
    EXPECT_TRUE(t.blank(0, "c"));
    EXPECT_DOUBLE_EQ(t.number(1, "c"), 3.5);
    EXPECT_DOUBLE_EQ(t.number(1, "b", -1.0), -1.0);
    EXPECT_THROW(t.number(0, "b", 0.0), std::runtime_error);
    EXPECT_THROW(t.text(0, "d"), std::runtime_error);
}

TEST(ComponentDatabase, UsersFileAddsAComponent) {
    // A copy of the installed file with one more row, loaded the way DOVRANE_COMPONENTS
    // points to it; the interaction files come from the installed folder.
    const std::string folder = ComponentDatabase::defaultDataFolder();
    std::ifstream in(folder + "/components.csv");
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    std::string waterRow = all.substr(all.find("\nwater,") + 1);
    waterRow = waterRow.substr(0, waterRow.find('\n'));
    std::string heavy = waterRow;
    heavy.replace(0, std::string("water,Water,water").size(), "heavy_water,Heavy Water,heavy water");
    const auto dir = std::filesystem::temp_directory_path() / "dovrane_engine_db_test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "components.csv";
    std::ofstream(file) << all << (all.back() == '\n' ? "" : "\n") << heavy << "\n";
    const auto db = ComponentDatabase::load(file.string(), folder);
    EXPECT_EQ(db->components().size(), 32u);
    EXPECT_EQ(db->component(db->resolve("heavy water")).displayName, "Heavy Water");
    const auto pkg = makePackage(*db, "NRTL", {"Heavy Water", "Ethanol"});
    EXPECT_EQ(pkg.notes.size(), 1u);  // no parameters for the new pair: ideal, and said so
    std::filesystem::remove_all(dir);
}

TEST(PropertyPackage, NamesPackagesAndRejectsUnknownOnes) {
    const auto db = ComponentDatabase::shared();
    EXPECT_EQ(makePackage(*db, "nrtl", {"Water", "Ethanol"}).name, "NRTL");
    EXPECT_EQ(makePackage(*db, "peng-robinson", {"Benzene", "Toluene"}).name, "Peng-Robinson");
    try {
        makePackage(*db, "NRTL2", {"Water"});
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("\"NRTL\""), std::string::npos);
    }
    EXPECT_THROW(makePackage(*db, "NRTL", {"Water", "water"}), std::invalid_argument);
    EXPECT_THROW(makePackage(*db, "NRTL", {"Watr"}), UnknownComponentError);
    // Notes: the pair without parameters, and the acetic acid caveat.
    const auto pkg = makePackage(*db, "NRTL", {"Water", "Benzene", "Acetic Acid"});
    int ideal = 0, acid = 0;
    for (const auto& n : pkg.notes) {
        if (n.find("treated as ideal") != std::string::npos) ++ideal;
        if (n.find("association") != std::string::npos) ++acid;
    }
    EXPECT_EQ(ideal, 3);  // no NRTL set for any of the three pairs
    EXPECT_EQ(acid, 1);
}

}  // namespace
}  // namespace engine
