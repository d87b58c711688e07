#pragma once
// A property package: a thermodynamic model over named components, and the calculations
// on one composition (TP flash, bubble and dew points, critical point).
//
// Thread safety: a Package is an immutable value; copies share the model. Every const
// member may be called from several threads at once: each call works on scratch of its
// own and starts cold, so a result never depends on what was computed before it.
#include <memory>
#include <string>
#include <vector>

#include "dovrane/export.hpp"
#include "dovrane/status.hpp"
#include "dovrane/units.hpp"

namespace dovrane {

// The property packages, by the names the tools use: "Peng-Robinson", "SRK", "NRTL",
// "NRTL-LLE", "UNIQUAC", "UNIFAC", "UNIFAC-LLE", "UNIFAC (Dortmund)", "Ideal".
DOVRANE_API std::vector<std::string> packageNames();
// The display names of every component of the shipped databank, in file order.
DOVRANE_API std::vector<std::string> componentNames();
// The folder the databank is read from: $DOVRANE_DATA_DIR/data/thermo when the variable is
// set, else data/thermo beside the running program or the library (a build tree), else
// share/dovrane/data/thermo of the prefix the library or program is installed in, else
// under the folder named by useInstalledData().
DOVRANE_API std::string dataFolder();
// The library's version, "1.0".
DOVRANE_API const char* version();

// Names the installed share/dovrane folder (the one holding data/) for a program that
// cannot be found relative to it: one linked with the static library, anywhere. The CMake
// package does this for every program linked with dovrane::engine_static (through the
// definition of DOVRANE_INSTALLED_DATA below); the folders of dataFolder() come first.
DOVRANE_API void useInstalledData(const char* root);
#ifdef DOVRANE_INSTALLED_DATA
namespace detail {
inline const bool installedDataNoted = (useInstalledData(DOVRANE_INSTALLED_DATA), true);
}
#endif

struct PackageOptions {
    Units units = Units::CelsiusKilopascal;
    // The user's own binary-parameter files (the format of the shipped nrtl.csv, uniquac.csv
    // or kij.csv; only i, j and the parameter columns are needed). A row replaces the
    // shipped set of its pair for the packages of its model. Given, they take the place of
    // the files of $DOVRANE_PARAMETERS (as the tools' --parameters do); left empty, those
    // apply.
    std::vector<std::string> parameterFiles;
};

enum class PhaseKind { Vapour, Liquid };

struct Phase {
    PhaseKind kind = PhaseKind::Liquid;
    double fraction = 0;    // of the feed, mole basis
    std::vector<double> x;  // mole fractions, one per package component
};

// The result of a TP flash.
struct FlashResult {
    Status status = Status::NotConverged;
    std::string reason;  // empty when status is Ok
    int iterations = 0;
    double temperature = 0, pressure = 0;  // as given, package units
    // The vapour first if present, then at most two liquids: the first liquid is the one
    // richer in the component whose fractions in the two liquids differ most (in a binary
    // of water and an organic liquid that mix little, the aqueous one).
    std::vector<Phase> phases;

    bool ok() const { return status == Status::Ok; }
    // The molar vapour fraction (0 without a vapour; NaN unless ok()).
    DOVRANE_API double vapourFraction() const;
};

// A bubble point (the liquid of composition x forms its first bubble) or dew point (the
// vapour of composition y forms its first drop).
struct SaturationResult {
    Status status = Status::NotConverged;
    std::string reason;
    int iterations = 0;
    // Both in package units; the one that was given is echoed, the other is the answer.
    // NaN unless ok().
    double temperature = 0, pressure = 0;
    // The phase that forms: the vapour at a bubble point, the liquid at a dew point.
    std::vector<double> incipient;
    // At a bubble point inside a liquid-liquid gap the bubble point is the three-phase one:
    // the two liquids in equilibrium with the vapour, in liquid order. Empty otherwise.
    bool threePhase = false;
    std::vector<double> liquid1, liquid2;

    bool ok() const { return status == Status::Ok; }
};

// The vapour-liquid critical point of a composition.
struct CriticalPoint {
    Status status = Status::NotConverged;
    std::string reason;
    int iterations = 0;
    double temperature = 0, pressure = 0;  // package units; NaN unless ok()

    bool ok() const { return status == Status::Ok; }
};

// Where one pair's binary parameters come from: "Ethanol – Water: fitted NRTL set (...)".
struct PairSourceLine {
    int first = 0, second = 0;  // package positions
    std::string text;
    bool warning = false;  // the pair has no prediction in a package that is not "Ideal"
};

class DOVRANE_API Package {
public:
    // Builds the package `name` (exactly or ignoring case) over the components named by
    // display name (any letter case), id or CAS number. Throws PackageError for an unknown
    // package or component (naming the closest names), a component named twice, a
    // parameter file that cannot be read or a package that cannot describe a pair.
    static Package create(const std::string& name, const std::vector<std::string>& components,
                          const PackageOptions& options = {});

    // The canonical package name ("NRTL") and the components' display names, in the
    // order given.
    const std::string& name() const;
    const std::vector<std::string>& components() const;
    int size() const;
    Units units() const;
    // The position of a component named as create() accepts; throws InputError when the
    // package does not hold it.
    int position(const std::string& component) const;
    // The same package in other units, sharing the model.
    Package withUnits(Units units) const;

    // Every pair (0,1), (0,2), ..., (1,2), ... and its parameters' source.
    const std::vector<PairSourceLine>& pairSources() const;
    // The notes of the package's construction (pairs without a fitted set, caveats of the
    // data), one line each.
    const std::vector<std::string>& notes() const;
    // For an activity-model package used between two temperatures (package units): one
    // line per component whose vapour pressure is extrapolated there.
    std::vector<std::string> rangeWarnings(double temperatureLow, double temperatureHigh) const;

    // TP flash of the feed z (mole fractions, one per component; normalised here). At most
    // one vapour and two liquids. Throws InputError for a z of the wrong size or with an
    // entry that is negative or no number, or a temperature or pressure that is not
    // positive and finite; a flash that does not converge is a result with that status.
    FlashResult flash(double temperature, double pressure, const std::vector<double>& z) const;

    // Bubble and dew points of the composition (normalised here) at a fixed pressure (the
    // temperature is solved for) or a fixed temperature (the pressure is). Failures as for
    // flash(); a state that does not exist (above the critical region) is NoSolution.
    SaturationResult bubblePoint(const Condition& condition, const std::vector<double>& x) const;
    SaturationResult dewPoint(const Condition& condition, const std::vector<double>& y) const;

    // The vapour-liquid critical point of the composition z (normalised here), where its
    // bubble and dew curves meet: the phase envelope followed from a bubble point at low
    // pressure across K = 1 (a pure component's is its own). NoSolution for a package
    // without one (the activity models, whose vapour and liquid are separate models).
    CriticalPoint criticalPoint(const std::vector<double>& z) const;

    struct Impl;
    // The implementation, for the library's own diagram functions.
    const Impl& impl() const { return *impl_; }

private:
    explicit Package(std::shared_ptr<const Impl> impl, Units units);
    std::shared_ptr<const Impl> impl_;
    Units units_;
};

}  // namespace dovrane
