#include "analysis/scenes/scene_parts.hpp"

#include <fmt/format.h>

#include "analysis/engine_calls.hpp"

namespace analysis::scenes {

render::Scene frame(const std::string& title, const std::string& horizontal, const std::string& vertical,
                    const std::string& format) {
    render::Scene s;
    s.title = title;
    s.titleVisible = true;
    s.legendVisible = true;
    s.legendDirection = render::kLegendVertical;
    s.gridVisible = true;
    s.plotAreaBorderVisible = true;
    s.axes[0] = {horizontal, true, true, format, {}};
    s.axes[1] = {vertical, true, true, format, {}};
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

std::string conditionText(const Condition& c) {
    return c.fixed == Fixed::Pressure ? fmt::format("{:g} kPa", kilopascalFromPascal(c.value))
                                      : fmt::format("{:g} °C", celsiusFromKelvin(c.value));
}

std::string freeVariableLabel(const Condition& c) {
    return c.fixed == Fixed::Pressure ? "Temperature (°C)" : "Pressure (kPa)";
}

double freeVariableValue(const Condition& c, double si) {
    return c.fixed == Fixed::Pressure ? celsiusFromKelvin(si) : kilopascalFromPascal(si);
}

std::string systemName(const std::vector<std::string>& components) {
    std::string s;
    for (const auto& c : components) s += (s.empty() ? "" : " - ") + c;
    return s;
}

const std::string& memberColour(std::size_t k) {
    static const std::vector<std::string> kColours = {"blue", "red", "darkgreen", "purple", "darkorange",
                                                      "teal", "brown", "navy", "olive", "magenta"};
    return kColours[k % kColours.size()];
}

}  // namespace analysis::scenes
