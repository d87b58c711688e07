#include "standalone/objects/plot_presentation.hpp"

#include <charconv>
#include <exception>

#include "standalone/objects/tag_match.hpp"

namespace standalone {
namespace {

// Values of the view's options (the extension definition's "BinOptions", "TernOptions",
// "Fractions").
constexpr double kBinaryXy = 0, kBinaryTxy = 1, kBinaryPxy = 2;
constexpr double kTernaryVle = 1;
constexpr double kMassBasis = 1;
constexpr double kTernaryPage = 1;  // "TabPage"
constexpr const char* kTernaryPlot = "TerPlot";
constexpr const char* kEnDash = " \u2013 ";
constexpr const char* kMiddleDot = " \u00b7 ";
constexpr const char* kFractionPrefix = "x ";  // the extension's composition labels: "x Water"
constexpr std::size_t kTernaryComponents = 3;
constexpr std::size_t kNumberBuffer = 64;

std::optional<double> valueOf(const Container& c, const char* tag) {
    const RealVariableImpl* v = c.real(tag);
    return v ? v->value() : std::nullopt;
}

std::vector<std::string> namesOf(const Container& c, const char* tag) {
    std::vector<std::string> names;
    const ArrayVariableImpl* v = c.array(tag);
    if (!v || v->values().kind() != com::Array::Kind::String) return names;
    for (const auto& name : v->values().stringData()) {
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

std::string packageOf(Container& c) {
    const auto package = c.flowsheet().fluidPackage();
    if (!package) return {};
    try {
        return package->PropertyPackageName();
    } catch (const std::exception&) {  // a package that cannot say its name has none to show
        return {};
    }
}

// The shortest fixed-point text that reads back as the value: 101.325, 25, 0.5.
std::string number(double value) {
    char buffer[kNumberBuffer];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::string binaryKind(std::optional<double> option) {
    if (option == kBinaryTxy) return "T-x-y";
    if (option == kBinaryPxy) return "P-x-y";
    if (option == kBinaryXy) return "x-y";
    return {};
}

}  // namespace

DiagramFacts diagramFacts(Container& c, bool ternary) {
    DiagramFacts f;
    f.ternary = ternary;
    f.package = packageOf(c);
    if (ternary) {
        f.kind = valueOf(c, "TernOptions") == kTernaryVle ? "vapour-liquid" : "liquid-liquid";
        f.components = namesOf(c, "Compt");
        f.temperature = valueOf(c, "Tter");
        f.pressure = valueOf(c, "Pter");
        f.massBasis = valueOf(c, "Fractions(ter)") == kMassBasis;
        f.sweep = valueOf(c, "DeltaX");
        f.tieStep = valueOf(c, "Increment");
        return f;
    }
    const auto option = valueOf(c, "BinOptions");
    f.kind = binaryKind(option);
    f.components = namesOf(c, "Compb");
    f.massBasis = valueOf(c, "Fractions") == kMassBasis;
    f.steps = valueOf(c, "Nsteps");
    const auto pressure = valueOf(c, "Pbin"), temperature = valueOf(c, "Tbin");
    // A T-x-y diagram is drawn at its pressure, a P-x-y one at its temperature, and an x-y
    // one at the temperature when the view holds one, otherwise at the pressure.
    if (option == kBinaryTxy) f.pressure = pressure;
    else if (option == kBinaryPxy) f.temperature = temperature;
    else if (temperature) f.temperature = temperature;
    else f.pressure = pressure;
    return f;
}

bool showsTernaryPage(const Container& c) { return valueOf(c, "TabPage") == kTernaryPage; }

const char* compositionUnit(bool massBasis) { return massBasis ? "kg/kg" : "mol/mol"; }
const char* basisName(bool massBasis) { return massBasis ? "mass" : "mole"; }

std::string captionOf(const DiagramFacts& f) {
    std::vector<std::string> parts;
    std::string system;
    for (const auto& name : f.components) system += (system.empty() ? "" : kEnDash) + name;
    if (!system.empty()) parts.push_back(system);
    if (!f.package.empty()) parts.push_back(f.package);
    if (f.temperature) parts.push_back(number(*f.temperature) + " " + kTemperatureUnit);
    if (f.pressure) parts.push_back(number(*f.pressure) + " " + kPressureUnit);
    if (!parts.empty()) parts.push_back(std::string(basisName(f.massBasis)) + " fractions");
    std::string caption;
    for (const auto& p : parts) caption += (caption.empty() ? "" : kMiddleDot) + p;
    return caption;
}

std::vector<std::string> columnUnits(const DiagramFacts& f, int columns) {
    std::vector<std::string> units(static_cast<std::size_t>(std::max(columns, 0)));
    const std::string composition = compositionUnit(f.massBasis);
    // Binary tables: the composition, then the bubble and dew values of the diagram's
    // quantity (x-y: the vapour's composition). Ternary tables: fractions only.
    const std::string quantity = f.kind == "T-x-y" ? kTemperatureUnit : f.kind == "P-x-y" ? kPressureUnit : composition;
    for (std::size_t j = 0; j < units.size(); ++j) units[j] = f.ternary || j == 0 ? composition : quantity;
    return units;
}

bool isTernaryPlot(const std::string& plotName) { return sameName(plotName, kTernaryPlot); }

render::Scene presentedScene(Container& c, const RecordingPlot& plot, render::TernaryForm form) {
    render::Scene scene = plot.scene();
    const DiagramFacts f = diagramFacts(c, isTernaryPlot(plot.name()));
    scene.caption = captionOf(f);
    if (f.ternary) {
        if (f.components.size() == kTernaryComponents) {
            scene.ternary = render::Ternary{{f.components[0], f.components[1], f.components[2]},
                                            kFractionPrefix + f.components[2], form};
        }
        return scene;
    }
    const std::string composition = compositionUnit(f.massBasis);
    scene.axes[0].unit = composition;
    scene.axes[1].unit = f.kind == "T-x-y" ? kTemperatureUnit : f.kind == "P-x-y" ? kPressureUnit : composition;
    return scene;
}

}  // namespace standalone
