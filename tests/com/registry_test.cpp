// The per-user registry file: add, find by programmatic identifier and by class, remove.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "com/registry.hpp"
#include "runtime/errors.hpp"

namespace {

namespace fs = std::filesystem;

class RegistryFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("dovrane-registry-test-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        file = dir / "sub" / "registry.json";  // the folder does not exist yet
    }
    void TearDown() override { fs::remove_all(dir); }

    static com::ClassRegistration entry(const char* clsid, const char* progId, const char* library) {
        return {com::Guid::parse(clsid), progId, library,
                com::Guid::parse("{0F0F3BAA-9F15-11D2-AEC9-006097A01559}"), "Tarvik", "1.0",
                com::Guid::parse("{0F0F3BA2-9F15-11D2-AEC9-006097A01559}")};
    }

    fs::path dir, file;
};

TEST_F(RegistryFile, AddFindAndRemove) {
    com::Registry registry(file);
    EXPECT_FALSE(registry.findProgId("Tarvik.Dovrane"));  // no file yet

    const auto dovrane = entry("{0F0F3BA3-9F15-11D2-AEC9-006097A01559}", "Tarvik.Dovrane", "/opt/x/libtarvik.so");
    const auto other = entry("{0F0F3BA4-9F15-11D2-AEC9-006097A01559}", "Tarvik.Other", "/opt/x/libother.so");
    registry.add(dovrane);
    registry.add(other);

    const auto found = com::Registry(file).findProgId("Tarvik.Dovrane");  // read back from the file
    ASSERT_TRUE(found);
    EXPECT_EQ(found->clsid, dovrane.clsid);
    EXPECT_EQ(found->library, dovrane.library);
    EXPECT_EQ(found->typeLib, dovrane.typeLib);
    EXPECT_EQ(found->typeLibName, "Tarvik");
    EXPECT_EQ(found->version, "1.0");
    EXPECT_EQ(found->interfaceId, dovrane.interfaceId);
    EXPECT_EQ(registry.findClass(other.clsid)->progId, "Tarvik.Other");
    EXPECT_FALSE(registry.findProgId("tarvik.dovrane"));  // identifiers are exact

    EXPECT_TRUE(registry.remove(dovrane.clsid));
    EXPECT_FALSE(registry.remove(dovrane.clsid));
    EXPECT_FALSE(registry.findProgId("Tarvik.Dovrane"));
    EXPECT_FALSE(registry.findClass(dovrane.clsid));
    EXPECT_TRUE(registry.findProgId("Tarvik.Other"));  // the other class stays
}

TEST_F(RegistryFile, ADamagedFileIsAHostError) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "{ not json";
    EXPECT_THROW((void)com::Registry(file).findProgId("Tarvik.Dovrane"), rt::HostCallError);
}

TEST_F(RegistryFile, TheEnvironmentChoosesTheDefaultPath) {
    const char* saved = std::getenv("DOVRANE_REGISTRY");
    const std::string keep = saved ? saved : "";
    ::setenv("DOVRANE_REGISTRY", file.c_str(), 1);
    EXPECT_EQ(com::Registry::defaultPath(), file);
    if (saved) ::setenv("DOVRANE_REGISTRY", keep.c_str(), 1);
    else ::unsetenv("DOVRANE_REGISTRY");
}

}  // namespace
