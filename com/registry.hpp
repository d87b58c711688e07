#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "com/guid.hpp"

namespace com {

// What self-registration records for one class.
struct ClassRegistration {
    Guid clsid;
    std::string progId;
    std::filesystem::path library;
    Guid typeLib;
    std::string typeLibName;
    std::string version;
    Guid interfaceId;
};

// The per-user registry of in-process servers: a JSON file mapping programmatic
// identifiers to class identifiers and class identifiers to their libraries. Nothing
// is written system-wide. Writes go to a temporary file that is then renamed.
class Registry {
public:
    // $DOVRANE_REGISTRY when set; else $XDG_CONFIG_HOME/dovrane/registry.json; else
    // $HOME/.config/dovrane/registry.json.
    static std::filesystem::path defaultPath();

    explicit Registry(std::filesystem::path file = defaultPath());

    std::optional<ClassRegistration> findProgId(const std::string& progId) const;
    std::optional<ClassRegistration> findClass(const Guid& clsid) const;
    void add(const ClassRegistration& entry);
    // Returns whether anything was removed.
    bool remove(const Guid& clsid);

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

}  // namespace com
