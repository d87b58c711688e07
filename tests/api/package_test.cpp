// A package through the public API: the physics of its calculations (material balance of a
// flash, bubble and dew points as one equilibrium seen from either side, pure-component
// limits), the unit rule, and the refusal of requests that are not ones.
#include <gtest/gtest.h>

#include <dovrane/dovrane.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <thread>

namespace {

using dovrane::Condition;
using dovrane::Package;
using dovrane::PackageOptions;
using dovrane::Units;

constexpr double kPressure = 101.325;  // kPa

const Package& ethanolWater() {
    static const Package p = Package::create("NRTL", {"Ethanol", "Water"});
    return p;
}

TEST(PublicPackage, ResolvesNamesAsTheToolsDo) {
    const Package p = Package::create("nrtl", {"ethanol", "7732-18-5"});
    EXPECT_EQ(p.name(), "NRTL");
    EXPECT_EQ(p.components(), (std::vector<std::string>{"Ethanol", "Water"}));
    EXPECT_EQ(p.position("WATER"), 1);
    ASSERT_EQ(p.pairSources().size(), 1u);
    EXPECT_NE(p.pairSources()[0].text.find("Ethanol"), std::string::npos);
    EXPECT_FALSE(p.pairSources()[0].warning);
}

struct Refusal {
    const char* name;
    std::function<void()> request;
    bool packageError;     // PackageError, else InputError
    const char* mentions;  // a part of the message
};

class PublicRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(PublicRefusals, ThrowTheirKindWithAMessage) {
    const Refusal& r = GetParam();
    try {
        r.request();
        FAIL() << r.name << " was not refused";
    } catch (const dovrane::PackageError& e) {
        EXPECT_TRUE(r.packageError) << r.name << ": " << e.what();
        EXPECT_NE(std::string(e.what()).find(r.mentions), std::string::npos) << e.what();
    } catch (const dovrane::InputError& e) {
        EXPECT_FALSE(r.packageError) << r.name << ": " << e.what();
        EXPECT_NE(std::string(e.what()).find(r.mentions), std::string::npos) << e.what();
    }
}

const auto& p = ethanolWater;
INSTANTIATE_TEST_SUITE_P(
    Table, PublicRefusals,
    ::testing::Values(
        Refusal{"unknown package", [] { Package::create("NRTX", {"Ethanol", "Water"}); }, true, "NRTX"},
        Refusal{"unknown component", [] { Package::create("NRTL", {"Ethenol", "Water"}); }, true, "Ethanol"},
        Refusal{"component named twice", [] { Package::create("NRTL", {"Water", "water"}); }, true, "twice"},
        Refusal{"missing parameter file",
                [] { Package::create("NRTL", {"Ethanol", "Water"}, {Units::CelsiusKilopascal, {"/no/such.csv"}}); },
                true, "/no/such.csv"},
        Refusal{"fractions of the wrong size", [] { p().flash(80, kPressure, {1.0}); }, false, "1 fractions"},
        Refusal{"negative fraction", [] { p().flash(80, kPressure, {1.2, -0.2}); }, false, "-0.2"},
        Refusal{"no positive fraction", [] { p().bubblePoint(Condition::pressure(kPressure), {0, 0}); }, false,
                "no fraction"},
        Refusal{"not a number", [] { p().flash(NAN, kPressure, {0.5, 0.5}); }, false, "not a temperature"},
        Refusal{"below absolute zero", [] { p().flash(-300, kPressure, {0.5, 0.5}); }, false, "-300 C"},
        Refusal{"pressure not positive", [] { p().dewPoint(Condition::pressure(0), {0.5, 0.5}); }, false,
                "not a pressure"},
        Refusal{"component the package lacks", [] { p().position("Methanol"); }, false, "Methanol"},
        Refusal{"too few steps", [] { dovrane::txy(p(), kPressure, 0); }, false, "0 composition steps"},
        Refusal{"pair in a larger package", [] { dovrane::txy(Package::create("NRTL", {"Water", "Ethanol", "Methanol"}), kPressure); },
                false, "name the two"},
        Refusal{"pair named twice", [] { dovrane::txy(p(), kPressure, 10, dovrane::BinaryPair{1, 1}); }, false, "twice"},
        Refusal{"ternary of a binary", [] { dovrane::tieLines(p(), 25, kPressure); }, false, "name the three"}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(PublicFlash, BalancesTheMaterialAndLiesBetweenBubbleAndDew) {
    const std::vector<double> z{0.4, 0.6};
    const auto bubble = p().bubblePoint(Condition::pressure(kPressure), z);
    const auto dew = p().dewPoint(Condition::pressure(kPressure), z);
    ASSERT_TRUE(bubble.ok() && dew.ok()) << bubble.reason << dew.reason;
    ASSERT_LT(bubble.temperature, dew.temperature);
    const auto f = p().flash(0.5 * (bubble.temperature + dew.temperature), kPressure, z);
    ASSERT_TRUE(f.ok()) << f.reason;
    ASSERT_EQ(f.phases.size(), 2u);
    EXPECT_EQ(f.phases[0].kind, dovrane::PhaseKind::Vapour);
    EXPECT_GT(f.vapourFraction(), 0.0);
    EXPECT_LT(f.vapourFraction(), 1.0);
    for (std::size_t i = 0; i < z.size(); ++i) {
        double sum = 0;
        for (const auto& ph : f.phases) sum += ph.fraction * ph.x[i];
        EXPECT_NEAR(sum, z[i], 1e-12);
    }
    // The vapour is richer in ethanol, the lighter component, than the liquid.
    EXPECT_GT(f.phases[0].x[0], f.phases[1].x[0]);
}

TEST(PublicSaturation, BubbleAndDewAreOneEquilibriumSeenFromEitherSide) {
    // The vapour at the bubble point of x has its dew point at the same temperature, and
    // the liquid formed there is x again.
    const std::vector<double> x{0.3, 0.7};
    const auto bubble = p().bubblePoint(Condition::pressure(kPressure), x);
    ASSERT_TRUE(bubble.ok()) << bubble.reason;
    const auto dew = p().dewPoint(Condition::pressure(kPressure), bubble.incipient);
    ASSERT_TRUE(dew.ok()) << dew.reason;
    EXPECT_NEAR(dew.temperature, bubble.temperature, 1e-7);
    EXPECT_NEAR(dew.incipient[0], x[0], 1e-8);
    // The same at a fixed temperature, solving for the pressure.
    const auto bubbleP = p().bubblePoint(Condition::temperature(bubble.temperature), x);
    ASSERT_TRUE(bubbleP.ok()) << bubbleP.reason;
    EXPECT_NEAR(bubbleP.pressure, kPressure, 1e-6);
}

TEST(PublicSaturation, APureComponentBoilsAtOneTemperature) {
    // Water at 1 atm: bubble and dew points coincide at the normal boiling point.
    const auto bubble = p().bubblePoint(Condition::pressure(kPressure), {0, 1});
    const auto dew = p().dewPoint(Condition::pressure(kPressure), {0, 1});
    ASSERT_TRUE(bubble.ok() && dew.ok());
    EXPECT_NEAR(bubble.temperature, dew.temperature, 1e-9);
    EXPECT_NEAR(bubble.temperature, 100.0, 0.1);  // steam tables: 99.97 C
}

TEST(PublicSaturation, NoBubblePointAboveTheCriticalRegionIsAStatusWithAReason) {
    const Package pr = Package::create("Peng-Robinson", {"Methane", "Ethane"});
    const auto r = pr.bubblePoint(Condition::pressure(20000), {0.5, 0.5});  // 20 MPa
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.status, dovrane::Status::Ok);
    EXPECT_NE(r.reason.find("bubble point"), std::string::npos) << r.reason;
    EXPECT_TRUE(std::isnan(r.temperature));
}

TEST(PublicUnits, SiAndTheToolsUnitsAreTheSameStates) {
    const Package si = p().withUnits(Units::SI);
    EXPECT_EQ(si.units(), Units::SI);
    const auto c = p().bubblePoint(Condition::pressure(kPressure), {0.5, 0.5});
    const auto k = si.bubblePoint(Condition::pressure(kPressure * 1000), {0.5, 0.5});
    ASSERT_TRUE(c.ok() && k.ok());
    EXPECT_NEAR(k.temperature, c.temperature + 273.15, 1e-9);
    EXPECT_DOUBLE_EQ(k.pressure, 101325.0);
    const auto pc = p().bubblePoint(Condition::temperature(60), {0.5, 0.5});
    const auto pk = si.bubblePoint(Condition::temperature(333.15), {0.5, 0.5});
    ASSERT_TRUE(pc.ok() && pk.ok());
    EXPECT_NEAR(pk.pressure, pc.pressure * 1000, 1e-6);
    EXPECT_STREQ(dovrane::temperatureUnit(Units::SI), "K");
    EXPECT_STREQ(dovrane::pressureUnit(Units::CelsiusKilopascal), "kPa");
}

struct CriticalCase {
    const char* name;
    const char* package;
    std::vector<std::string> components;
    std::vector<double> z;
    double temperature, pressure;  // C, kPa
    double temperatureTolerance, pressureTolerance;
    const char* source;
};

class PublicCriticalPoints : public ::testing::TestWithParam<CriticalCase> {};

TEST_P(PublicCriticalPoints, LieWhereTheEnvelopeCloses) {
    const CriticalCase& c = GetParam();
    const auto r = Package::create(c.package, c.components).criticalPoint(c.z);
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_NEAR(r.temperature, c.temperature, c.temperatureTolerance) << c.source;
    EXPECT_NEAR(r.pressure, c.pressure, c.pressureTolerance) << c.source;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PublicCriticalPoints,
    ::testing::Values(
        CriticalCase{"PureMethane", "Peng-Robinson", {"Methane"}, {1.0}, 190.56 - 273.15, 4599.0, 0.05, 2.3,
                     "a cubic equation reproduces the critical constants of components.csv"},
        CriticalCase{"MethaneButaneWhereTheIsobarCloses", "Peng-Robinson", {"Methane", "n-Butane"}, {0.1336, 0.8664},
                     143.112, 5000.0, 0.5, 15.0,
                     "the 5000 kPa T-x-y of the same package closes at 143.112 C, x = 0.1336 (docs/engine.md)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PublicCriticalPoints, AnActivityModelHasNoneAndSaysWhy) {
    const auto r = p().criticalPoint({0.5, 0.5});
    EXPECT_EQ(r.status, dovrane::Status::NoSolution);
    EXPECT_NE(r.reason.find("critical point"), std::string::npos) << r.reason;
    EXPECT_TRUE(std::isnan(r.temperature) && std::isnan(r.pressure));
}

TEST(PublicCriticalPoints, AreTheSameStateInSi) {
    const Package pr = Package::create("Peng-Robinson", {"Methane", "Ethane"});
    const auto c = pr.criticalPoint({0.5, 0.5});
    const auto k = pr.withUnits(Units::SI).criticalPoint({0.5, 0.5});
    ASSERT_TRUE(c.ok() && k.ok());
    EXPECT_NEAR(k.temperature, c.temperature + 273.15, 1e-9);
    EXPECT_NEAR(k.pressure, c.pressure * 1000, 1e-6);
}

TEST(PublicPackage, CallsFromSeveralThreadsGiveTheSameNumbersAsOne) {
    const auto alone = dovrane::txy(p(), kPressure, 50);
    std::vector<dovrane::BinaryTable> tables(4);
    std::vector<std::thread> threads;
    for (auto& t : tables) threads.emplace_back([&t] { t = dovrane::txy(p(), kPressure, 50); });
    for (auto& t : threads) t.join();
    for (const auto& t : tables) {
        EXPECT_EQ(t.bubble, alone.bubble);
        EXPECT_EQ(t.dew, alone.dew);
    }
}

TEST(PublicLibrary, FindsItsDataAndKnowsItsNames) {
    EXPECT_FALSE(dovrane::dataFolder().empty());
    const auto packages = dovrane::packageNames();
    EXPECT_NE(std::find(packages.begin(), packages.end(), "UNIFAC (Dortmund)"), packages.end());
    EXPECT_GE(dovrane::componentNames().size(), 400u);
    EXPECT_STRNE(dovrane::version(), "");
}

}  // namespace
