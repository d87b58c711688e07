#include "sample_scenes.hpp"

#include <cmath>

namespace render::samples {
namespace {

constexpr double kWaterBoiling = 100.0;    // °C at 101.325 kPa
constexpr double kEthanolDrop = 21.7;      // to the ethanol end, °C
constexpr double kBubbleBend = 8.0;        // how fast the bubble curve falls
constexpr double kDewExponent = 0.6;       // how far the dew curve bows above it
constexpr double kRelativeVolatility = 2.5;

// The binary frame the extension sets on every binary plot.
Scene binaryFrame(const std::string& xLabel, const std::string& yLabel) {
    Scene s;
    s.title = "Binary Plot";
    s.titleVisible = true;
    s.titleBackgroundVisible = true;
    s.titleBackground = Colour{kSilver};
    s.titleBorder = Colour{std::string("Blue")};
    s.titleBaseX = 100;
    s.titleBaseY = 17;
    s.plotAreaBackground = Colour{kSilver};
    s.plotAreaBackgroundVisible = true;
    s.plotAreaBorderVisible = true;
    s.legendVisible = true;
    s.legendBaseX = 220;
    s.legendBaseY = 30;
    s.gridVisible = true;
    for (int a = 0; a < 2; ++a) {
        s.axes[a].format = "%4.2f";
        s.axes[a].visible = true;
        s.axes[a].labelVisible = true;
    }
    s.axes[0].label = xLabel;
    s.axes[1].label = yLabel;
    return s;
}

Series series(int id, std::string title, std::string colour) {
    Series s;
    s.id = id;
    s.title = std::move(title);
    s.colour = Colour{std::move(colour)};
    return s;
}

std::vector<double> steps(int points) {
    std::vector<double> x;
    for (int i = 0; i < points; ++i) x.push_back(static_cast<double>(i) / (points - 1));
    return x;
}

}  // namespace

Scene txy(int points) {
    Scene s = binaryFrame("x Ethanol", "Temperature");
    Series bubble = series(1, "Bubble Curve", "Blue");
    Series dew = series(2, "Dew Curve", "Red");
    dew.symbol = kSymbolCircle;
    dew.lineStyle = kLineSolid;
    bubble.x = dew.x = steps(points);
    for (double x : bubble.x) {
        bubble.y.push_back(kWaterBoiling - kEthanolDrop * (1 - std::exp(-kBubbleBend * x)) / (1 - std::exp(-kBubbleBend)));
        dew.y.push_back(kWaterBoiling - kEthanolDrop * std::pow(x, kDewExponent));
    }
    s.series = {bubble, dew};
    return s;
}

Scene xy(int points) {
    Scene s = binaryFrame("x Ethanol", "y Ethanol");
    Series curve = series(1, "XY Curve", "Blue");
    Series reference = series(2, "Reference Line, (slope=1)", "Red");
    reference.symbol = kSymbolCircle;
    curve.x = reference.x = reference.y = steps(points);
    for (double x : curve.x) curve.y.push_back(kRelativeVolatility * x / (1 + (kRelativeVolatility - 1) * x));
    s.series = {curve, reference};
    return s;
}

Scene ternary() {
    Scene s = binaryFrame("x Water", "x Toluene");
    s.title = "Ternary Plot";
    // Tie-line ends (first phase a, second phase b) of the ternary point table, two branches
    // each closed by a separator row.
    struct Point {
        double a1, a2, b1, b2;
    };
    const double g = kGapValue;
    const std::vector<Point> table{
        {0.05, 0.15, 0.80, 0.05}, {0.07, 0.25, 0.70, 0.10}, {0.09, 0.35, 0.60, 0.15}, {0.11, 0.45, 0.50, 0.20},
        {0.13, 0.55, 0.40, 0.25}, {g, g, g, g},           {0.05, 0.80, 0.25, 0.70}, {0.07, 0.84, 0.20, 0.75},
        {0.09, 0.88, 0.15, 0.80}, {g, g, g, g},
    };
    const std::size_t u = table.size() - 1;
    Series envelope = series(1, "Phase envelope", "Blue");
    Series ties = series(2, "Tie Lines", "Red");
    Series hypotenuse = series(3, " ", "black");
    envelope.symbol = kSymbolCircle;
    envelope.x.assign(2 * u + 2, 0.0);
    envelope.y = ties.x = ties.y = envelope.x;
    for (std::size_t r = 0; r <= u; ++r) {
        const Point& p = table[r];
        const Point& back = table[u - r];
        envelope.x[r] = p.a1;
        envelope.y[r] = p.a2;
        envelope.x[u + 1 + r] = back.b1;
        envelope.y[u + 1 + r] = back.b2;
        const bool even = r % 2 == 0;
        ties.x[2 * r] = even ? p.a1 : p.b1;
        ties.y[2 * r] = even ? p.a2 : p.b2;
        ties.x[2 * r + 1] = even ? p.b1 : p.a1;
        ties.y[2 * r + 1] = even ? p.b2 : p.a2;
    }
    hypotenuse.x = {1.0, 0.0};
    hypotenuse.y = {0.0, 1.0};
    hypotenuse.legendVisible = false;
    s.series = {ties, envelope, hypotenuse};
    return s;
}

Scene reset() {
    Scene s;
    s.plotAreaBackground = Colour{kSilver};
    for (int id = 1; id <= 3; ++id) {
        Series set = series(id, "", "blue");
        set.x = {0.0};
        set.y = {0.0};
        set.visible = false;
        s.series.push_back(set);
    }
    return s;
}

Scene txyPresented() {
    Scene s = txy();
    s.caption = "Ethanol \u2013 Water \u00b7 NRTL \u00b7 101.325 kPa \u00b7 mole fractions";
    s.axes[0].unit = "mol/mol";
    s.axes[1].unit = "\u00b0C";
    return s;
}

Scene pxyHighPressure() {
    constexpr double kBar = 300.0, kOffset = -1000.0;  // 75..100 become 21 500..29 000 kPa
    Scene s = txy();
    for (Series& series : s.series) {
        for (double& y : series.y) y = y * kBar + kOffset;
    }
    s.axes[1].label = "Pressure";
    s.axes[1].unit = "kPa";
    return s;
}

Scene ternaryNamed(TernaryForm form) {
    Scene s = ternary();
    s.caption = "Water \u2013 Toluene \u2013 Acetone \u00b7 NRTL \u00b7 25 \u00b0C \u00b7 101.325 kPa";
    s.ternary = Ternary{{kTernaryComponents[0], kTernaryComponents[1], kTernaryComponents[2]}, "x Acetone", form};
    return s;
}

Scene emphasised(TernaryForm form) {
    Scene s = ternaryNamed(form);
    s.title = "Residue curves";
    s.series.clear();
    Series region = series(1, "Two liquids", "Green");
    region.lineStyle = kLineDashed;
    region.fillOpacity = 0.25;
    for (int k = 0; k <= 24; ++k) {  // a cap on the Water - Toluene side
        const double a = std::acos(-1.0) * k / 24;
        region.x.push_back(0.5 + 0.4 * std::cos(a));
        region.y.push_back(0.3 * std::sin(a) * (1 - 0.3 * std::cos(a)));
    }
    Series boundary = series(2, "Distillation boundary", "Red");
    boundary.lineWidth = 6.0;
    boundary.x = {0.0, 0.2, 0.45};
    boundary.y = {0.55, 0.35, 0.0};
    Series curves = series(3, "Residue curves", "Blue");
    curves.x = {0.0, 0.1, 0.3, 0.6, 1.0, kGapValue, 0.0, 0.05, 0.1, 0.0};
    curves.y = {1.0, 0.7, 0.45, 0.2, 0.0, kGapValue, 0.0, 0.2, 0.5, 1.0};
    Series corners = series(4, "Nodes", "black");
    corners.symbol = kSymbolSquare;
    corners.lineStyle = kLineNone;
    corners.x = {1.0, 0.0, 0.0, 0.45, 0.0};
    corners.y = {0.0, 1.0, 0.0, 0.0, 0.55};
    s.series = {region, boundary, curves, corners};
    return s;
}

}  // namespace render::samples
