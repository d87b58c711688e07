#pragma once
// A rendered PNG decoded back into pixels, to look at it as a person would: which colours
// appear where.
#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "render/renderer.hpp"

namespace render::testing {

// PNG bytes decoded by cairo (libpng) into an image surface, which the caller destroys;
// its status says whether they were a PNG. `bytesRead` receives how many bytes the decoder
// took (all of them for a file that ends at its image end).
cairo_surface_t* decodePng(const std::vector<unsigned char>& png, std::size_t* bytesRead = nullptr);

struct Pixel {
    double r, g, b;  // 0..1
};

class Picture {
public:
    // Decodes PNG bytes with cairo; throws std::runtime_error when they are no PNG.
    explicit Picture(const std::vector<unsigned char>& png);
    // The pixels of an RGB24 or ARGB32 image surface (on white where it is transparent).
    explicit Picture(cairo_surface_t* image);
    int width() const { return width_; }
    int height() const { return height_; }
    Pixel at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    // Pixels for which where(x, y) and what(pixel) hold.
    int count(const std::function<bool(int, int)>& where, const std::function<bool(Pixel)>& what) const;
    // Whether a pixel within radius of (x, y) satisfies what.
    bool near(double x, double y, int radius, const std::function<bool(Pixel)>& what) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<Pixel> pixels_;
};

// The share of pixels (0..1) in which a and b, of the same size, differ by more than
// tolerance (0..1) in some channel; 1 when their sizes differ.
double differingShare(const Picture& a, const Picture& b, double tolerance);

// Colour classes with room for antialiasing, but not for a blend with the background.
bool isBlue(Pixel p);
bool isRed(Pixel p);
bool isGreen(Pixel p);
bool isWhite(Pixel p);

// Whether (x, y) lies in r grown by margin pixels on every side.
bool inside(const Rect& r, double x, double y, double margin = 0);

// Writes bytes to the folder of sample pictures (made if missing) under name.
void keepSample(const std::string& name, const std::string& bytes);
void keepSample(const std::string& name, const std::vector<unsigned char>& bytes);

}  // namespace render::testing
