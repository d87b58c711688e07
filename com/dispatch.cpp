#include "com/dispatch.hpp"

#include <algorithm>
#include <cctype>

namespace com {

namespace {
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string hex(HResult hr) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
    return buf;
}
}  // namespace

Variant invoke(Dispatch* target, DispId id, std::uint16_t kind, std::vector<Variant> args) {
    if (!target) throw rt::ObjectNotSetError();
    Variant result;
    ExceptionInfo error;
    const HResult hr = target->Invoke(id, kind, args, &result, &error);
    if (hr == kException) throw rt::Error(error.number ? error.number : rt::kErrHostCall, error.description);
    if (!succeeded(hr)) throw rt::HostCallError("Dispatch call failed with " + hex(hr));
    return result;
}

Variant invoke(Dispatch* target, const std::string& name, std::uint16_t kind, std::vector<Variant> args) {
    if (!target) throw rt::ObjectNotSetError();
    DispId id = 0;
    if (!succeeded(target->GetIDsOfNames(name, &id)))
        throw rt::HostCallError("Object doesn't support property or method '" + name + "'");
    return invoke(target, id, kind, std::move(args));
}

void DispatchTable::add(DispId id, const std::string& name, Member member) {
    byId_[id] = Entry{name, std::move(member)};
    byName_[lower(name)] = id;
}

HResult DispatchTable::idOf(const std::string& name, DispId* id) const {
    const auto it = byName_.find(lower(name));
    if (it == byName_.end()) return kUnknownName;
    *id = it->second;
    return kOk;
}

HResult DispatchTable::call(DispId id, std::uint16_t kind, std::vector<Variant>& args, Variant* result,
                            ExceptionInfo* error) const {
    const auto it = byId_.find(id);
    if (it == byId_.end()) return kMemberNotFound;
    try {
        Variant r = it->second.member(kind, args);
        if (result) *result = std::move(r);
        return kOk;
    } catch (const rt::Error& e) {
        // The boundary of the component: a run-time error becomes the call's failure result.
        if (error) *error = ExceptionInfo{e.number(), it->second.name, e.what()};
        return kException;
    }
}

}  // namespace com
