#include "app/flash_command.hpp"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/database/component_database.hpp"
#include "app/comma_list.hpp"
#include "engine/property_package.hpp"
#include "engine/solvers/composition.hpp"
#include "engine/solvers/equilibrium.hpp"
#include "engine/units.hpp"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// FlashStatus values of the host's fluid, which this command reports the same way.
constexpr int kStatusOk = 0;
constexpr int kStatusPressureOutOfRange = 1;
constexpr int kStatusTemperatureOutOfRange = 2;

std::vector<double> parseNumbers(const std::string& text) {
    std::vector<double> out;
    for (const auto& s : app::splitCommaList(text)) {
        std::size_t used = 0;
        double v = 0;
        try {
            v = std::stod(s, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (s.empty() || used != s.size() || !std::isfinite(v))
            throw std::invalid_argument("--z: \"" + s + "\" is not a number");
        out.push_back(v);
    }
    return out;
}

}  // namespace

int runFlashCommand(const std::vector<std::string>& args) {
    CLI::App parser{"One TP flash or saturation calculation of the engine; temperatures in C, pressures in kPa",
                    "dovrane flash"};
    std::string package, componentsText, zText, basis = "mole";
    std::optional<double> temperature, pressure, satP, satT;
    parser.add_option("--package", package, "property package (NRTL, NRTL-LLE, UNIQUAC, Ideal, Peng-Robinson, SRK)")
        ->required();
    parser.add_option("--components", componentsText, "components, comma-separated")->required();
    parser.add_option("--z", zText, "fractions of the components, comma-separated")->required();
    parser.add_option("--basis", basis, "basis of --z: mole or mass")->check(CLI::IsMember({"mole", "mass"}));
    auto* tOpt = parser.add_option("--temperature", temperature, "TP flash temperature (C)");
    auto* pOpt = parser.add_option("--pressure", pressure, "TP flash pressure (kPa)");
    auto* spOpt =
        parser.add_option("--saturation-at-pressure", satP, "bubble and dew temperature at this pressure (kPa)");
    auto* stOpt =
        parser.add_option("--saturation-at-temperature", satT, "bubble and dew pressure at this temperature (C)");
    tOpt->needs(pOpt);
    pOpt->needs(tOpt);
    spOpt->excludes(tOpt)->excludes(pOpt)->excludes(stOpt);
    stOpt->excludes(tOpt)->excludes(pOpt);
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    try {
        parser.parse(reversed);
    } catch (const CLI::ParseError& e) {
        return parser.exit(e) == 0 ? kExitOk : kExitUsage;
    }

    engine::PropertyPackage pkg;
    std::vector<double> z;
    try {
        if (!temperature && !satP && !satT)
            throw std::invalid_argument(
                "give --temperature and --pressure, --saturation-at-pressure or --saturation-at-temperature");
        const auto names = app::splitCommaList(componentsText);
        z = parseNumbers(zText);
        if (z.size() != names.size())
            throw std::invalid_argument("--z has " + std::to_string(z.size()) + " fractions for " +
                                        std::to_string(names.size()) + " components");
        if (!engine::isMixture(z))
            throw std::invalid_argument("--z: the fractions must be non-negative with a positive sum");
        pkg = engine::makePackage(*engine::ComponentDatabase::shared(), package, names);
        if (basis == "mass")
            for (std::size_t i = 0; i < z.size(); ++i) z[i] /= pkg.components[i].molarMass;
        engine::normalise(z);
        // CLI reads "inf" and "nan" as numbers; neither is a state to flash.
        for (const auto& [value, name] : {std::pair{&temperature, "--temperature"}, std::pair{&pressure, "--pressure"},
                                          std::pair{&satP, "--saturation-at-pressure"},
                                          std::pair{&satT, "--saturation-at-temperature"}})
            if (*value && !std::isfinite(**value))
                throw std::invalid_argument(std::string(name) + " is not a finite number");
        if (temperature && !(engine::kelvinFromCelsius(*temperature) > 0.0))
            throw std::invalid_argument("--temperature is below absolute zero");
        if (satT && !(engine::kelvinFromCelsius(*satT) > 0.0))
            throw std::invalid_argument("--saturation-at-temperature is below absolute zero");
        if ((pressure && !(*pressure > 0.0)) || (satP && !(*satP > 0.0)))
            throw std::invalid_argument("the pressure must be positive");
    } catch (const std::invalid_argument& e) {
        std::cerr << "dovrane flash: " << e.what() << '\n';
        return kExitUsage;
    } catch (const std::runtime_error& e) {
        std::cerr << "dovrane flash: " << e.what() << '\n';
        return kExitFailed;
    }

    engine::Equilibrium eq(*pkg.model);
    nlohmann::ordered_json out;
    if (temperature) {
        engine::FlashResult r;
        eq.flash(engine::kelvinFromCelsius(*temperature), engine::pascalFromKilopascal(*pressure), z, r);
        if (r.status != engine::Status::Ok) {
            std::cerr << "dovrane flash: the flash " << engine::describe(r.status) << '\n';
            return kExitFailed;
        }
        double vapour = 0.0;
        int liquid = 0;
        auto phases = nlohmann::ordered_json::array();
        for (const auto& ph : r.phases) {
            const bool isVapour = ph.kind == engine::PhaseKind::Vapour;
            if (isVapour) vapour = ph.amount;
            phases.push_back({{"index", isVapour ? 0 : ++liquid},
                              {"vapour", isVapour},
                              {"amount", ph.amount},
                              {"molarFractions", ph.x}});
        }
        out["temperature"] = *temperature;
        out["pressure"] = *pressure;
        out["vapourFraction"] = vapour;
        out["phases"] = phases;
    } else {
        const bool atPressure = satP.has_value();
        const auto solvedFor = atPressure ? engine::SolvedFor::Temperature : engine::SolvedFor::Pressure;
        const double fixed =
            atPressure ? engine::pascalFromKilopascal(*satP) : engine::kelvinFromCelsius(*satT);
        engine::SaturationPoint bubble, dew;
        eq.bubble(solvedFor, fixed, z, bubble);
        if (bubble.status == engine::Status::Ok) eq.dew(solvedFor, fixed, z, dew);
        const bool ok = bubble.status == engine::Status::Ok && dew.status == engine::Status::Ok;
        out["status"] = ok ? kStatusOk : (atPressure ? kStatusPressureOutOfRange : kStatusTemperatureOutOfRange);
        if (ok) {
            out["bubblePoint"] = atPressure ? engine::celsiusFromKelvin(bubble.t) : engine::kilopascalFromPascal(bubble.p);
            out["dewPoint"] = atPressure ? engine::celsiusFromKelvin(dew.t) : engine::kilopascalFromPascal(dew.p);
            out["vapourMolarFractions"] = bubble.incipient;
        } else {
            out["bubblePoint"] = nullptr;
            out["dewPoint"] = nullptr;
            out["vapourMolarFractions"] = nlohmann::ordered_json::array();
        }
    }
    std::cout << out.dump() << '\n';
    return kExitOk;
}
