#include "picture.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace render::testing {
namespace {

struct Reader {
    const std::vector<unsigned char>* bytes;
    std::size_t at = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

constexpr double kStrong = 0.6;  // the colour's own channel at least this
constexpr double kWeak = 0.35;   // the other channels at most this
constexpr double kWhite = 0.98;

}  // namespace

cairo_surface_t* decodePng(const std::vector<unsigned char>& png, std::size_t* bytesRead) {
    Reader reader{&png};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readBytes, &reader);
    if (bytesRead) *bytesRead = reader.at;
    return s;
}

Picture::Picture(const std::vector<unsigned char>& png) {
    cairo_surface_t* s = decodePng(png);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        throw std::runtime_error("not a PNG");
    }
    *this = Picture(s);
    cairo_surface_destroy(s);
}

Picture::Picture(cairo_surface_t* image) {
    cairo_surface_flush(image);
    const bool alpha = cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32;
    width_ = cairo_image_surface_get_width(image);
    height_ = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    pixels_.reserve(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t v = row[x];  // native-endian 0xAARRGGBB, premultiplied (RGB24: top byte unused)
            const double a = alpha ? ((v >> 24) & 0xFF) / 255.0 : 1.0;
            auto channel = [&](int shift) { return ((v >> shift) & 0xFF) / 255.0 + (1.0 - a); };
            pixels_.push_back({channel(16), channel(8), channel(0)});
        }
    }
}

double differingShare(const Picture& a, const Picture& b, double tolerance) {
    if (a.width() != b.width() || a.height() != b.height()) return 1.0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const Pixel p = a.at(x, y), q = b.at(x, y);
            const double d = std::max({std::fabs(p.r - q.r), std::fabs(p.g - q.g), std::fabs(p.b - q.b)});
            if (d > tolerance) ++differing;
        }
    }
    return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
}

int Picture::count(const std::function<bool(int, int)>& where, const std::function<bool(Pixel)>& what) const {
    int n = 0;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (where(x, y) && what(at(x, y))) ++n;
        }
    }
    return n;
}

bool Picture::near(double x, double y, int radius, const std::function<bool(Pixel)>& what) const {
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    for (int j = cy - radius; j <= cy + radius; ++j) {
        for (int i = cx - radius; i <= cx + radius; ++i) {
            if (i >= 0 && j >= 0 && i < width_ && j < height_ && what(at(i, j))) return true;
        }
    }
    return false;
}

bool isBlue(Pixel p) { return p.b >= kStrong && p.r <= kWeak && p.g <= kWeak; }
bool isRed(Pixel p) { return p.r >= kStrong && p.g <= kWeak && p.b <= kWeak; }
bool isGreen(Pixel p) { return p.g >= kWeak && p.r <= kWeak / 2 && p.b <= kWeak / 2; }
bool isWhite(Pixel p) { return p.r >= kWhite && p.g >= kWhite && p.b >= kWhite; }

bool inside(const Rect& r, double x, double y, double margin) {
    return x >= r.x - margin && x <= r.right() + margin && y >= r.y - margin && y <= r.bottom() + margin;
}

void keepSample(const std::string& name, const std::string& bytes) {
    const std::filesystem::path dir(DOVRANE_RENDER_SAMPLES_DIR);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

void keepSample(const std::string& name, const std::vector<unsigned char>& bytes) {
    keepSample(name, std::string(bytes.begin(), bytes.end()));
}

}  // namespace render::testing
