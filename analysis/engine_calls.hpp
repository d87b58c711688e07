#pragma once
// The analyses' only door into the thermodynamic engine: a property package over two or
// three components and the phase equilibria the analyses ask of it (bubble and dew
// points at a fixed pressure or temperature, isothermal flashes). Plain values in and
// out, SI units; nothing of the engine's types shows here, so a change of the engine's
// interface changes the one source file behind this header.
#include <memory>
#include <string>
#include <vector>

#include "analysis/condition.hpp"

namespace analysis {

// A bubble point of a liquid x: its temperature and pressure and the vapour y. Inside a
// liquid-liquid gap it is the three-phase point: the liquid splits into liquid1 and
// liquid2 (in the engine's deterministic liquid order), all three in equilibrium; both
// are zero otherwise.
struct BubblePoint {
    double t = 0, p = 0;  // K, Pa
    Fractions y{};
    bool threePhase = false;
    Fractions liquid1{}, liquid2{};
};

// A dew point of a vapour y: the incipient liquid x.
struct DewPoint {
    double t = 0, p = 0;  // K, Pa
    Fractions x{};
};

// An isothermal flash: up to one vapour and two liquids.
struct FlashPhases {
    bool hasVapour = false;
    double vapourAmount = 0;  // mole fraction of the feed
    Fractions vapour{};
    int liquids = 0;  // 0, 1 or 2, in the engine's liquid order
    double liquidAmount[2] = {0, 0};
    Fractions liquid[2]{};
};

// A mixture critical point of a binary at a fixed pressure or temperature, where its
// bubble and dew curves join: T in K, P in Pa, x1 the first component's mole fraction.
struct CriticalPoint {
    double t = 0, p = 0, x1 = 0;
};

// The units the front ends show (degrees Celsius, kilopascal), from the engine's own
// conversions, so the analyses' pictures and tables agree with every other tool.
double celsiusFromKelvin(double kelvin);
double kilopascalFromPascal(double pascal);
double kelvinFromCelsius(double celsius);
double pascalFromKilopascal(double kilopascal);

class EquilibriumCalls {
public:
    // Throws std::invalid_argument for an unknown package or component (the message names
    // the closest known names), a component named twice, or other than two or three.
    EquilibriumCalls(const std::string& package, const std::vector<std::string>& components);
    // The same with the user's own binary-parameter files on top of the shipped ones, in
    // place of those of DOVRANE_PARAMETERS (engine::ComponentDatabase::withParameters); a
    // file that cannot be read or is malformed throws std::invalid_argument naming it.
    EquilibriumCalls(const std::string& package, const std::vector<std::string>& components,
                     const std::vector<std::string>& parameterFiles);
    ~EquilibriumCalls();
    EquilibriumCalls(const EquilibriumCalls&) = delete;
    EquilibriumCalls& operator=(const EquilibriumCalls&) = delete;

    int size() const { return n_; }
    const std::string& package() const { return package_; }
    // The components under their database display names, in the order given.
    const std::vector<std::string>& components() const { return names_; }
    // What the package said when it was made (pairs without parameters, data caveats).
    const std::vector<std::string>& notes() const { return notes_; }
    // kg/mol of each component, in order.
    const std::vector<double>& molarMasses() const { return molarMasses_; }

    // x: mole fractions, non-negative, summing to one over size() entries (absent
    // components zero; a pure component is allowed). False when the engine finds no
    // point; `reason()` then says why. Near a mixture critical point a composition may
    // have two dew points and no bubble point (or the reverse): bubble() is then false,
    // never a dew point under the bubble point's name. Allocates nothing after the first
    // calls.
    bool bubble(const Condition& c, const Fractions& x, BubblePoint& out);
    bool dew(const Condition& c, const Fractions& y, DewPoint& out);
    // T in K, P in Pa.
    bool flash(double t, double p, const Fractions& z, FlashPhases& out);

    // A binary's mixture critical points at the condition: none for an activity-model
    // package (no vapour-liquid critical point), for three components, or where the curves
    // run from one pure component to the other.
    std::vector<CriticalPoint> criticalPoints(const Condition& c);

    // Two liquids of a binary whose first-component fractions differ by less than this
    // are reported by flash() as one liquid (near a critical solution point).
    double liquidResolution() const;

    // Why the last call returned false, as a short static text.
    const char* reason() const { return reason_; }
    // How many bubble and dew points and flashes were asked for so far.
    long calls() const { return calls_; }

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
    int n_ = 0;
    std::string package_;
    std::vector<std::string> names_, notes_;
    std::vector<double> molarMasses_;
    const char* reason_ = "";
    long calls_ = 0;
};

}  // namespace analysis
