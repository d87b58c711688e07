#pragma once
// The standalone host: one flowsheet on which extensions are placed. It creates each
// extension only as a host does: look up the programmatic identifier in the registry,
// load the library, get the class object, create Dovrane and call Initialize through
// dispatch. When the identifier is not registered yet, or its library is gone, it
// registers the extension library installed beside the tools and says so once (through
// `notice`); when the registered library is another one than that, it says once which
// library it loads.
//
// The host knows the extension only through dispatch: the members it calls (Initialize,
// VariableChanged, execute, basischanged) are looked up by name, as a host does, never
// taken from the extension's headers.
//
// Every change of a variable is reported to the extension by tag, one call at a time
// (VariableChanged through dispatch); errors the extension reports through dispatch are
// raised as rt::Error. What a user may change, and the checks of it, are the action
// layer's (standalone/actions/): this class stores and reports, it does not judge.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/dispatch.hpp"
#include "com/loader.hpp"
#include "standalone/fluid/fluid_package.hpp"
#include "standalone/objects/container.hpp"
#include "standalone/objects/extension_definition.hpp"
#include "standalone/objects/flowsheet.hpp"
#include "standalone/wrappers/watched_container.hpp"

namespace standalone {

struct HostOptions {
    std::filesystem::path definitionFile = ExtensionDefinition::defaultFile();
    std::filesystem::path registryFile = com::Registry::defaultPath();
    // The extension library registered when the identifier is not registered yet:
    // libtarvik.so beside the running program unless given.
    std::filesystem::path extensionLibrary;
    std::function<void(const std::string&)> notice;  // one-time messages for the user
    // Every placed extension reaches its container through the call log and the injected
    // faults (PlacedExtension::watched()). Off unless a test or `--call-log` asks: the
    // log describes every argument, which costs far more than the calls themselves.
    bool watchCalls = false;
    // With watchCalls: every call of every placed extension as it is recorded.
    std::function<void(const HostCall&)> callEcho;
    // The user's own parameter files (nrtl.csv, uniquac.csv or kij.csv format) the
    // flowsheet's packages are built with, in place of those of DOVRANE_PARAMETERS;
    // nullopt: those of DOVRANE_PARAMETERS. Read when the host is made.
    std::optional<std::vector<std::string>> parameterFiles;
};

class PlacedExtension {
public:
    PlacedExtension(const ExtensionDefinition& definition, Flowsheet& flowsheet, com::Ptr<com::Dispatch> object,
                    bool watchCalls = false, std::function<void(const HostCall&)> callEcho = {});
    ~PlacedExtension();
    PlacedExtension(const PlacedExtension&) = delete;
    PlacedExtension& operator=(const PlacedExtension&) = delete;

    // The host's side of the container: plain, neither logged nor faulted.
    Container& container() { return *container_; }
    // The container's call log and faults when the host watches the calls, else null.
    WatchedContainer* watched() { return watched_; }
    com::Dispatch* object() { return object_.get(); }

    // Initialize(container, isrecalling) through dispatch; returns its result (1685).
    std::int32_t initialize(bool isrecalling);
    // Every event reported to the extension ends with the host's notes on what the
    // flowsheet's fluids computed during it (Flowsheet::noteCalculations()).
    //
    // Reports a change of the variable with that tag (ignoring case) without touching its
    // value: what the host does after the user edited a field or pressed a button.
    // Throws std::invalid_argument for a tag the container does not have.
    void reportChange(const std::string& tag);
    // The host's request to solve: execute(false).
    void solve();
    // The flowsheet's fluid package changed: basischanged().
    void fluidPackageChanged();

private:
    com::DispId member(const char* name);
    com::Variant invoke(const char* name, std::vector<com::Variant> args = {});

    com::Ptr<Container> container_;
    WatchedContainer* watched_ = nullptr;         // container_ itself when watched
    com::Ptr<host::ExtensionContainer> handed_;  // what the extension is given
    com::Ptr<com::Dispatch> object_;
    std::vector<std::pair<const char*, com::DispId>> members_;
};

class Host {
public:
    explicit Host(HostOptions options = {});
    ~Host();

    Flowsheet& flowsheet() { return flowsheet_; }
    const ExtensionDefinition& definition() const { return definition_; }

    // A new extension on the flowsheet, initialised with isrecalling false.
    PlacedExtension& place();
    // An extension recreated for a saved case: `restore` fills its variables (and may
    // set up faults on a watched one) before Initialize(container, true) is called.
    PlacedExtension& recall(const std::function<void(PlacedExtension&)>& restore);
    std::vector<std::unique_ptr<PlacedExtension>>& extensions() { return extensions_; }

    // Changes the flowsheet's package to the engine's and reports the change to every
    // placed extension. Throws std::invalid_argument for an unknown package or component.
    void changeFluidPackage(const std::string& propertyPackage, const std::vector<std::string>& components);
    // The component database the flowsheet's packages are built from (with the user's
    // parameter files of HostOptions::parameterFiles), loaded at the first use.
    ComponentData componentData();

    com::ObjectCreator& creator() { return creator_; }

private:
    com::Ptr<com::Dispatch> createExtension();
    void noteRegisteredLibrary(const std::filesystem::path& registered);

    HostOptions options_;
    ExtensionDefinition definition_;
    Flowsheet flowsheet_;
    com::ObjectCreator creator_;
    std::vector<std::unique_ptr<PlacedExtension>> extensions_;
    bool libraryNoted_ = false;
    ComponentData data_;
};

// Registers the extension library (DllRegisterServer of that library, writing the
// given registry file). Returns false with `why` on failure, in words (a registry file
// that cannot be written says so and why).
bool registerExtension(const std::filesystem::path& library, const std::filesystem::path& registryFile, std::string& why);
bool unregisterExtension(const std::filesystem::path& library, const std::filesystem::path& registryFile, std::string& why);
// libtarvik.so beside the running program, else in $DOVRANE_DATA_DIR, else (an installed program)
// in <prefix>/lib/dovrane.
std::filesystem::path installedExtensionLibrary();

}  // namespace standalone
