#include "analysis/requests.hpp"

#include <cmath>

#include <fmt/format.h>

#include "analysis/engine_calls.hpp"
#include "analysis/errors.hpp"
#include "analysis/results_json.hpp"
#include "analysis/scenes/scenes.hpp"

namespace analysis {

namespace {

using Json = nlohmann::ordered_json;

constexpr double kAbsoluteZeroCelsius = -273.15;
constexpr double kDefaultLowestCelsius = 0.0;
constexpr int kDefaultPoints = 51;
constexpr int kFewestPoints = 3;
constexpr int kMostPoints = 32768;

struct Name {
    Diagram diagram;
    const char* name;
    const char* what;  // in a message: "a residue-curve map needs ..."
};
constexpr Name kNames[] = {
    {Diagram::Azeotropes, "azeotropes", "an azeotrope search"},
    {Diagram::Residue, "residue", "a residue-curve map"},
    {Diagram::Txx, "txx", "a complete binary diagram (txx)"},
    {Diagram::Alpha, "alpha", "a relative volatility diagram"},
    {Diagram::TxyFamily, "txy", "a family of T-x-y diagrams"},
    {Diagram::PxyFamily, "pxy", "a family of P-x-y diagrams"},
};

const char* what(Diagram d) {
    for (const auto& n : kNames)
        if (n.diagram == d) return n.what;
    return "an analysis";
}

double checkedPressure(double kPa) {
    if (!std::isfinite(kPa)) throw RequestError(fmt::format("the pressure {} is not a finite number", kPa));
    if (!(kPa > 0)) throw RequestError(fmt::format("the pressure {} kPa is not above 0 kPa", kPa));
    return pascalFromKilopascal(kPa);
}

double checkedTemperature(double celsius, const char* which = "temperature") {
    if (!std::isfinite(celsius)) throw RequestError(fmt::format("the {} {} is not a finite number", which, celsius));
    if (!(celsius > kAbsoluteZeroCelsius))
        throw RequestError(fmt::format("the {} {} °C is below absolute zero", which, celsius));
    return kelvinFromCelsius(celsius);
}

// The one fixed condition of an analysis that takes a pressure (or, unless pressureOnly,
// a temperature).
Condition singleCondition(const Request& r, bool pressureOnly) {
    if (pressureOnly && !r.temperatures.empty())
        throw RequestError(fmt::format("{} is drawn at a pressure, not at a temperature", what(r.diagram)));
    if (r.pressures.size() + r.temperatures.size() != 1)
        throw RequestError(fmt::format("{} needs one {}", what(r.diagram),
                                       pressureOnly ? "pressure" : "pressure or one temperature, not both"));
    if (!r.pressures.empty()) return Condition::pressure(checkedPressure(r.pressures[0]));
    return Condition::temperature(checkedTemperature(r.temperatures[0]));
}

void checkComponents(const Request& r, std::size_t lo, std::size_t hi) {
    if (r.components.size() < lo || r.components.size() > hi)
        throw RequestError(fmt::format("{} needs {} components, not {}", what(r.diagram),
                                       lo == hi ? (lo == 2 ? "two" : "three") : "two or three", r.components.size()));
}

int points(const Request& r) {
    const int n = r.points.value_or(kDefaultPoints);
    if (n < kFewestPoints || n > kMostPoints)
        throw RequestError(fmt::format("{} compositions: a binary sweep takes between {} and {}", n, kFewestPoints,
                                       kMostPoints));
    return n;
}

EquilibriumCalls callsFor(const Request& r) {
    try {
        return EquilibriumCalls(r.package, r.components);
    } catch (const std::invalid_argument& e) {
        throw NameError(e.what());
    }
}

std::string fractionsText(const Fractions& x, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += fmt::format("{}{:.4f}", i ? ", " : "", x[i]);
    return s;
}

Json azeotropeList(const std::vector<Azeotrope>& list, int n) {
    Json a = Json::array();
    for (const auto& az : list) a.push_back(azeotropeJson(az, n));
    return a;
}

void begin(Outcome& out, const EquilibriumCalls& calls) {
    out.package = calls.package();
    out.components = calls.components();
}

void finish(Outcome& out, const std::vector<std::string>& notes) {
    out.notes.insert(out.notes.end(), notes.begin(), notes.end());
    out.summary["notes"] = out.notes;
}

Outcome azeotropes(const Request& r) {
    checkComponents(r, 2, 3);
    const Condition c = singleCondition(r, false);
    auto calls = callsFor(r);
    Outcome out;
    begin(out, calls);
    AzeotropeSearch s = findAzeotropes(calls, c);
    out.summary["azeotropes"] = azeotropeList(s.azeotropes, calls.size());
    for (const auto& a : s.azeotropes) out.lines.push_back(azeotropeLine(a, out.components));
    if (s.azeotropes.empty()) out.lines.push_back("No azeotrope");
    finish(out, s.notes);
    out.result = std::move(s);
    return out;
}

Outcome residue(const Request& r) {
    checkComponents(r, 3, 3);
    const Condition c = singleCondition(r, false);
    auto calls = callsFor(r);
    Outcome out;
    begin(out, calls);
    ResidueMap map = residueMap(calls, c);
    out.scene = scenes::residueMapScene(map, out.package, r.ternaryForm);
    const Json j = residueMapJson(map);
    out.summary["azeotropes"] = azeotropeList(map.azeotropes, 3);
    out.summary["singularPoints"] = j["singularPoints"];
    out.summary["curves"] = j["curves"];
    out.summary["liquidLiquidRegion"] = j["liquidLiquidRegion"];
    int boundaries = 0;
    for (const auto& curve : map.curves) boundaries += curve.boundary ? 1 : 0;
    out.lines.push_back(fmt::format("Residue curves: {} curves, {} distillation boundaries, {} singular points",
                                    map.curves.size() - static_cast<std::size_t>(boundaries), boundaries,
                                    map.singularPoints.size()));
    for (const auto& a : map.azeotropes) out.lines.push_back(azeotropeLine(a, out.components));
    if (!map.liquidLiquid.empty())
        out.lines.push_back(
            fmt::format("Liquid-liquid region at the bubble point: {} tie lines", map.liquidLiquid.tieLines.size()));
    finish(out, map.notes);
    out.result = std::move(map);
    return out;
}

Outcome txx(const Request& r) {
    checkComponents(r, 2, 2);
    const Condition c = singleCondition(r, true);
    CompleteBinaryOptions o;
    const double lowest = r.lowestTemperature.value_or(kDefaultLowestCelsius);
    o.lowestTemperature = checkedTemperature(lowest, "lowest temperature");
    o.points = points(r);
    auto calls = callsFor(r);
    Outcome out;
    begin(out, calls);
    CompleteBinaryDiagram d = completeBinaryDiagram(calls, c.value, o);
    out.scene = scenes::completeBinaryScene(d, out.package);
    out.summary["lowestTemperature"] = lowest;
    if (d.threePhase) {
        const ThreePhaseLine& l = *d.threePhase;
        out.summary["threePhaseLine"] = {{"temperature", celsiusFromKelvin(l.t)},
                                         {"liquids", {l.liquid1, l.liquid2}},
                                         {"vapour", l.vapour}};
        out.lines.push_back(fmt::format("Three-phase line: {:.2f} °C, liquids x {} = {:.4f} and {:.4f}, vapour {:.4f}",
                                        celsiusFromKelvin(l.t), d.components[0], l.liquid1, l.liquid2, l.vapour));
    } else {
        out.lines.push_back("No three-phase line: the liquid does not split at its bubble point");
    }
    if (d.ucst) {
        out.summary["ucst"] = celsiusFromKelvin(*d.ucst);
        out.lines.push_back(
            fmt::format("Liquid-liquid region below the bubble curve, UCST {:.2f} °C", celsiusFromKelvin(*d.ucst)));
    }
    out.lines.push_back(fmt::format("Table: {} bubble points, {} dew points, {} liquid-liquid temperatures",
                                    d.bubble.size(), d.dew.size(), d.liquids.size()));
    finish(out, d.notes);
    out.result = std::move(d);
    return out;
}

Outcome alpha(const Request& r) {
    checkComponents(r, 2, 2);
    const Condition c = singleCondition(r, false);
    const int n = points(r);
    auto calls = callsFor(r);
    Outcome out;
    begin(out, calls);
    VolatilityCurve v = relativeVolatility(calls, c, n);
    out.scene = scenes::volatilityScene(v, out.package);
    out.summary["azeotropes"] = azeotropeList(v.azeotropes, 2);
    out.lines.push_back(fmt::format("Relative volatility: {} points", v.points.size()));
    for (const auto& a : v.azeotropes) out.lines.push_back(azeotropeLine(a, out.components));
    std::vector<std::string> notes;
    if (v.failures > 0) notes.push_back(fmt::format("{} of {} bubble points failed ({})", v.failures, n, v.reason));
    finish(out, notes);
    out.result = std::move(v);
    return out;
}

Outcome family(const Request& r) {
    checkComponents(r, 2, 2);
    const bool isobars = r.diagram == Diagram::TxyFamily;
    if (isobars && !r.temperatures.empty())
        throw RequestError("a family of T-x-y diagrams is drawn at pressures, not at temperatures");
    if (!isobars && !r.pressures.empty())
        throw RequestError("a family of P-x-y diagrams is drawn at temperatures, not at pressures");
    std::vector<Condition> conditions;
    for (double p : r.pressures) conditions.push_back(Condition::pressure(checkedPressure(p)));
    for (double t : r.temperatures) conditions.push_back(Condition::temperature(checkedTemperature(t)));
    if (conditions.empty())
        throw RequestError(fmt::format("{} needs at least one {}", what(r.diagram), isobars ? "pressure" : "temperature"));
    const int n = points(r);
    auto calls = callsFor(r);
    Outcome out;
    begin(out, calls);
    BinaryFamily f = binaryFamily(calls, conditions, n);
    std::vector<std::string> notes;
    Json members = Json::array();
    for (std::size_t k = 0; k < f.members.size(); ++k) {
        const FamilyMember& m = f.members[k];
        const std::string at =
            isobars ? fmt::format("{:g} kPa", r.pressures[k]) : fmt::format("{:g} °C", r.temperatures[k]);
        if (m.failures == 2 * n)
            throw Failure(fmt::format("no point of the diagram at {} could be computed: {}", at, m.reason));
        if (m.failures > 0)
            notes.push_back(fmt::format("{} of {} bubble and dew points at {} failed ({})", m.failures, 2 * n, at,
                                        m.reason));
        for (const auto& note : m.notes) notes.push_back(at + ": " + note);
        Json member;
        if (isobars) member["pressure"] = r.pressures[k];
        else member["temperature"] = r.temperatures[k];
        member["azeotropes"] = azeotropeList(m.azeotropes, 2);
        member["failedPoints"] = m.failures;
        members.push_back(member);
        for (const auto& a : m.azeotropes) out.lines.push_back(at + ": " + azeotropeLine(a, out.components));
    }
    out.lines.insert(out.lines.begin(), fmt::format("{} family: {} members, {} compositions each",
                                                    isobars ? "T-x-y" : "P-x-y", f.members.size(), n));
    out.scene = scenes::familyScene(f, out.package);
    out.summary["members"] = members;
    finish(out, notes);
    out.result = std::move(f);
    return out;
}

Json colourJson(const render::Colour& c) {
    if (const auto* name = std::get_if<std::string>(&c.value)) return *name;
    return std::get<std::uint32_t>(c.value);
}

std::vector<double> numbers(const nlohmann::json& j, const char* single, const char* list) {
    std::vector<double> out;
    auto number = [&](const nlohmann::json& v, const char* key) {
        if (!v.is_number()) throw RequestError(fmt::format("\"{}\" must hold numbers", key));
        return v.get<double>();
    };
    if (j.contains(single)) out.push_back(number(j[single], single));
    if (*list && j.contains(list)) {
        if (!j[list].is_array()) throw RequestError(fmt::format("\"{}\" must be a list of numbers", list));
        for (const auto& v : j[list]) out.push_back(number(v, list));
    }
    return out;
}

}  // namespace

std::optional<Diagram> diagramFromName(const std::string& name) {
    for (const auto& n : kNames)
        if (name == n.name) return n.diagram;
    return std::nullopt;
}

const char* diagramName(Diagram d) {
    for (const auto& n : kNames)
        if (n.diagram == d) return n.name;
    return "";
}

Request requestFromJson(const nlohmann::json& j) {
    if (!j.is_object()) throw RequestError("an analysis request is a JSON object");
    auto text = [&](const char* key) {
        if (!j.contains(key) || !j[key].is_string()) throw RequestError(fmt::format("\"{}\" must be a text", key));
        return j[key].get<std::string>();
    };
    Request r;
    const std::string diagram = text("diagram");
    const auto d = diagramFromName(diagram);
    if (!d) throw RequestError(fmt::format("no analysis is called \"{}\"", diagram.substr(0, 40)));
    r.diagram = *d;
    r.package = text("package");
    if (!j.contains("components") || !j["components"].is_array())
        throw RequestError("\"components\" must be a list of names");
    for (const auto& c : j["components"]) {
        if (!c.is_string()) throw RequestError("\"components\" must be a list of names");
        r.components.push_back(c.get<std::string>());
    }
    r.pressures = numbers(j, "pressure", "pressures");
    r.temperatures = numbers(j, "temperature", "temperatures");
    if (j.contains("lowestTemperature")) {
        const auto lowest = numbers(j, "lowestTemperature", "");
        r.lowestTemperature = lowest.front();
    }
    if (j.contains("ternaryForm")) {
        const std::string form = text("ternaryForm");
        if (form == "right") r.ternaryForm = render::TernaryForm::RightAngled;
        else if (form != "equilateral")
            throw RequestError(fmt::format("\"ternaryForm\" is \"equilateral\" or \"right\", not \"{}\"", form.substr(0, 40)));
    }
    if (j.contains("points")) {
        if (!j["points"].is_number_integer()) throw RequestError("\"points\" must be a whole number");
        r.points = j["points"].get<int>();
    }
    return r;
}

Outcome run(const Request& r) {
    Outcome out;
    switch (r.diagram) {
        case Diagram::Azeotropes: out = azeotropes(r); break;
        case Diagram::Residue: out = residue(r); break;
        case Diagram::Txx: out = txx(r); break;
        case Diagram::Alpha: out = alpha(r); break;
        case Diagram::TxyFamily:
        case Diagram::PxyFamily: out = family(r); break;
    }
    return out;
}

std::string azeotropeLine(const Azeotrope& a, const std::vector<std::string>& names) {
    const int n = static_cast<int>(names.size());
    std::string present;
    for (int i = 0; i < n; ++i)
        if (a.x[i] > 0) present += (present.empty() ? "" : " - ") + names[i];
    return fmt::format("Azeotrope of {}: x = ({}), {:.2f} °C, {:.3f} kPa, {}{}", present, fractionsText(a.x, n),
                       celsiusFromKelvin(a.t), kilopascalFromPascal(a.p), kindName(a.kind),
                       a.heterogeneous ? ", heterogeneous" : "");
}

Json sceneJson(const render::Scene& s) {
    Json series = Json::array();
    for (const auto& r : s.series) {
        Json points = Json::array();
        for (std::size_t k = 0; k < std::min(r.x.size(), r.y.size()); ++k) {
            if (r.x[k] == render::kGapValue || r.y[k] == render::kGapValue) points.push_back(nullptr);
            else points.push_back({r.x[k], r.y[k]});
        }
        Json entry = {{"id", r.id},
                      {"title", r.title},
                      {"colour", colourJson(r.colour)},
                      {"symbol", r.symbol},
                      {"lineStyle", r.lineStyle},
                      {"legend", r.visible && r.legendVisible && !r.title.empty()},
                      {"points", points}};
        if (r.lineWidth) entry["lineWidth"] = *r.lineWidth;
        if (r.fillOpacity > 0) entry["fillOpacity"] = r.fillOpacity;
        series.push_back(std::move(entry));
    }
    Json j = {{"title", s.title},
              {"caption", s.caption},
              {"horizontal", s.axes[0].label},
              {"horizontalUnit", s.axes[0].unit},
              {"vertical", s.axes[1].label},
              {"verticalUnit", s.axes[1].unit}};
    if (s.ternary) {
        const auto& t = *s.ternary;
        j["ternary"] = {{"components", {t.components[0], t.components[1], t.components[2]}},
                        {"form", t.form == render::TernaryForm::Equilateral ? "equilateral" : "right"}};
    }
    j["series"] = series;
    return j;
}

}  // namespace analysis
