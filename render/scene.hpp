#pragma once
// The renderer's content model: a plain description of one x-y diagram. It knows nothing
// of where the numbers come from; whoever fills it passes the values as it was given them,
// and the renderer decides how they look (number meanings: see the constants below and
// docs/render.md).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace render {

// A colour as the extension gives it: a number (red in the low byte, green next, blue third)
// or a name (case-insensitive, e.g. "Blue", "red", "black"; unknown names draw black).
struct Colour { std::variant<std::uint32_t, std::string> value; };

// format: a printf-style conversion for one double ("%4.2f", "%g", "%.1f K"); a format
// that is not exactly one floating or integer conversion falls back to "%g". A plain
// fixed-point format ("%4.2f") sets the most decimals the tick labels show; the tick spacing
// decides how many of them a label needs (docs/render.md, Tick labels).
// unit: the host's unit of the axis quantity ("°C", "kPa"), shown after the label in
// parentheses when the label is shown; empty for none.
struct Axis {
  std::string label; bool labelVisible = false; bool visible = false; std::string format = "%g";
  std::string unit;
};

// Marker drawn at every point of a series (Series::symbol).
inline constexpr int kSymbolNone = 0;             // no marker: line only
inline constexpr int kSymbolCircle = 101;         // small filled circle
inline constexpr int kSymbolSquare = 102;         // small filled square
inline constexpr int kSymbolTriangle = 103;       // small filled triangle, point up
inline constexpr int kSymbolDiamond = 104;        // small filled diamond
inline constexpr int kSymbolPlus = 105;           // plus sign
inline constexpr int kSymbolCross = 106;          // diagonal cross
inline constexpr int kSymbolOpenCircle = 107;     // open circle
inline constexpr int kSymbolOpenSquare = 108;     // open square
// Any other symbol number draws no marker.

// How the points of a series are joined (Series::lineStyle).
inline constexpr int kLineSolid = 0;
inline constexpr int kLineDashed = 1;
inline constexpr int kLineDotted = 2;
inline constexpr int kLineDashDot = 3;
inline constexpr int kLineNone = -1;              // markers only
// Any other line-style number draws a solid line.

// Legend layout (Scene::legendDirection).
inline constexpr int kLegendVertical = 0;         // entries stacked, one per row
inline constexpr int kLegendHorizontal = 1;       // entries side by side, wrapped into rows
// Any other direction is taken as vertical.

// A series' line width (Series::lineWidth), in px of the 800 x 600 picture like every length
// of the look: none draws the look's 2 px; a width that is not a positive number draws that
// too, and one above kMaxLineWidth is drawn kMaxLineWidth wide.
inline constexpr double kMaxLineWidth = 12.0;

struct Series {
  int id = 0; std::string title; Colour colour{std::string("blue")};
  int symbol = 0; int lineStyle = 0; bool visible = true; bool legendVisible = true;
  std::vector<double> x, y;   // -32767 in either coordinate = no point: a gap in the line
  // The host's own emphasis; the extension sets neither, so its series draw as the look says.
  std::optional<double> lineWidth;  // px at 800 x 600; a bold line, such as a boundary
  // Above 0, the area the series' points enclose is filled in its colour at this opacity
  // (1: opaque, more is taken as 1), under every series' line and marker; each run of
  // points between gaps is one closed polygon. 0 (and anything not above it): no fill.
  double fillOpacity = 0.0;
};

// How a ternary diagram is drawn (Ternary::form).
enum class TernaryForm {
  Equilateral,  // an equilateral triangle, a grid line and a labelled side for each fraction
  RightAngled,  // the plain x-y axes from 0 to 1, the hypotenuse as the series draw it
};

// A scene whose series are ternary compositions: x is the fraction of components[0], y that
// of components[1], and the third fraction is what is left. The host that knows the
// diagram is ternary says so; without it a scene is a plain x-y diagram.
struct Ternary {
  std::array<std::string, 3> components;  // names at the corners: where x = 1, where y = 1, where both are 0
  std::string thirdLabel;                 // label of the third fraction's side ("x Benzene"); equilateral form only
  TernaryForm form = TernaryForm::Equilateral;
};

// Placement: the title block is centred at the top and the legend sits outside the plot
// area (right of it when vertical, below the axis label when horizontal), so it never hides
// data; with legendDynamicAlignment the legend moves into a corner of the plot area that
// no data crosses, when there is one. titleBase and legendBase are kept for the record but
// do not move anything: their coordinate system is the host's and unknown here.
struct Scene {
  std::string title; bool titleVisible = false; bool titleBackgroundVisible = false;
  Colour titleBackground{std::uint32_t(0xFFFFFF)}; Colour titleBorder{std::string("black")};
  int titleBaseX = 0, titleBaseY = 0;
  bool plotAreaBackgroundVisible = false; Colour plotAreaBackground{std::uint32_t(0xFFFFFF)}; bool plotAreaBorderVisible = false;
  bool legendVisible = false; bool legendDynamicAlignment = false; int legendDirection = 0; int legendBaseX = 0, legendBaseY = 0;
  bool gridVisible = false;
  Axis axes[2];                 // 0 horizontal, 1 vertical
  std::vector<Series> series;   // drawn in this order

  // The host's own presentation around what the extension set; drawn only when the picture
  // shows a diagram (a reset plot stays blank).
  std::string caption;             // one line under the title: "Ethanol – Water · NRTL · 101.325 kPa · mole fractions"
  std::optional<Ternary> ternary;  // set for a ternary diagram
};

// The host's empty value: a coordinate holding it is no point, and the line breaks there.
inline constexpr double kGapValue = -32767.0;

}  // namespace render
