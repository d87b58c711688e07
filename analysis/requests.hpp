#pragma once
// One analysis as a front end asks for it, in the front ends' units (kPa, degrees
// Celsius), and what it gets back: the picture's scene, the summary for plot.json or a
// web page, the lines to show and the notes. The command line and the web session both
// come through here, so both judge the same input alike and show the same results.
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/azeotropes.hpp"
#include "analysis/binary_family.hpp"
#include "analysis/complete_binary.hpp"
#include "analysis/relative_volatility.hpp"
#include "analysis/residue_map.hpp"
#include "render/scene.hpp"

namespace analysis {

// Input that does not make the analysis asked for (the wrong number of components, a
// missing or surplus condition, a value that is not a state): a front end's bad usage.
class RequestError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// An unknown property package or component, or a component named twice: the analysis
// cannot be made (the message names it and the closest known names).
class NameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Diagram { Azeotropes, Residue, Txx, Alpha, TxyFamily, PxyFamily };

// "azeotropes", "residue", "txx", "alpha", "txy" (a family of isobars), "pxy" (of isotherms).
std::optional<Diagram> diagramFromName(const std::string& name);
const char* diagramName(Diagram d);

struct Request {
    Diagram diagram = Diagram::Azeotropes;
    std::string package;  // a property package's name; front ends resolve their own defaults
    std::vector<std::string> components;
    std::vector<double> pressures;            // kPa
    std::vector<double> temperatures;         // degrees C
    std::optional<double> lowestTemperature;  // degrees C, txx (0 unless given)
    std::optional<int> points;                // compositions of a binary sweep (51 unless given)
    // How a ternary picture (the residue-curve map) draws its triangle.
    render::TernaryForm ternaryForm = render::TernaryForm::Equilateral;
};

// {"diagram":"residue","package":"NRTL","components":["A","B","C"],"pressure":101.325}
// (or "temperature", or "pressures"/"temperatures" lists; "lowestTemperature", "points";
// "ternaryForm": "equilateral" or "right").
// Throws RequestError naming what is missing or of the wrong kind.
Request requestFromJson(const nlohmann::json& j);

struct Outcome {
    std::string package;                  // as the engine names it
    std::vector<std::string> components;  // display names, in the order asked
    std::optional<render::Scene> scene;   // every diagram but the azeotrope search
    // What the analysis found, for plot.json and the web page: "azeotropes" and, by
    // diagram, "singularPoints", "curves", "liquidLiquidRegion", "threePhaseLine", "ucst",
    // "members"; and "notes".
    nlohmann::ordered_json summary;
    std::vector<std::string> lines;  // what was found, one line each, for a person
    std::vector<std::string> notes;  // what is not as asked: failed points, curves that stopped early
    std::variant<std::monostate, AzeotropeSearch, ResidueMap, CompleteBinaryDiagram, VolatilityCurve, BinaryFamily>
        result;
};

// Throws RequestError, NameError, and Failure when the analysis cannot be made (no bubble
// point at the condition; a member of a family without any point).
Outcome run(const Request& request);

// "Azeotrope of A - B: x = (0.8788, 0.1212), 78.08 °C, 101.325 kPa, minimum-boiling".
std::string azeotropeLine(const Azeotrope& a, const std::vector<std::string>& components);

// A scene as JSON, for a page that draws it itself: title, caption, axis labels and units,
// for a ternary "ternary" (its three components at the corners, x the first one's fraction
// and y the second's, and the form), and each series' title, colour, symbol, line style,
// legend flag and points ([x, y] pairs, null at a gap), with "lineWidth" (px at 800 x 600)
// and "fillOpacity" where the series sets them.
nlohmann::ordered_json sceneJson(const render::Scene& scene);

}  // namespace analysis
