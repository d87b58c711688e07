#include "com/registry.hpp"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unistd.h>

#include "runtime/errors.hpp"

namespace com {

namespace {
using nlohmann::json;

json load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return json{{"progids", json::object()}, {"classes", json::object()}};
    try {
        json j = json::parse(in);
        if (!j.is_object()) throw std::runtime_error("not an object");
        if (!j.contains("progids")) j["progids"] = json::object();
        if (!j.contains("classes")) j["classes"] = json::object();
        return j;
    } catch (const std::exception& e) {
        throw rt::HostCallError("The registry file " + file.string() + " is damaged: " + e.what());
    }
}

void store(const std::filesystem::path& file, const json& j) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const auto tmp = file.string() + ".tmp." + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(2) << '\n';
        if (!out.flush()) throw rt::HostCallError("Cannot write the registry file " + tmp);
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) throw rt::HostCallError("Cannot replace the registry file " + file.string() + ": " + ec.message());
}

std::optional<ClassRegistration> fromJson(const std::string& clsid, const json& c) {
    try {
        ClassRegistration r;
        r.clsid = Guid::parse(clsid);
        r.progId = c.value("progid", "");
        r.library = c.value("library", "");
        r.typeLib = Guid::parse(c.value("typelib", "{00000000-0000-0000-0000-000000000000}"));
        r.typeLibName = c.value("typelibName", "");
        r.version = c.value("version", "");
        r.interfaceId = Guid::parse(c.value("interface", "{00000000-0000-0000-0000-000000000000}"));
        return r;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
}  // namespace

std::filesystem::path Registry::defaultPath() {
    if (const char* p = std::getenv("DOVRANE_REGISTRY"); p && *p) return p;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::filesystem::path(x) / "dovrane" / "registry.json";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".config" / "dovrane" / "registry.json";
}

Registry::Registry(std::filesystem::path file) : file_(std::move(file)) {}

std::optional<ClassRegistration> Registry::findProgId(const std::string& progId) const {
    const json j = load(file_);
    const auto it = j["progids"].find(progId);
    if (it == j["progids"].end() || !it->is_string()) return std::nullopt;
    return findClass(Guid::parse(it->get<std::string>()));
}

std::optional<ClassRegistration> Registry::findClass(const Guid& clsid) const {
    const json j = load(file_);
    const auto it = j["classes"].find(clsid.toString());
    if (it == j["classes"].end()) return std::nullopt;
    return fromJson(clsid.toString(), *it);
}

void Registry::add(const ClassRegistration& e) {
    json j = load(file_);
    j["progids"][e.progId] = e.clsid.toString();
    j["classes"][e.clsid.toString()] = json{{"progid", e.progId},
                                            {"library", e.library.string()},
                                            {"typelib", e.typeLib.toString()},
                                            {"typelibName", e.typeLibName},
                                            {"version", e.version},
                                            {"interface", e.interfaceId.toString()}};
    store(file_, j);
}

bool Registry::remove(const Guid& clsid) {
    json j = load(file_);
    const std::string key = clsid.toString();
    bool removed = j["classes"].erase(key) > 0;
    for (auto it = j["progids"].begin(); it != j["progids"].end();) {
        if (it->is_string() && it->get<std::string>() == key) { it = j["progids"].erase(it); removed = true; }
        else ++it;
    }
    if (removed) store(file_, j);
    return removed;
}

}  // namespace com
