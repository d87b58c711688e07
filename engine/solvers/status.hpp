#pragma once
// How a solver ended. Solvers never return NaN or a number that is not the answer: a
// result is meaningful only with Status::Ok.
namespace engine {

enum class Status {
    Ok,
    NoSolution,    // the requested state does not exist (above the critical region, the
                   // trivial solution, a temperature outside the model's range)
    NotConverged,  // the iteration limit was reached
    InvalidInput,  // a composition with a negative entry or without any positive one
};

const char* describe(Status s);

}  // namespace engine
