// The four standard entry points of the extension library. They only hand over to the
// COM-style runtime: the class factory of Dovrane, this library's object and lock
// counts, and the per-user registry (com::Registry::defaultPath(), so
// $DOVRANE_REGISTRY redirects it).
#include "com/class_factory.hpp"
#include "com/registry.hpp"
#include "com/server_entry.hpp"
#include "extension/dovrane.hpp"
#include "extension/server_counts.hpp"
#include "extension/tarvik_typelib.hpp"
#include "runtime/errors.hpp"

namespace dovrane {

com::ServerCounts& serverCounts() {
    static com::ServerCounts counts;
    return counts;
}

}  // namespace dovrane

extern "C" {

com::HResult DllGetClassObject(const com::Guid* clsid, const com::Guid* iid, void** out) {
    if (!out) return com::kPointer;
    *out = nullptr;
    if (!clsid || !iid) return com::kPointer;
    if (*clsid != tarvik::kClassId) return com::kClassNotAvailable;
    const auto factory = com::makeObject<com::ClassFactoryOf<dovrane::Dovrane>>(dovrane::serverCounts());
    return factory->QueryInterface(*iid, out);
}

com::HResult DllCanUnloadNow() { return dovrane::serverCounts().idle() ? com::kOk : com::kFalseResult; }

// Records the class under "Tarvik.Dovrane" with this library's own path.
com::HResult DllRegisterServer() {
    try {
        com::Registry registry(com::Registry::defaultPath());
        registry.add(com::ClassRegistration{tarvik::kClassId, tarvik::kProgId,
                                            com::modulePathOf(&dovrane::serverCounts()), tarvik::kTypeLibId,
                                            tarvik::kTypeLibName, tarvik::kTypeLibVersion, tarvik::kInterfaceId});
        return com::kOk;
    } catch (const rt::Error&) {
        return com::kFail;
    }
}

// S_FALSE (still a success) when the class was not registered.
com::HResult DllUnregisterServer() {
    try {
        com::Registry registry(com::Registry::defaultPath());
        return registry.remove(tarvik::kClassId) ? com::kOk : com::kFalseResult;
    } catch (const rt::Error&) {
        return com::kFail;
    }
}

}  // extern "C"
