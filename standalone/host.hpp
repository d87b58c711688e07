#pragma once
// The standalone host: one flowsheet on which extensions are placed. It creates each
// extension only as a host does: look up the programmatic identifier in the registry,
// load the library, get the class object, create Dovrane and call Initialize through
// dispatch. When the identifier is not registered yet, it registers the extension
// library installed beside the tools and says so once (through `notice`).
//
// Every user action on a placed extension is reported to it by tag, one call at a time
// (VariableChanged through dispatch); errors the extension reports through dispatch are
// raised as rt::Error.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/dispatch.hpp"
#include "com/loader.hpp"
#include "standalone/container.hpp"
#include "standalone/extension_definition.hpp"
#include "standalone/flowsheet.hpp"

namespace standalone {

struct HostOptions {
    std::filesystem::path definitionFile = ExtensionDefinition::defaultFile();
    std::filesystem::path registryFile = com::Registry::defaultPath();
    // The extension library registered when the identifier is not registered yet:
    // libtarvik.so beside the running program unless given.
    std::filesystem::path extensionLibrary;
    std::function<void(const std::string&)> notice;  // one-time messages for the user
};

class PlacedExtension {
public:
    PlacedExtension(const ExtensionDefinition& definition, Flowsheet& flowsheet, com::Ptr<com::Dispatch> object);
    ~PlacedExtension();

    Container& container() { return *container_; }
    com::Dispatch* object() { return object_.get(); }

    // Initialize(container, isrecalling) through dispatch; returns its result (1685).
    std::int32_t initialize(bool isrecalling);
    // The user edits a field: the host stores the value, then reports the change.
    // nullopt erases a real value. Throws std::invalid_argument for an unknown tag or a
    // tag of another kind, and when the field is read-only.
    void setReal(const std::string& tag, std::optional<double> value);
    void setText(const std::string& tag, const std::string& text);
    // A button of the view: reported as a change of the variable with that tag.
    void press(const std::string& tag);
    // The host's request to solve: execute(false).
    void solve();
    // The flowsheet's fluid package changed: basischanged().
    void fluidPackageChanged();
    // Reports a change of the variable with that tag without touching its value.
    void reportChange(const std::string& tag);

private:
    com::Ptr<Container> container_;
    com::Ptr<com::Dispatch> object_;
};

class Host {
public:
    explicit Host(HostOptions options = {});
    ~Host();

    Flowsheet& flowsheet() { return flowsheet_; }
    const ExtensionDefinition& definition() const { return definition_; }

    // A new extension on the flowsheet, initialised with isrecalling false.
    PlacedExtension& place();
    // An extension recreated for a saved case: `restore` fills its variables before
    // Initialize(container, true) is called.
    PlacedExtension& recall(const std::function<void(Container&)>& restore);
    std::vector<std::unique_ptr<PlacedExtension>>& extensions() { return extensions_; }

    // Changes the flowsheet's package and reports the change to every placed extension.
    void changeFluidPackage(const std::string& propertyPackage, const std::vector<std::string>& components);

    com::ObjectCreator& creator() { return creator_; }

private:
    com::Ptr<com::Dispatch> createExtension();

    HostOptions options_;
    ExtensionDefinition definition_;
    Flowsheet flowsheet_;
    com::ObjectCreator creator_;
    std::vector<std::unique_ptr<PlacedExtension>> extensions_;
};

// Registers the extension library (DllRegisterServer of that library, writing the
// given registry file). Returns false with `why` on failure.
bool registerExtension(const std::filesystem::path& library, const std::filesystem::path& registryFile, std::string& why);
bool unregisterExtension(const std::filesystem::path& library, const std::filesystem::path& registryFile, std::string& why);
// libtarvik.so beside the running program (or in $DOVRANE_DATA_DIR).
std::filesystem::path installedExtensionLibrary();

}  // namespace standalone
