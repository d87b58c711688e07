#pragma once
// The four standard entry points of an in-process server library. A server defines
// them (extern "C") and hands each over to the runtime; hosts look them up by name.
#include "com/guid.hpp"
#include "com/unknown.hpp"

extern "C" {
using DllGetClassObjectFn = com::HResult (*)(const com::Guid* clsid, const com::Guid* iid, void** out);
using DllCanUnloadNowFn = com::HResult (*)();
using DllRegisterServerFn = com::HResult (*)();
using DllUnregisterServerFn = com::HResult (*)();
}

namespace com {
inline constexpr const char* kGetClassObjectSymbol = "DllGetClassObject";
inline constexpr const char* kCanUnloadNowSymbol = "DllCanUnloadNow";
inline constexpr const char* kRegisterServerSymbol = "DllRegisterServer";
inline constexpr const char* kUnregisterServerSymbol = "DllUnregisterServer";

// The path of the shared library that holds the given address (the server's own file,
// for self-registration).
std::string modulePathOf(const void* address);
}  // namespace com
