#pragma once
// What a public Package holds, and the conversions and checks every public calculation
// shares. Internal to the library: the public headers only declare Package::Impl.
#include <optional>
#include <string>
#include <vector>

#include "dovrane/diagrams.hpp"
#include "dovrane/package.hpp"
#include "engine/property_package.hpp"
#include "engine/solvers/equilibrium.hpp"

namespace dovrane {

struct Package::Impl {
    engine::PropertyPackage package;
    std::vector<std::string> names;  // display names, package order
    std::vector<PairSourceLine> pairs;
    std::vector<std::string> parameterFiles;  // the user's, as given to create()
};

namespace api {

// Package units <-> the engine's K and Pa.
double kelvin(Units units, double temperature);
double pascal(Units units, double pressure);
double temperatureIn(Units units, double kelvin);
double pressureIn(Units units, double pascal);

// InputError unless the value is a positive, finite temperature or pressure in `units`
// (above 0 K, above 0 Pa); `what` names the argument. Returns K or Pa.
double checkedKelvin(Units units, double temperature, const char* what);
double checkedPascal(Units units, double pressure, const char* what);

// A composition of the package's size, each entry finite and not negative, with a positive
// sum; returned normalised. InputError otherwise, naming `what`.
std::vector<double> checkedComposition(const Package::Impl& impl, const std::vector<double>& z, const char* what);
// InputError unless 0 <= position < size and the positions differ.
void checkPositions(const Package::Impl& impl, const std::vector<int>& positions, const char* what);

// The diagram's components: the ones given (checked), or the package's own when it has
// exactly two (three); InputError otherwise.
BinaryPair binaryPair(const Package::Impl& impl, const std::optional<BinaryPair>& given, const char* what);
TernaryComponents ternaryComponents(const Package::Impl& impl, const std::optional<TernaryComponents>& given,
                                    const char* what);

// "" for a calculation that succeeded, else the engine's reason after the calculation's
// name: "bubble point: above the critical region".
std::string reasonOf(const char* calculation, const engine::Outcome& outcome);
Status publicStatus(engine::Status status);

double notANumber();

}  // namespace api
}  // namespace dovrane
