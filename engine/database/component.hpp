#pragma once
// One pure component of the database, in SI units.
#include <optional>
#include <string>

namespace engine {

// DIPPR eq. 101: ln(P/Pa) = A + B/T + C ln T + D T^E, valid for T in [tMin, tMax] K.
struct Dippr101 {
    double a = 0, b = 0, c = 0, d = 0, e = 0;
    double tMin = 0, tMax = 0;
};

// Antoine: log10(P/Pa) = A - B/(T + C), valid for T in [tMin, tMax] K.
struct Antoine {
    double a = 0, b = 0, c = 0;
    double tMin = 0, tMax = 0;
};

struct Component {
    std::string id;           // key of the interaction-parameter files
    std::string displayName;  // what a fluid package shows
    std::string name;
    std::string formula;
    std::string cas;
    double molarMass = 0;  // kg/mol
    double tc = 0;         // K
    double pc = 0;         // Pa
    double omega = 0;
    double tb = 0;  // normal boiling point, K (0 when the file has none)
    double uniquacR = 0, uniquacQ = 0;  // 0 when the file has none
    std::optional<Dippr101> dippr;
    std::optional<Antoine> antoine;
};

}  // namespace engine
