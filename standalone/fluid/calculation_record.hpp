#pragma once
// What one fluid has computed since its package last reported it: which components were
// present (a positive fraction) in a flash or saturation, and between which temperatures
// each of them was used, so that the package can name the pairs and the range warnings of
// exactly what was computed (a binary diagram inside an eight-component package names its
// one pair). Written by its fluid on every calculation without allocating; read and
// cleared by the package, under the package's lock.
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace standalone {

struct CalculationRecord {
    explicit CalculationRecord(int components)
        : low(static_cast<std::size_t>(components), kNone),
          high(static_cast<std::size_t>(components), -kNone),
          present(static_cast<std::size_t>(components), 0) {}

    // A calculation of composition z (package order) at temperatures tLow..tHigh (K) and
    // the given pressure (Pa); a temperature that is not known (a saturation at a pressure
    // that failed) is NaN and marks the components present only; so is a pressure that was
    // not given but computed.
    void note(const std::vector<double>& z, double tLow, double tHigh, double pressure) {
        used = true;
        if (!std::isnan(pressure) && pressure > highestPressure) highestPressure = pressure;
        for (std::size_t i = 0; i < z.size() && i < present.size(); ++i) {
            if (!(z[i] > 0.0)) continue;
            present[i] = 1;
            if (!std::isnan(tLow) && tLow < low[i]) low[i] = tLow;
            if (!std::isnan(tHigh) && tHigh > high[i]) high[i] = tHigh;
        }
    }
    void clear() {
        used = false;
        highestPressure = -kNone;
        for (std::size_t i = 0; i < present.size(); ++i) {
            present[i] = 0;
            low[i] = kNone;
            high[i] = -kNone;
        }
    }
    // Whether component i was used at a known temperature.
    bool hasTemperature(std::size_t i) const { return low[i] <= high[i]; }

    static constexpr double kNone = std::numeric_limits<double>::infinity();
    bool used = false;
    std::vector<double> low, high;  // K; +inf / -inf while unknown
    double highestPressure = -kNone;  // Pa, of the calculations given a pressure
    std::vector<char> present;
};

}  // namespace standalone
