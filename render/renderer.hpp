#pragma once
// Turns a Scene into a picture: an SVG document or PNG bytes, both drawn by cairo with the
// same layout. Every length of the look is defined for an 800 x 600 picture and scales with
// the smaller of width / 800 and height / 600 (but not below 0.75, to keep texts readable),
// so a larger picture is the same diagram, larger. Thread-safe: no state is kept between calls.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/scene.hpp"

namespace render {

// Width and height in pixels (SVG: user units = px); each must lie in kMinSide..kMaxSide.
struct Size { int width = 800; int height = 600; };
inline constexpr int kMinSide = 16;
inline constexpr int kMaxSide = 16384;

// A picture that cannot be made: a size out of range or a failing cairo surface.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string toSvg(const Scene& scene, Size size = {});                 // an SVG document
std::vector<unsigned char> toPng(const Scene& scene, Size size = {});  // PNG bytes

// Resolves a colour name (case-insensitive, spaces ignored: the CSS names "Blue", "Red",
// "black", "blue", "green", "silver", ... ) or number (red in the low byte) to r,g,b in 0..1;
// unknown names give black.
struct Rgb { double r, g, b; };
Rgb resolve(const Colour& c);

// Where the parts of the picture go, in pixels from the top-left corner; for hosts that
// map clicks or draw over the picture, and for checking a picture.
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool contains(double px, double py) const { return px >= x && px <= right() && py >= y && py <= bottom(); }
    bool intersects(const Rect& o) const { return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom(); }
};

// The value range an axis spans over the plot area (lo at the left or bottom edge), the
// values that carry a tick, a grid line and a label, ascending, and their labels in the
// axis' number format (blanks trimmed).
struct AxisScale {
    double lo = 0, hi = 1;
    std::vector<double> ticks;
    std::vector<std::string> labels;
};

struct Layout {
    Rect plotArea;                    // drawn data are clipped to it
    std::optional<Rect> titleBlock;   // when the title is visible and not empty
    std::optional<Rect> legend;       // when the legend is visible and has an entry
    AxisScale scales[2];              // 0 horizontal, 1 vertical
};

// The layout toSvg and toPng draw for this scene at this size.
Layout layout(const Scene& scene, Size size = {});

}  // namespace render
