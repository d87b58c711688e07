#pragma once
// Symbol visibility of the public library. The shared library is built with every symbol
// hidden and exports only what is marked DOVRANE_API, so nothing of the engine behind it
// leaks into a program's namespace; exception classes are marked as well, so a program
// catches them by type across the library's boundary.
#if defined(__GNUC__) || defined(__clang__)
#  define DOVRANE_API __attribute__((visibility("default")))
#else
#  define DOVRANE_API
#endif
