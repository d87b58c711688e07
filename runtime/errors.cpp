#include "runtime/errors.hpp"
// The hierarchy is header-only; this unit gives the static library a body and a single
// place for its vtables.
namespace rt {}
