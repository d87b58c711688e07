#include "dovrane/package.hpp"
#include "engine/database/component_database.hpp"
#include "engine/database/data_root.hpp"

#ifndef DOVRANE_VERSION
#  error "the build defines DOVRANE_VERSION"
#endif

namespace dovrane {

std::string dataFolder() { return engine::ComponentDatabase::defaultDataFolder(); }

const char* version() { return DOVRANE_VERSION; }

void useInstalledData(const char* root) {
    if (root && *root) engine::noteInstalledDataRoot(root);
}

}  // namespace dovrane
