// Pairs whose parameters are made when a calculation first needs them: each is made once
// however many threads, copies and subsets ask for it, lands in both orientations, and a
// pair no calculation uses is never regressed. A package's regressed fills are the same
// numbers a direct regression gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/estimation/binary_fit.hpp"
#include "engine/models/binary_parameters.hpp"
#include "engine/models/gamma_phi_model.hpp"
#include "engine/models/nrtl.hpp"
#include "engine/models/unifac.hpp"
#include "engine/models/uniquac.hpp"
#include "engine/solvers/equilibrium.hpp"
#include "engine_test_support.hpp"

namespace engine {
namespace {

using testing::package;

constexpr int kThreads = 8;
constexpr double kAtmosphere = 101325.0;  // Pa

// Three components, (0, 1) fitted, (0, 2) and (1, 2) deferred; each maker counts its calls.
struct ThreeComponents {
    std::atomic<int> calls02{0}, calls12{0};
    std::shared_ptr<BinaryParameters> table;

    ThreeComponents() {
        std::vector<double> a(9, 0.0), b(9, 0.0), alpha(9, 0.0);
        a[0 * 3 + 1] = 0.5;
        a[1 * 3 + 0] = -0.25;
        alpha[1] = alpha[3] = 0.3;
        table = std::make_shared<BinaryParameters>(3, a, b, alpha);
        table->defer(0, 2, [this] {
            ++calls02;
            return BinaryParameters::Pair{1.0, 100.0, 2.0, 200.0, 0.2};
        });
        table->defer(2, 1, [this] {
            ++calls12;
            return BinaryParameters::Pair{3.0, 300.0, 4.0, 400.0, 0.25};
        });
    }
};

TEST(DeferredPairs, AreMadeOnceWhenFirstNeededInBothOrientations) {
    ThreeComponents t;
    EXPECT_EQ(t.table->deferredPairs(), 2);
    EXPECT_EQ(t.table->madePairs(), 0);

    // A subset of the fitted pair makes nothing.
    const auto fitted = t.table->subset(std::vector<int>{1, 0});
    EXPECT_EQ(t.table->madePairs(), 0);
    EXPECT_EQ(fitted->a()[0 * 2 + 1], -0.25);
    EXPECT_EQ(fitted->a()[1 * 2 + 0], 0.5);

    // Asked for as (1, 2) or (2, 1), the pair deferred as (2, 1) is made once, (2, 1) as given.
    const auto pair = t.table->subset(std::vector<int>{1, 2});
    t.table->require(std::vector<int>{2, 1});
    EXPECT_EQ(t.calls12.load(), 1);
    EXPECT_EQ(t.calls02.load(), 0);
    EXPECT_EQ(t.table->madePairs(), 1);
    EXPECT_EQ(pair->a()[1 * 2 + 0], 3.0);  // (2, 1): aij
    EXPECT_EQ(pair->b()[1 * 2 + 0], 300.0);
    EXPECT_EQ(pair->a()[0 * 2 + 1], 4.0);  // (1, 2): aji
    EXPECT_EQ(pair->b()[0 * 2 + 1], 400.0);
    EXPECT_EQ(pair->alpha()[1], 0.25);
    EXPECT_EQ(pair->alpha()[2], 0.25);
    EXPECT_EQ(pair->deferredPairs(), 0);

    t.table->requireAll();
    EXPECT_EQ(t.calls02.load(), 1);
    EXPECT_EQ(t.calls12.load(), 1);
    EXPECT_EQ(t.table->madePairs(), 2);
    EXPECT_EQ(t.table->a()[0 * 3 + 2], 1.0);
    EXPECT_EQ(t.table->a()[2 * 3 + 0], 2.0);
    EXPECT_EQ(t.table->a()[0 * 3 + 1], 0.5);  // the fitted pair untouched
}

TEST(DeferredPairs, ManyThreadsAskingAtOnceMakeEachPairOnce) {
    ThreeComponents t;
    const Nrtl model(t.table);
    std::vector<std::thread> threads;
    std::vector<double> results(kThreads * 3, 0.0);
    for (int k = 0; k < kThreads; ++k)
        threads.emplace_back([&, k] {
            // Half the threads evaluate a subset, half the whole model.
            const double x[3] = {0.2, 0.3, 0.5};
            if (k % 2 == 0) {
                const auto sub = model.subset({0, 2});
                auto ws = sub->makeWorkspace();
                sub->lnGamma(*ws, 350.0, x, &results[static_cast<std::size_t>(3 * k)], nullptr, nullptr);
            } else {
                auto ws = model.makeWorkspace();
                model.lnGamma(*ws, 350.0, x, &results[static_cast<std::size_t>(3 * k)], nullptr, nullptr);
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(t.calls02.load(), 1);
    EXPECT_EQ(t.calls12.load(), 1);
    for (int k = 2; k < kThreads; ++k)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(results[static_cast<std::size_t>(3 * k + i)], results[static_cast<std::size_t>(3 * (k % 2) + i)]);
}

TEST(DeferredPairs, AMakerThatFailsIsTriedAgainAndMakesNothingMeanwhile) {
    std::vector<double> a(4, 0.0), b(4, 0.0);
    BinaryParameters table(2, a, b, {});
    int calls = 0;
    table.defer(0, 1, [&calls] {
        if (++calls == 1) throw std::runtime_error("not this time");
        return BinaryParameters::Pair{1.0, 2.0, 3.0, 4.0, 0.0};
    });
    EXPECT_THROW(table.requireAll(), std::runtime_error);
    EXPECT_EQ(table.madePairs(), 0);
    table.requireAll();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(table.madePairs(), 1);
    EXPECT_EQ(table.a()[1], 1.0);
    EXPECT_EQ(table.a()[2], 3.0);
}

TEST(DeferredPairs, RefusesTablesOfTheWrongSizeAndPairsOutsideThem) {
    EXPECT_THROW(BinaryParameters(3, std::vector<double>(4), std::vector<double>(9), {}), std::invalid_argument);
    EXPECT_THROW(BinaryParameters(2, std::vector<double>(4), std::vector<double>(4), std::vector<double>(3)),
                 std::invalid_argument);
    BinaryParameters table(2, std::vector<double>(4), std::vector<double>(4), {});
    EXPECT_THROW(table.defer(1, 1, [] { return BinaryParameters::Pair{}; }), std::invalid_argument);
    EXPECT_THROW(table.defer(0, 2, [] { return BinaryParameters::Pair{}; }), std::invalid_argument);
    EXPECT_THROW(Nrtl(std::make_shared<const BinaryParameters>(2, std::vector<double>(4), std::vector<double>(4),
                                                               std::vector<double>{})),
                 std::invalid_argument);
}

const BinaryParameters& tablesOf(const ActivityModel& activity) {
    if (const auto* nrtl = dynamic_cast<const Nrtl*>(&activity)) return nrtl->parameters();
    return dynamic_cast<const Uniquac&>(activity).parameters();
}

const ActivityModel& activityOf(const PropertyPackage& pkg) {
    return dynamic_cast<const GammaPhiModel&>(*pkg.model).activity();
}

const BinaryParameters& tablesOf(const PropertyPackage& pkg) { return tablesOf(activityOf(pkg)); }

int position(const PropertyPackage& pkg, const std::string& name) {
    const auto it = std::find_if(pkg.components.begin(), pkg.components.end(),
                                 [&](const Component& c) { return c.displayName == name; });
    return static_cast<int>(it - pkg.components.begin());
}

std::vector<double> binary(int n, int first, int second, double x) {
    std::vector<double> z(static_cast<std::size_t>(n), 0.0);
    z[static_cast<std::size_t>(first)] = x;
    z[static_cast<std::size_t>(second)] = 1.0 - x;
    return z;
}

const std::vector<std::string> kDefaultComponents = {"Water",         "Ethanol",   "Methanol", "Acetone",
                                                     "Ethyl Acetate", "1-Butanol", "Benzene",  "Toluene"};

// The main job's case: a T-x-y of ethanol - water (a fitted pair) in the eight-component
// default package, whose ten pairs without a fitted set are never regressed.
TEST(DeferredPairs, ADiagramOfAFittedPairRegressesNoneOfTheOthers) {
    const PropertyPackage pkg = package("NRTL", kDefaultComponents);
    const BinaryParameters& tables = tablesOf(pkg);
    ASSERT_EQ(tables.deferredPairs(), 10);
    EXPECT_EQ(tables.madePairs(), 0);

    Equilibrium eq(*pkg.model);
    const int ethanol = position(pkg, "Ethanol"), water = position(pkg, "Water");
    SaturationPoint bubble, dew;
    for (int k = 0; k <= 20; ++k) {
        const auto z = binary(eq.size(), ethanol, water, k / 20.0);
        eq.bubble(SolvedFor::Temperature, kAtmosphere, z, bubble);
        eq.dew(SolvedFor::Temperature, kAtmosphere, z, dew);
        ASSERT_EQ(bubble.status, Status::Ok) << k;
        ASSERT_EQ(dew.status, Status::Ok) << k;
    }
    EXPECT_EQ(tables.madePairs(), 0);

    // Water - toluene has no fitted set: its first point regresses that one pair.
    const auto z = binary(eq.size(), water, position(pkg, "Toluene"), 0.5);
    eq.bubble(SolvedFor::Temperature, kAtmosphere, z, bubble);
    EXPECT_EQ(bubble.status, Status::Ok);
    EXPECT_EQ(tables.madePairs(), 1);
}

struct FillCase {
    std::string package, first, second;  // a pair without a fitted set
};

std::ostream& operator<<(std::ostream& os, const FillCase& c) { return os << c.package << " " << c.first << "-" << c.second; }

class DeferredFills : public ::testing::TestWithParam<FillCase> {};

// The fill the package makes when asked is the regression of the pair's UNIFAC binary, in
// the package's order of the two components, whichever order the subset asks in.
TEST_P(DeferredFills, EqualTheDirectRegressionOfTheUnifacBinary) {
    const FillCase& c = GetParam();
    const PropertyPackage pkg = package(c.package, {c.first, "Ethanol", c.second});
    const auto& source = pkg.pairs[1];  // (0, 2)
    ASSERT_EQ(source.origin, PairOrigin::Unifac);
    const int i = 0, j = 2;
    const auto reversed = activityOf(pkg).subset({j, i});
    const BinaryParameters& made = tablesOf(*reversed);
    EXPECT_EQ(tablesOf(pkg).madePairs(), 1);

    const auto& db = *ComponentDatabase::shared();
    const std::size_t both[2] = {db.resolve(c.first), db.resolve(c.second)};
    const Unifac reference(unifacParameters(db.unifac(), *source.unifac, both));
    const Component& a = pkg.components[0];
    const Component& b = pkg.components[2];
    const bool liquid = c.package == "NRTL-LLE";
    double low = std::min(a.tb, b.tb) - 20.0, high = std::max(a.tb, b.tb) + 20.0;
    if (liquid) low = std::min(low, 283.15);
    estimation::BinaryFit fit;
    if (c.package == "UNIQUAC") {
        const double r[2] = {a.uniquacR, b.uniquacR}, q[2] = {a.uniquacQ, b.uniquacQ};
        fit = estimation::fitUniquac(reference, r, q, low, high);
    } else {
        const double alpha = liquid || estimation::splitsWithin(reference, low, high) ? 0.2 : 0.3;
        fit = estimation::fitNrtl(reference, low, high, alpha);
        EXPECT_EQ(made.alpha()[1], fit.alpha);
    }
    // The subset lists (second, first): its (1, 0) entry is the package's (0, 2).
    EXPECT_EQ(made.a()[1 * 2 + 0], fit.a12);
    EXPECT_EQ(made.b()[1 * 2 + 0], fit.b12);
    EXPECT_EQ(made.a()[0 * 2 + 1], fit.a21);
    EXPECT_EQ(made.b()[0 * 2 + 1], fit.b21);
}

INSTANTIATE_TEST_SUITE_P(Packages, DeferredFills,
                         ::testing::Values(FillCase{"NRTL", "Water", "Toluene"},
                                           FillCase{"NRTL-LLE", "Water", "Toluene"},
                                           FillCase{"UNIQUAC", "Water", "Benzene"}));

}  // namespace
}  // namespace engine
