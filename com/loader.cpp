#include "com/loader.hpp"

#include <dlfcn.h>

#include "com/server_entry.hpp"
#include "runtime/errors.hpp"

namespace com {

std::string modulePathOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname) return {};
    std::error_code ec;
    const auto p = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::string(info.dli_fname) : p.string();
}

ServerLibrary::ServerLibrary(const std::filesystem::path& path) : path_(path) {
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        throw rt::HostCallError("Cannot load the library " + path.string() + ": " + (why ? why : "unknown reason"));
    }
}

ServerLibrary::~ServerLibrary() {
    if (handle_) ::dlclose(handle_);
}

void* ServerLibrary::symbol(const char* name) const {
    void* s = ::dlsym(handle_, name);
    if (!s) throw rt::HostCallError(path_.string() + " is not an in-process server: it lacks " + name);
    return s;
}

Ptr<ClassFactory> ServerLibrary::classObject(const Guid& clsid) const {
    auto get = reinterpret_cast<DllGetClassObjectFn>(symbol(kGetClassObjectSymbol));
    void* out = nullptr;
    const HResult hr = get(&clsid, &ClassFactory::iid, &out);
    if (!succeeded(hr) || !out)
        throw rt::HostCallError("The library " + path_.string() + " has no class " + clsid.toString());
    return Ptr<ClassFactory>::adopt(static_cast<ClassFactory*>(out));
}

bool ServerLibrary::canUnloadNow() const {
    return reinterpret_cast<DllCanUnloadNowFn>(symbol(kCanUnloadNowSymbol))() == kOk;
}

HResult ServerLibrary::registerServer() const {
    return reinterpret_cast<DllRegisterServerFn>(symbol(kRegisterServerSymbol))();
}

HResult ServerLibrary::unregisterServer() const {
    return reinterpret_cast<DllUnregisterServerFn>(symbol(kUnregisterServerSymbol))();
}

Ptr<Dispatch> ObjectCreator::create(const std::string& progId) {
    const auto entry = registry_.findProgId(progId);
    if (!entry) throw rt::HostCallError("The class " + progId + " is not registered (" + registry_.file().string() + ")");
    const std::string key = entry->library.string();
    auto it = libraries_.find(key);
    if (it == libraries_.end()) it = libraries_.emplace(key, std::make_unique<ServerLibrary>(entry->library)).first;
    Ptr<ClassFactory> factory = it->second->classObject(entry->clsid);
    void* out = nullptr;
    const HResult hr = factory->CreateInstance(nullptr, Dispatch::iid, &out);
    if (!succeeded(hr) || !out) throw rt::HostCallError("The class " + progId + " could not create an object");
    return Ptr<Dispatch>::adopt(static_cast<Dispatch*>(out));
}

int ObjectCreator::freeUnused() {
    int n = 0;
    for (auto it = libraries_.begin(); it != libraries_.end();) {
        if (it->second->canUnloadNow()) { it = libraries_.erase(it); ++n; }
        else ++it;
    }
    return n;
}

bool ObjectCreator::isLoaded(const std::filesystem::path& library) const {
    return libraries_.count(library.string()) > 0;
}

}  // namespace com
