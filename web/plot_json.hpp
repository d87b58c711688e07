#pragma once
// A host plot as the page draws it itself: every data set with its title, colour (as
// CSS "#rrggbb"), symbol, line style and hidden flags, the titles and axis labels as the
// extension set them, and the ranges and ticks the server's renderer gives the same plot,
// so the live plot opens on the view the exported picture shows.
#include <nlohmann/json.hpp>
#include <string>

#include "render/scene.hpp"

namespace web {

// What an axis shows, for the page's read-out of a point: "T" in "°C", "P" in "kPa", or
// a fraction (no unit).
struct AxisQuantity {
    std::string name;  // "x", "y", "T", "P"
    std::string unit;  // "°C", "kPa" or ""
};

// {"title", "titleVisible", "caption", "legendVisible", "gridVisible", "plotArea": "#rrggbb" | null,
//  "ternary": null | {"components": [3 names: where x = 1, where y = 1, where both are 0],
//                     "thirdLabel", "form": "equilateral" | "right-angled"},
//  "axes": [{"label", "labelVisible", "visible", "format", "quantity", "unit", "lo", "hi",
//            "ticks": [...], "tickLabels": [...]} x2],
//  "series": [{"id", "title", "colour", "symbol", "lineStyle", "visible", "legendVisible",
//              "points": [[x, y] | null, ...]}]}     (null: a gap, the line breaks there)
// An equilateral ternary scene comes projected: a composition (x, y) is the point
// (x + y/2, y·√3/2) of the triangle whose third component sits at (0, 0), the first at
// (1, 0) and the second at the apex; its axes are hidden and span the triangle.
nlohmann::json sceneToJson(const render::Scene& scene, const AxisQuantity& horizontal, const AxisQuantity& vertical);

// "#rrggbb" of a colour as the renderer resolves it.
std::string cssColour(const render::Colour& colour);

}  // namespace web
