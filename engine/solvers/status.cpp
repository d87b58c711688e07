#include "engine/solvers/status.hpp"

namespace engine {

const char* describe(Status s) {
    switch (s) {
        case Status::Ok: return "converged";
        case Status::NoSolution: return "no solution in the model's range";
        case Status::NotConverged: return "did not converge";
        case Status::InvalidInput: return "composition is not a mixture";
    }
    return "unknown";
}

}  // namespace engine
