// The binary sweep of the tools without the host: the same compositions (x = i / steps,
// the two fractions normalised as the host's fluid normalises them), the same order of
// calculations (bubble, then dew, on one Equilibrium, so each row starts warm from the one
// before) and the same unit conversions, hence the same doubles as `dovrane plot`'s table.
#include <fmt/format.h>

#include "api/package_impl.hpp"
#include "dovrane/diagrams.hpp"
#include "engine/solvers/composition.hpp"

namespace dovrane {

namespace {

constexpr int kMaxSteps = 100000;

void checkSteps(int steps, const char* what) {
    if (steps < 1 || steps > kMaxSteps)
        throw InputError(fmt::format("{}: {} composition steps; the sweep takes 1 to {}", what, steps, kMaxSteps));
}


BinaryTable sweep(const Package& package, BinaryTable::Kind kind, const Condition& condition, int steps,
                  std::optional<BinaryPair> requested, const char* what) {
    const Package::Impl& impl = package.impl();
    const Units units = package.units();
    checkSteps(steps, what);
    const BinaryPair pair = api::binaryPair(impl, requested, what);
    const bool atPressure = condition.fixed == Condition::Fixed::Pressure;
    const double fixed = atPressure ? api::checkedPascal(units, condition.value, what)
                                    : api::checkedKelvin(units, condition.value, what);
    const auto solvedFor = atPressure ? engine::SolvedFor::Temperature : engine::SolvedFor::Pressure;

    BinaryTable table;
    table.kind = kind;
    table.condition = condition;
    table.units = units;
    const auto rows = static_cast<std::size_t>(steps) + 1;
    table.x.resize(rows);
    table.bubble.assign(rows, api::notANumber());
    table.dew.assign(rows, api::notANumber());
    table.y.assign(rows, api::notANumber());
    table.failed.assign(rows, 0);
    table.reasons.assign(rows, std::string());

    engine::Equilibrium equilibrium(*impl.package.model);
    std::vector<double> z(impl.names.size(), 0.0), feed(z.size(), 0.0);
    engine::SaturationPoint bubble, dew;
    const auto solved = [&](const engine::SaturationPoint& point) {
        return atPressure ? api::temperatureIn(units, point.t) : api::pressureIn(units, point.p);
    };
    for (std::size_t i = 0; i < rows; ++i) {
        const double x = static_cast<double>(i) / steps;
        table.x[i] = x;
        z[pair.first] = x;
        z[pair.second] = 1.0 - x;
        feed = z;
        engine::normalise(feed);

        equilibrium.bubble(solvedFor, fixed, feed, bubble);
        std::string reason = api::reasonOf("bubble point", bubble);
        if (reason.empty()) {
            equilibrium.dew(solvedFor, fixed, feed, dew);
            reason = api::reasonOf("dew point", dew);
        }
        if (!reason.empty()) {
            table.failed[i] = 1;
            table.reasons[i] = std::move(reason);
            ++table.failedCount;
            continue;
        }
        table.y[i] = bubble.incipient[pair.first];
        if (kind != BinaryTable::Kind::Xy) {
            table.bubble[i] = solved(bubble);
            table.dew[i] = solved(dew);
        }
    }
    return table;
}

}  // namespace

BinaryTable txy(const Package& package, double pressure, int steps, std::optional<BinaryPair> pair) {
    return sweep(package, BinaryTable::Kind::Txy, Condition::pressure(pressure), steps, pair, "txy");
}

BinaryTable pxy(const Package& package, double temperature, int steps, std::optional<BinaryPair> pair) {
    return sweep(package, BinaryTable::Kind::Pxy, Condition::temperature(temperature), steps, pair, "pxy");
}

BinaryTable xy(const Package& package, const Condition& condition, int steps, std::optional<BinaryPair> pair) {
    return sweep(package, BinaryTable::Kind::Xy, condition, steps, pair, "xy");
}

BinaryCriticalPoints criticalPoints(const Package& package, const Condition& condition,
                                    std::optional<BinaryPair> requested) {
    const Package::Impl& impl = package.impl();
    const Units units = package.units();
    const bool atPressure = condition.fixed == Condition::Fixed::Pressure;
    const double fixed = atPressure ? api::checkedPascal(units, condition.value, "criticalPoints")
                                    : api::checkedKelvin(units, condition.value, "criticalPoints");
    const BinaryPair pair = api::binaryPair(impl, requested, "criticalPoints");

    engine::Equilibrium equilibrium(*impl.package.model);
    std::vector<engine::BinaryCriticalPoint> found;
    const engine::Status status = equilibrium.criticalPoints(
        pair.first, pair.second, atPressure ? engine::SolvedFor::Temperature : engine::SolvedFor::Pressure, fixed,
        found);
    BinaryCriticalPoints out;
    out.status = api::publicStatus(status);
    for (const auto& c : found)
        out.points.push_back({c.x, api::temperatureIn(units, c.t), api::pressureIn(units, c.p)});
    if (status == engine::Status::NoSolution)
        out.reason = "criticalPoints: the bubble and dew curves do not join at this condition";
    else if (status != engine::Status::Ok)
        out.reason = std::string("criticalPoints: ") + engine::describe(status);
    return out;
}

}  // namespace dovrane
