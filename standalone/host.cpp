#include "standalone/host.hpp"

#include <cstdlib>
#include <stdexcept>

#include "com/server_entry.hpp"
#include "extension/tarvik_typelib.hpp"
#include "runtime/errors.hpp"

namespace standalone {

namespace {

constexpr const char* kRegistryVariable = "DOVRANE_REGISTRY";
constexpr const char* kLibraryName = "libtarvik.so";

// The library's entry points find the registry through com::Registry::defaultPath(),
// that is through DOVRANE_REGISTRY; it points at the chosen file for the call only.
class RegistryOverride {
public:
    explicit RegistryOverride(const std::filesystem::path& file) {
        if (const char* old = std::getenv(kRegistryVariable)) previous_ = old;
        ::setenv(kRegistryVariable, file.c_str(), 1);
    }
    ~RegistryOverride() {
        if (previous_) ::setenv(kRegistryVariable, previous_->c_str(), 1);
        else ::unsetenv(kRegistryVariable);
    }
    RegistryOverride(const RegistryOverride&) = delete;
    RegistryOverride& operator=(const RegistryOverride&) = delete;

private:
    std::optional<std::string> previous_;
};

std::string hex(com::HResult hr) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
    return buf;
}

using EntryPoint = com::HResult (com::ServerLibrary::*)() const;

bool callEntryPoint(const std::filesystem::path& library, const std::filesystem::path& registryFile, EntryPoint entry,
                    const char* name, std::string& why) {
    try {
        const RegistryOverride registry(registryFile);
        const com::ServerLibrary server(library);
        const com::HResult hr = (server.*entry)();
        if (!com::succeeded(hr)) {
            why = std::string(name) + " of " + library.string() + " failed with " + hex(hr);
            return false;
        }
        return true;
    } catch (const rt::Error& e) {
        why = e.what();
        return false;
    }
}

std::filesystem::path executableFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

}  // namespace

bool registerExtension(const std::filesystem::path& library, const std::filesystem::path& registryFile, std::string& why) {
    return callEntryPoint(library, registryFile, &com::ServerLibrary::registerServer, com::kRegisterServerSymbol, why);
}

bool unregisterExtension(const std::filesystem::path& library, const std::filesystem::path& registryFile, std::string& why) {
    return callEntryPoint(library, registryFile, &com::ServerLibrary::unregisterServer, com::kUnregisterServerSymbol, why);
}

std::filesystem::path installedExtensionLibrary() {
    const auto beside = executableFolder() / kLibraryName;
    std::error_code ec;
    if (std::filesystem::exists(beside, ec)) return beside;
    if (const char* dir = std::getenv("DOVRANE_DATA_DIR"); dir && *dir) {
        const auto data = std::filesystem::path(dir) / kLibraryName;
        if (std::filesystem::exists(data, ec)) return data;
    }
    return beside;
}

// ----- PlacedExtension -----

PlacedExtension::PlacedExtension(const ExtensionDefinition& definition, Flowsheet& flowsheet, com::Ptr<com::Dispatch> object)
    : container_(com::makeObject<Container>(definition, flowsheet)), object_(std::move(object)) {}

PlacedExtension::~PlacedExtension() {
    // The extension goes first: it holds references into the container.
    object_.reset();
    container_.reset();
}

std::int32_t PlacedExtension::initialize(bool isrecalling) {
    const com::Ptr<com::Unknown> self(container_->asUnknown());
    const com::Variant result =
        com::invoke(object_.get(), tarvik::kDispInitialize, com::kInvokeMethod, {com::Variant(self), rt::Bool16(isrecalling)});
    return result.toInt32();
}

namespace {
const char* kindName(const com::Ptr<host::Variable>& v) {
    if (com::query<host::RealVariable>(v)) return "a real variable";
    if (com::query<host::TextVariable>(v)) return "a text variable";
    if (com::query<host::ArrayVariable>(v)) return "an array variable";
    return "a matrix variable";
}
}  // namespace

void PlacedExtension::setReal(const std::string& tag, std::optional<double> value) {
    const auto v = container_->variable(tag);
    if (!v) throw std::invalid_argument("No variable with tag '" + tag + "'");
    RealVariableImpl* real = container_->real(tag);
    if (!real) throw std::invalid_argument("'" + tag + "' is " + kindName(v) + ", not a real variable");
    if (!real->editable()) throw std::invalid_argument(real->tag() + " is read-only");
    real->assign(value);
    reportChange(tag);
}

void PlacedExtension::setText(const std::string& tag, const std::string& text) {
    const auto v = container_->variable(tag);
    if (!v) throw std::invalid_argument("No variable with tag '" + tag + "'");
    TextVariableImpl* variable = container_->text(tag);
    if (!variable) throw std::invalid_argument("'" + tag + "' is " + kindName(v) + ", not a text variable");
    variable->assign(text);
    reportChange(tag);
}

void PlacedExtension::press(const std::string& tag) {
    const auto v = container_->variable(tag);
    if (!v) throw std::invalid_argument("No button with tag '" + tag + "'");
    if (!container_->real(tag)) throw std::invalid_argument("'" + tag + "' is " + kindName(v) + ", not a button");
    reportChange(tag);
}

void PlacedExtension::solve() {
    com::invoke(object_.get(), tarvik::kDispExecute, com::kInvokeMethod, {rt::Bool16(false)});
}

void PlacedExtension::fluidPackageChanged() {
    com::invoke(object_.get(), tarvik::kDispBasischanged, com::kInvokeMethod);
}

void PlacedExtension::reportChange(const std::string& tag) {
    const auto v = container_->variable(tag);
    if (!v) throw std::invalid_argument("No variable with tag '" + tag + "'");
    com::invoke(object_.get(), tarvik::kDispVariableChanged, com::kInvokeMethod, {com::Variant(v)});
}

// ----- Host -----

Host::Host(HostOptions options)
    : options_(std::move(options)),
      definition_(ExtensionDefinition::load(options_.definitionFile)),
      creator_(com::Registry(options_.registryFile)) {}

Host::~Host() {
    // Every extension object is released before its library is unloaded with creator_.
    extensions_.clear();
}

com::Ptr<com::Dispatch> Host::createExtension() {
    // A registration whose library is gone (a moved or deleted build) is as good as none:
    // the installed library takes its place, so the tools keep working for the user.
    const auto entry = creator_.registry().findProgId(definition_.progId);
    const bool stale = entry && !std::filesystem::exists(entry->library);
    if (!entry || stale) {
        const auto library = options_.extensionLibrary.empty() ? installedExtensionLibrary() : options_.extensionLibrary;
        std::string why;
        if (!registerExtension(library, creator_.registry().file(), why))
            throw rt::HostCallError("The class " + definition_.progId +
                                    (stale ? " is registered with the missing library " + entry->library.string()
                                           : std::string(" is not registered")) +
                                    ", and registering " + library.string() + " failed: " + why);
        if (options_.notice)
            options_.notice("Registered the extension " + definition_.progId + " (" + library.string() + ") in " +
                            creator_.registry().file().string() +
                            (stale ? " in place of the missing " + entry->library.string() : std::string()));
    }
    return creator_.create(definition_.progId);
}

PlacedExtension& Host::place() {
    auto placed = std::make_unique<PlacedExtension>(definition_, flowsheet_, createExtension());
    placed->initialize(false);
    extensions_.push_back(std::move(placed));
    return *extensions_.back();
}

PlacedExtension& Host::recall(const std::function<void(Container&)>& restore) {
    auto placed = std::make_unique<PlacedExtension>(definition_, flowsheet_, createExtension());
    if (restore) restore(placed->container());
    placed->initialize(true);
    extensions_.push_back(std::move(placed));
    return *extensions_.back();
}

void Host::changeFluidPackage(const std::string& propertyPackage, const std::vector<std::string>& components) {
    flowsheet_.setEnginePackage(propertyPackage, components);
    for (auto& placed : extensions_) placed->fluidPackageChanged();
}

}  // namespace standalone
