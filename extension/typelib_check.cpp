#include "extension/tarvik_typelib.hpp"
