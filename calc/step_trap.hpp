#pragma once
#include "runtime/bool16.hpp"
#include "runtime/errors.hpp"

namespace dovrane {

// The calculation's error trap, one step at a time: a run-time error raised by the step
// makes the result false and the calculation goes on with the next step.
template <class Step>
void trapStep(rt::Bool16& result, Step&& step) {
    try {
        step();
    } catch (const rt::Error&) {
        result = false;
    }
}

// A test under the same trap: when evaluating it raises a run-time error, the result
// becomes false and the steps it guards run as if it had passed (the answer is true).
template <class Test>
bool trapTest(rt::Bool16& result, Test&& test) {
    try {
        return static_cast<bool>(test());
    } catch (const rt::Error&) {
        result = false;
        return true;
    }
}

}  // namespace dovrane
