#include "analysis/scenes/scene_parts.hpp"

#include <fmt/format.h>

#include "analysis/engine_calls.hpp"

namespace analysis::scenes {

namespace {

constexpr const char* kEnDash = " \u2013 ";
constexpr const char* kMiddleDot = " \u00b7 ";

double shownValue(const Condition& c) {
    return c.fixed == Fixed::Pressure ? kilopascalFromPascal(c.value) : celsiusFromKelvin(c.value);
}

const char* fixedUnit(const Condition& c) { return c.fixed == Fixed::Pressure ? kPressureUnit : kTemperatureUnit; }

}  // namespace

render::Scene frame(const std::string& title, const std::string& horizontal, const std::string& horizontalUnit,
                    const std::string& vertical, const std::string& verticalUnit) {
    render::Scene s;
    s.title = title;
    s.titleVisible = true;
    s.legendVisible = true;
    s.legendDirection = render::kLegendVertical;
    s.gridVisible = true;
    s.plotAreaBorderVisible = true;
    s.axes[0] = {horizontal, true, true, kTickFormat, horizontalUnit};
    s.axes[1] = {vertical, true, true, kTickFormat, verticalUnit};
    return s;
}

render::Series line(const std::string& title, const std::string& colour, int lineStyle) {
    render::Series s;
    s.title = title;
    s.colour = render::Colour{colour};
    s.symbol = render::kSymbolNone;
    s.lineStyle = lineStyle;
    return s;
}

render::Series markers(const std::string& title, const std::string& colour, int symbol) {
    render::Series s = line(title, colour, render::kLineNone);
    s.symbol = symbol;
    return s;
}

std::string conditionText(const Condition& c) { return fmt::format("{:g} {}", shownValue(c), fixedUnit(c)); }

std::string conditionsText(const std::vector<Condition>& conditions) {
    std::string s;
    for (const auto& c : conditions) s += fmt::format("{}{:g}", s.empty() ? "" : ", ", shownValue(c));
    if (!conditions.empty()) s += std::string(" ") + fixedUnit(conditions.front());
    return s;
}

std::string freeVariableLabel(const Condition& c) { return c.fixed == Fixed::Pressure ? "Temperature" : "Pressure"; }

std::string freeVariableUnit(const Condition& c) {
    return c.fixed == Fixed::Pressure ? kTemperatureUnit : kPressureUnit;
}

double freeVariableValue(const Condition& c, double si) {
    return c.fixed == Fixed::Pressure ? celsiusFromKelvin(si) : kilopascalFromPascal(si);
}

std::string systemName(const std::vector<std::string>& components) {
    std::string s;
    for (const auto& c : components) s += (s.empty() ? "" : " - ") + c;
    return s;
}

std::string caption(const std::vector<std::string>& components, const std::string& package,
                    const std::string& conditions) {
    std::vector<std::string> parts;
    std::string system;
    for (const auto& c : components) system += (system.empty() ? "" : kEnDash) + c;
    for (const std::string& part : {system, package, conditions})
        if (!part.empty()) parts.push_back(part);
    parts.emplace_back("mole fractions");
    std::string s;
    for (const auto& p : parts) s += (s.empty() ? "" : kMiddleDot) + p;
    return s;
}

const std::string& memberColour(std::size_t k) {
    static const std::vector<std::string> kColours = {"blue", "red", "darkgreen", "purple", "darkorange",
                                                      "teal", "brown", "navy", "olive", "magenta"};
    return kColours[k % kColours.size()];
}

}  // namespace analysis::scenes
