#pragma once
// Turns a Scene into a picture: PNG bytes, an SVG document or a PDF document, all three with
// the same layout. Every length of the look is defined for an 800 x 600 picture and scales
// with the smaller of width / 800 and height / 600 (but not below 0.75, to keep texts
// readable), so a larger picture is the same diagram, larger. Thread-safe: no state is kept
// between calls.
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/scene.hpp"

namespace render {

// The picture's size in px of 1/96 inch (CSS pixels): the SVG's width and height, the PDF's
// page at 0.75 pt per px, and the PNG's pixels at 96 dpi. Each side must lie in
// kMinSide..kMaxSide.
struct Size { int width = 800; int height = 600; };
inline constexpr int kMinSide = 16;
inline constexpr int kMaxSide = 16384;

// PNG resolution. The PNG of a picture of Size w x h at d dpi has round(w * d / 96) x
// round(h * d / 96) pixels and records d dpi in the file: the same picture as the SVG and
// the PDF, at the same physical size, only finer. The vector formats do not depend on it.
inline constexpr double kScreenDpi = 96.0;
inline constexpr double kMinDpi = 24.0;
inline constexpr double kMaxDpi = 2400.0;

// What the picture looks like around the data. The look changes colours and marks only,
// never where anything is: layout() is the same for both.
enum class Look {
    Extension,  // as the scene says: backgrounds, title block, every series' markers
    Report,     // for a printed report: white plot area, light grid, the title without its
                // block, and no markers on series that draw a line (a point that no segment
                // reaches keeps its marker), so the curves read cleanly
};

struct PictureOptions {
    Size size{};
    double dpi = kScreenDpi;  // PNG only
    Look look = Look::Extension;
    PictureOptions() = default;
    // Not explicit: a Size alone is a picture at 96 dpi in the extension's look.
    PictureOptions(Size s, double d = kScreenDpi, Look l = Look::Extension) : size(s), dpi(d), look(l) {}
};

// A picture that cannot be made: a size or dpi out of range, or a failing cairo surface.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws Error when a picture cannot be made with these options (a size or dpi out of
// range, a PNG side beyond kMaxSide pixels); the format functions check the same.
void checkOptions(const PictureOptions& options);

std::vector<unsigned char> toPng(const Scene& scene, const PictureOptions& options = {});  // PNG bytes
// An SVG 1.1 document; its texts are <text> elements (searchable and editable), the
// picture's title is also in <title> and the axis labels and legend entries in <desc>.
std::string toSvg(const Scene& scene, const PictureOptions& options = {});
// A one-page PDF document; its texts are real text with the font embedded.
std::string toPdf(const Scene& scene, const PictureOptions& options = {});
// The same pictures at 96 dpi in the extension's look.
std::vector<unsigned char> toPng(const Scene& scene, Size size);
std::string toSvg(const Scene& scene, Size size);

// Resolves a colour name (case-insensitive, spaces ignored: the CSS names "Blue", "Red",
// "black", "blue", "green", "silver", ... ) or number (red in the low byte) to r,g,b in 0..1;
// unknown names give black.
struct Rgb { double r, g, b; };
Rgb resolve(const Colour& c);

// Where the parts of the picture go, in px from the top-left corner; for hosts that map
// clicks or draw over the picture, and for checking a picture.
struct Point { double x = 0, y = 0; };
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool contains(double px, double py) const { return px >= x && px <= right() && py >= y && py <= bottom(); }
    bool intersects(const Rect& o) const { return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom(); }
};

// The value range an axis spans (lo at the left or bottom edge; a ternary fraction from 0 to
// 1), the values that carry a tick, a grid line and a label, ascending, and their labels as
// drawn (in the equilateral form the labels of the two ends are left to the corner names).
struct AxisScale {
    double lo = 0, hi = 1;
    std::vector<double> ticks;
    std::vector<std::string> labels;
};

enum class TextRole { Title, Caption, AxisLabel, TickLabel, Legend, CornerName };
enum class TextAnchor { Start, Middle, End };  // which point of the text's baseline `at` is

// One text as every format draws it: the anchor point on its baseline, turned by angle
// degrees clockwise about that point, in the given font size (px) and weight.
struct PlacedText {
    std::string text;
    TextRole role = TextRole::TickLabel;
    Point at;
    TextAnchor anchor = TextAnchor::Start;
    double angle = 0;
    double fontSize = 0;
    bool bold = false;
    double width = 0;                // advance width of the text, px
    double ascent = 0, descent = 0;  // of the font's row, px above and below the baseline
    Rect box;                        // bounds of the text's row (ascent to descent), turned with the text
};

struct Layout {
    Rect plotArea;                    // drawn data are clipped to it (equilateral: the triangle's bounding box)
    std::optional<Rect> titleBlock;   // when the title is visible and not empty
    std::optional<Rect> caption;      // when the caption is shown
    std::optional<Rect> legend;       // when the legend is visible and has an entry
    AxisScale scales[2];              // 0 horizontal, 1 vertical; ternary: the fractions of components 0 and 1
    // Equilateral form: the corners where components 0, 1 and 2 are pure.
    std::optional<std::array<Point, 3>> triangle;
    std::vector<PlacedText> texts;    // every text of the picture, in drawing order
};

// The layout every format draws for this scene at this size.
Layout layout(const Scene& scene, Size size = {});

// Where the data point (x, y) of a series lies in the picture, px.
Point toPicture(const Layout& layout, double x, double y);

}  // namespace render
