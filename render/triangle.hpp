#pragma once
// Geometry of the equilateral ternary diagram: its three sides, each carrying the ticks and
// the labels of one fraction, read counter-clockwise (the bottom side the fraction of
// component 0, rising towards its corner at the bottom right; the right side that of
// component 1, rising towards the top; the left side that of component 2, rising towards
// the bottom left). A grid line of a fraction runs parallel to the side opposite that
// component's corner and meets its labelled side where it continues into its tick.
#include <array>

#include "render/frame.hpp"
#include "render/style.hpp"

namespace render::triangle {

inline constexpr int kSides = 3;

struct Side {
    Point outward;      // unit direction of its ticks, from the side outwards along the grid lines
    Point normal;       // unit normal pointing away from the triangle
    double labelAngle;  // degrees clockwise of its label, which reads along it without turning upside down
};

inline constexpr std::array<Side, kSides> kSideGeometry{{
    {{-style::kCos60, style::kSin60}, {0.0, 1.0}, 0.0},
    {{1.0, 0.0}, {style::kSin60, -style::kCos60}, 60.0},
    {{-style::kCos60, -style::kSin60}, {-style::kSin60, -style::kCos60}, -60.0},
}};

// Unit directions from the triangle's centre through each component's corner.
inline constexpr std::array<Point, kSides> kCornerDirection{{
    {style::kSin60, style::kCos60}, {0.0, -1.0}, {-style::kSin60, style::kCos60}}};

// Where fraction t lies on side k.
inline Point sidePoint(const Mapping& m, int k, double t) {
    switch (k) {
        case 0: return m.at(t, 0);
        case 1: return m.at(1 - t, t);
        default: return m.at(0, 1 - t);
    }
}

// The grid line of fraction t of side k's component, from its labelled side inwards.
struct Segment {
    Point from, to;
};
inline Segment gridLine(const Mapping& m, int k, double t) {
    switch (k) {
        case 0: return {m.at(t, 0), m.at(t, 1 - t)};
        case 1: return {m.at(1 - t, t), m.at(0, t)};
        default: return {m.at(0, 1 - t), m.at(1 - t, 0)};
    }
}

// The corner where component c is pure.
inline Point corner(const Mapping& m, int c) {
    switch (c) {
        case 0: return m.at(1, 0);
        case 1: return m.at(0, 1);
        default: return m.at(0, 0);
    }
}

// Which sides show their ticks and labels: the two of the extension's axes as those axes
// are visible, the third one with either.
inline bool sideShown(const Scene& scene, int k) {
    if (k == 0) return scene.axes[0].visible;
    if (k == 1) return scene.axes[1].visible;
    return scene.axes[0].visible || scene.axes[1].visible;
}

// Whether the triangle's outline and its corner names are drawn.
inline bool frameShown(const Scene& scene) {
    return scene.plotAreaBorderVisible || scene.axes[0].visible || scene.axes[1].visible;
}

}  // namespace render::triangle
