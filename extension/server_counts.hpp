#pragma once
// The extension library's own counts of live objects and server locks, which decide
// DllCanUnloadNow. Defined in the module source (server_module.cpp).
#include "com/class_factory.hpp"

namespace dovrane {

com::ServerCounts& serverCounts();

}  // namespace dovrane
