#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "com/class_factory.hpp"
#include "com/dispatch.hpp"
#include "com/registry.hpp"

namespace com {

// One loaded in-process server library (dlopen), with its four entry points.
class ServerLibrary {
public:
    // Loads the library; throws rt::HostCallError naming the path and the loader's reason.
    explicit ServerLibrary(const std::filesystem::path& path);
    ~ServerLibrary();
    ServerLibrary(const ServerLibrary&) = delete;
    ServerLibrary& operator=(const ServerLibrary&) = delete;

    Ptr<ClassFactory> classObject(const Guid& clsid) const;
    bool canUnloadNow() const;
    HResult registerServer() const;
    HResult unregisterServer() const;
    const std::filesystem::path& path() const { return path_; }

private:
    void* symbol(const char* name) const;
    std::filesystem::path path_;
    void* handle_ = nullptr;
};

// Creates objects by programmatic identifier, as a host does: look the identifier up in
// the registry, load the library once, get the class object, create the instance, and
// ask it for the dispatch interface. Libraries stay loaded until freeUnused finds them idle.
class ObjectCreator {
public:
    explicit ObjectCreator(Registry registry = Registry()) : registry_(std::move(registry)) {}

    Ptr<Dispatch> create(const std::string& progId);
    // Unloads every library whose server says it may be unloaded; returns how many.
    int freeUnused();
    bool isLoaded(const std::filesystem::path& library) const;
    const Registry& registry() const { return registry_; }

private:
    Registry registry_;
    std::map<std::string, std::unique_ptr<ServerLibrary>> libraries_;
};

}  // namespace com
