#pragma once
// How a calculation of the library ended, and the exceptions it throws.
//
// Two kinds of failure, kept apart:
//  - a calculation that could not be done (no bubble point above the critical region, a
//    flash that did not converge) is a result whose `status` is not Ok and whose `reason`
//    says why, in a sentence; its numbers are then meaningless and left NaN;
//  - a request that is not one (an unknown package or component, a composition of the
//    wrong length, a temperature that is no number) throws an exception derived from
//    dovrane::Error before anything is computed.
#include <stdexcept>
#include <string>
#include <vector>

#include "dovrane/export.hpp"

namespace dovrane {

enum class Status {
    Ok,
    NoSolution,    // the state asked for does not exist in the model's range
    NotConverged,  // the iteration limit was reached
    InvalidInput,  // the composition is not a mixture (a negative entry, nothing positive)
};

// "converged", "no solution in the model's range", "did not converge", ...
DOVRANE_API const char* describe(Status status);

// Every exception the library throws derives from this one.
class DOVRANE_API Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A request that is not one: a wrong number of fractions, a negative or non-finite
// fraction, temperature or pressure, a step count out of range, components that are not
// the package's. The message names the argument and shows the value.
class DOVRANE_API InputError : public Error {
public:
    using Error::Error;
};

// An unknown property package or component, a component named twice, a parameter file
// that cannot be read, or a package its model cannot describe (a UNIFAC package with a
// pair without group parameters). The message names what is unknown and, for a name,
// the closest known names.
class DOVRANE_API PackageError : public Error {
public:
    using Error::Error;
};

}  // namespace dovrane
