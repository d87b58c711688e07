#pragma once
// Access to an object reference that may not be set yet. A member of the auxiliary
// object stays empty when its binding failed (Initialize ended early), and the host may
// hand back an empty reference; calling through it is the platform's "object variable
// not set" (91), raised as a run-time error like every other failure, never a crash.
#include <string>

#include "com/unknown.hpp"
#include "runtime/errors.hpp"

namespace dovrane {

template <class T>
T& ref(const com::Ptr<T>& p, const char* what = nullptr) {
    if (!p) throw rt::ObjectNotSetError(what ? std::string("Object variable not set: ") + what
                                             : std::string("Object variable not set"));
    return *p;
}

}  // namespace dovrane
