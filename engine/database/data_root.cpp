#include "engine/database/data_root.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The install rules' folder under a prefix (CMAKE_INSTALL_DATADIR/dovrane).
const fs::path kInstalledRoot = fs::path("share") / "dovrane";

bool holdsData(const fs::path& root) {
    std::error_code ec;
    return !root.empty() && fs::is_directory(root / "data", ec);
}

struct NotedRoot {
    std::mutex mutex;
    fs::path root;
};

NotedRoot& noted() {
    static NotedRoot n;  // made on first use: callers may run before main()
    return n;
}

}  // namespace

void noteInstalledDataRoot(const fs::path& root) {
    NotedRoot& n = noted();
    const std::lock_guard<std::mutex> lock(n.mutex);
    n.root = root;
}

fs::path executableFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : self.parent_path();
}

fs::path thisBinaryFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&thisBinaryFolder), &info) == 0 || !info.dli_fname)
        return executableFolder();
    std::error_code ec;
    const fs::path binary = fs::canonical(info.dli_fname, ec);
    return ec ? executableFolder() : binary.parent_path();
}

fs::path dataRoot() {
    if (const char* dir = std::getenv("DOVRANE_DATA_DIR"); dir && *dir) return fs::path(dir);
    const fs::path program = executableFolder();
    const fs::path binary = thisBinaryFolder();
    for (const fs::path& candidate : {program, binary, program.parent_path() / kInstalledRoot,
                                      binary.parent_path() / kInstalledRoot})
        if (holdsData(candidate)) return candidate;
    NotedRoot& n = noted();
    const std::lock_guard<std::mutex> lock(n.mutex);
    if (holdsData(n.root)) return n.root;
    return program;
}

}  // namespace engine
