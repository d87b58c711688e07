#pragma once
// The Dovrane thermodynamic library: property packages over a component databank, TP
// flashes, bubble and dew points, and the binary and ternary diagrams of the tools.
//
//     #include <dovrane/dovrane.hpp>
//     auto nrtl = dovrane::Package::create("NRTL", {"Ethanol", "Water"});
//     auto bubble = nrtl.bubblePoint(dovrane::Condition::pressure(101.325), {0.5, 0.5});
//     if (bubble.ok()) std::printf("%.2f C\n", bubble.temperature);
//
// Link dovrane::engine (shared) or dovrane::engine_static from find_package(dovrane), or
// `pkg-config --cflags --libs dovrane`.
#include "dovrane/diagrams.hpp"
#include "dovrane/package.hpp"
#include "dovrane/status.hpp"
#include "dovrane/units.hpp"
