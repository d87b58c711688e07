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

}  // namespace dovrane
