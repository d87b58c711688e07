#include "web/plot_json.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/renderer.hpp"

namespace web {

using nlohmann::json;

namespace {

constexpr double kChannelMax = 255.0;
const double kTriangleHeight = std::sqrt(3.0) / 2.0;  // of the equilateral triangle of side 1
constexpr double kTriangleMargin = 0.06;              // around it, in side lengths

bool equilateral(const render::Scene& scene) {
    return scene.ternary && scene.ternary->form == render::TernaryForm::Equilateral;
}

// A composition (x of the first component, y of the second) in the equilateral triangle:
// the third component at (0, 0), the first at (1, 0), the second at the apex.
std::pair<double, double> projected(double x, double y) { return {x + y / 2.0, y * kTriangleHeight}; }

json pointsOf(const render::Series& s, bool project) {
    json points = json::array();
    const std::size_t n = std::min(s.x.size(), s.y.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double x = s.x[i], y = s.y[i];
        if (x == render::kGapValue || y == render::kGapValue || !std::isfinite(x) || !std::isfinite(y)) {
            points.push_back(nullptr);
        } else if (project) {
            const auto [px, py] = projected(x, y);
            points.push_back(json::array({px, py}));
        } else {
            points.push_back(json::array({x, y}));
        }
    }
    return points;
}

}  // namespace

std::string cssColour(const render::Colour& colour) {
    const render::Rgb rgb = render::resolve(colour);
    const auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * kChannelMax)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(rgb.r), channel(rgb.g), channel(rgb.b));
    return text;
}

json sceneToJson(const render::Scene& scene, const AxisQuantity& horizontal, const AxisQuantity& vertical) {
    const render::Layout layout = render::layout(scene);
    const bool project = equilateral(scene);
    json axes = json::array();
    for (int i = 0; i < 2; ++i) {
        const render::Axis& a = scene.axes[i];
        const render::AxisScale& scale = layout.scales[i];
        const AxisQuantity& q = i == 0 ? horizontal : vertical;
        json axis{{"label", a.label},
                  {"labelVisible", a.labelVisible},
                  {"visible", a.visible && !project},
                  {"format", a.format},
                  {"quantity", q.name},
                  {"unit", a.unit.empty() ? q.unit : a.unit},
                  {"lo", scale.lo},
                  {"hi", scale.hi},
                  {"ticks", scale.ticks},
                  {"tickLabels", scale.labels}};
        if (project) {  // the triangle with a margin; the page keeps both axes' scales equal
            axis["lo"] = -kTriangleMargin;
            axis["hi"] = (i == 0 ? 1.0 : kTriangleHeight) + kTriangleMargin;
            axis["ticks"] = json::array();
            axis["tickLabels"] = json::array();
        }
        axes.push_back(std::move(axis));
    }
    json series = json::array();
    for (const render::Series& s : scene.series) {
        series.push_back({{"id", s.id},
                          {"title", s.title},
                          {"colour", cssColour(s.colour)},
                          {"symbol", s.symbol},
                          {"lineStyle", s.lineStyle},
                          {"lineWidth", s.lineWidth ? json(*s.lineWidth) : json(nullptr)},
                          {"fillOpacity", s.fillOpacity > 0.0 ? std::min(s.fillOpacity, 1.0) : 0.0},
                          {"visible", s.visible},
                          {"legendVisible", s.legendVisible},
                          {"points", pointsOf(s, project)}});
    }
    json ternary = nullptr;
    if (scene.ternary)
        ternary = {{"components", scene.ternary->components},
                   {"thirdLabel", scene.ternary->thirdLabel},
                   {"form", project ? "equilateral" : "right-angled"}};
    return {{"title", scene.title},
            {"titleVisible", scene.titleVisible},
            {"caption", scene.caption},
            {"ternary", std::move(ternary)},
            {"legendVisible", scene.legendVisible},
            {"gridVisible", scene.gridVisible},
            {"plotArea", scene.plotAreaBackgroundVisible ? json(cssColour(scene.plotAreaBackground)) : json(nullptr)},
            {"axes", std::move(axes)},
            {"series", std::move(series)}};
}

}  // namespace web
