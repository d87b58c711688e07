#include "standalone/host/host.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include <unistd.h>

#include "com/server_entry.hpp"
#include "runtime/bool16.hpp"
#include "runtime/errors.hpp"
#include "standalone/fluid/engine_flowsheet.hpp"

namespace standalone {

namespace {

namespace fs = std::filesystem;

constexpr const char* kRegistryVariable = "DOVRANE_REGISTRY";
constexpr const char* kLibraryName = "libtarvik.so";
constexpr const char* kInstalledLibraryFolder = "lib/dovrane";

// The members of the extension's dispatch interface the host calls, by name.
constexpr const char* kInitialize = "Initialize";
constexpr const char* kVariableChanged = "VariableChanged";
constexpr const char* kExecute = "execute";
constexpr const char* kBasisChanged = "basischanged";

// The library's entry points find the registry through com::Registry::defaultPath(),
// that is through DOVRANE_REGISTRY; it points at the chosen file for the call only.
class RegistryOverride {
public:
    explicit RegistryOverride(const fs::path& file) {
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

// Why the registry file cannot be written, in words, or "" when nothing is in the way.
// The library's entry points report a failed write only as a result code.
std::string registryProblem(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "the folder " + folder.string() + " cannot be made (" + ec.message() + ")";
    const fs::path probe = folder / (".dovrane-probe." + std::to_string(::getpid()));
    std::ofstream out(probe);
    if (!out) return "nothing can be written in " + folder.string() + " (" + std::strerror(errno) + ")";
    out.close();
    fs::remove(probe, ec);
    if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) return file.string() + " is not a file";
    return {};
}

using EntryPoint = com::HResult (com::ServerLibrary::*)() const;

bool callEntryPoint(const fs::path& library, const fs::path& registryFile, EntryPoint entry, const char* name,
                    std::string& why) {
    try {
        const RegistryOverride registry(registryFile);
        const com::ServerLibrary server(library);
        const com::HResult hr = (server.*entry)();
        if (!com::succeeded(hr)) {
            const std::string problem = registryProblem(registryFile);
            why = problem.empty() ? std::string(name) + " of " + library.string() + " failed with " + hex(hr)
                                  : "cannot write the registry file " + registryFile.string() + ": " + problem;
            return false;
        }
        return true;
    } catch (const rt::Error& e) {
        why = e.what();
        return false;
    }
}

fs::path executableFolder() {
    std::error_code ec;
    const auto self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : self.parent_path();
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    const bool same = fs::equivalent(a, b, ec);
    return !ec && same;
}

}  // namespace

bool registerExtension(const fs::path& library, const fs::path& registryFile, std::string& why) {
    return callEntryPoint(library, registryFile, &com::ServerLibrary::registerServer, com::kRegisterServerSymbol, why);
}

bool unregisterExtension(const fs::path& library, const fs::path& registryFile, std::string& why) {
    return callEntryPoint(library, registryFile, &com::ServerLibrary::unregisterServer, com::kUnregisterServerSymbol, why);
}

fs::path installedExtensionLibrary() {
    const auto beside = executableFolder() / kLibraryName;
    std::error_code ec;
    if (fs::exists(beside, ec)) return beside;
    if (const char* dir = std::getenv("DOVRANE_DATA_DIR"); dir && *dir) {
        const auto data = fs::path(dir) / kLibraryName;
        if (fs::exists(data, ec)) return data;
    }
    // The install rules put the extension into <prefix>/lib/dovrane, the program being in <prefix>/bin.
    const auto installed = executableFolder().parent_path() / kInstalledLibraryFolder / kLibraryName;
    if (fs::exists(installed, ec)) return installed;
    return beside;
}

// ----- PlacedExtension -----

namespace {
com::Ptr<Container> makeContainer(const ExtensionDefinition& definition, Flowsheet& flowsheet, bool watchCalls) {
    if (watchCalls) return com::Ptr<Container>(com::makeObject<WatchedContainer>(definition, flowsheet));
    return com::makeObject<Container>(definition, flowsheet);
}
}  // namespace

PlacedExtension::PlacedExtension(const ExtensionDefinition& definition, Flowsheet& flowsheet,
                                 com::Ptr<com::Dispatch> object, bool watchCalls,
                                 std::function<void(const HostCall&)> callEcho)
    : container_(makeContainer(definition, flowsheet, watchCalls)), object_(std::move(object)) {
    watched_ = watchCalls ? static_cast<WatchedContainer*>(container_.get()) : nullptr;
    if (watched_) watched_->log().echo = std::move(callEcho);
    handed_ = watched_ ? watched_->extensionSide() : com::Ptr<host::ExtensionContainer>(container_);
}

PlacedExtension::~PlacedExtension() {
    // The extension goes first: it holds references into the container.
    object_.reset();
    handed_.reset();
    container_.reset();
}

com::DispId PlacedExtension::member(const char* name) {
    for (const auto& [known, id] : members_)
        if (std::string_view(known) == name) return id;
    if (!object_) throw rt::ObjectNotSetError();
    com::DispId id = 0;
    if (!com::succeeded(object_->GetIDsOfNames(name, &id)))
        throw rt::HostCallError(std::string("The extension has no member '") + name + "'");
    members_.emplace_back(name, id);
    return id;
}

com::Variant PlacedExtension::invoke(const char* name, std::vector<com::Variant> args) {
    // What the event computed is noted even when the extension ends it with an error: the
    // points computed before it were shown.
    Flowsheet& flowsheet = container_->flowsheet();
    com::Variant result;
    try {
        result = com::invoke(object_.get(), member(name), com::kInvokeMethod, std::move(args));
    } catch (...) {
        flowsheet.noteCalculations();
        throw;
    }
    flowsheet.noteCalculations();
    return result;
}

std::int32_t PlacedExtension::initialize(bool isrecalling) {
    return invoke(kInitialize, {com::Variant(com::Ptr<com::Unknown>(handed_)), rt::Bool16(isrecalling)}).toInt32();
}

void PlacedExtension::solve() { invoke(kExecute, {rt::Bool16(false)}); }

void PlacedExtension::fluidPackageChanged() { invoke(kBasisChanged); }

void PlacedExtension::reportChange(const std::string& tag) {
    const auto v = container_->variable(tag);
    if (!v) throw std::invalid_argument("No variable with tag '" + tag + "'");
    // A watched extension is handed the variable through the same wrappers as its own
    // lookups, so that its reading of the changed variable is a logged call too.
    const com::Ptr<com::Unknown> changed = watched_ ? watch(com::Ptr<com::Unknown>(v), watched_->instruments())
                                                    : com::Ptr<com::Unknown>(v);
    invoke(kVariableChanged, {com::Variant(changed)});
}

// ----- Host -----

Host::Host(HostOptions options)
    : options_(std::move(options)),
      definition_(ExtensionDefinition::load(options_.definitionFile)),
      creator_(com::Registry(options_.registryFile)) {
    // The user's files are read at once, so that a faulty one stops the host before any work.
    if (options_.parameterFiles) data_ = standalone::componentData(options_.parameterFiles);
}

Host::~Host() {
    // Every extension object is released before its library is unloaded with creator_.
    extensions_.clear();
}

void Host::noteRegisteredLibrary(const fs::path& registered) {
    if (libraryNoted_) return;
    libraryNoted_ = true;
    const fs::path installed = options_.extensionLibrary.empty() ? installedExtensionLibrary() : options_.extensionLibrary;
    std::error_code ec;
    if (!fs::exists(installed, ec) || sameFile(registered, installed) || !options_.notice) return;
    options_.notice("Loading the extension " + definition_.progId + " from " + registered.string() + " (registered in " +
                    creator_.registry().file().string() + "), not from " + installed.string() +
                    "; \"dovrane register\" points the registration at " + installed.string());
}

com::Ptr<com::Dispatch> Host::createExtension() {
    // A registration whose library is gone (a moved or deleted build) is as good as none:
    // the installed library takes its place, so the tools keep working for the user.
    const auto entry = creator_.registry().findProgId(definition_.progId);
    const bool stale = entry && !fs::exists(entry->library);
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
        libraryNoted_ = true;
    } else {
        noteRegisteredLibrary(entry->library);
    }
    return creator_.create(definition_.progId);
}

PlacedExtension& Host::place() {
    auto placed = std::make_unique<PlacedExtension>(definition_, flowsheet_, createExtension(), options_.watchCalls,
                                                    options_.callEcho);
    placed->initialize(false);
    extensions_.push_back(std::move(placed));
    return *extensions_.back();
}

PlacedExtension& Host::recall(const std::function<void(PlacedExtension&)>& restore) {
    auto placed = std::make_unique<PlacedExtension>(definition_, flowsheet_, createExtension(), options_.watchCalls,
                                                    options_.callEcho);
    if (restore) restore(*placed);
    placed->initialize(true);
    extensions_.push_back(std::move(placed));
    return *extensions_.back();
}

ComponentData Host::componentData() {
    if (!data_) data_ = standalone::componentData(options_.parameterFiles);
    return data_;
}

void Host::changeFluidPackage(const std::string& propertyPackage, const std::vector<std::string>& components) {
    setEnginePackage(flowsheet_, propertyPackage, components, componentData());
    for (auto& placed : extensions_) placed->fluidPackageChanged();
}

}  // namespace standalone
