// The PNG writer is lossless and its files read back in libpng (through cairo) to exactly the
// pixels drawn, whatever the size, whether the rows are deflated in one stripe or several.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>

#include "picture.hpp"
#include "render/png_encoding.hpp"
#include "render/renderer.hpp"

namespace render {
namespace {

// An image with flat areas (what diagrams are) and noise (what deflate cannot shorten),
// changing from row to row, so that a stripe out of place or a lost row shows.
cairo_surface_t* patterned(int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;  // a linear congruential generator
            const bool flat = (x / 37 + y / 23) % 3 != 0;
            row[x] = flat ? (0xC0C0C0u ^ std::uint32_t(y % 7)) : (noise >> 8);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

struct SizeCase {
    int width, height;
};

TEST(PngWriter, ReadsBackToTheDrawnPixels) {
    const SizeCase sizes[] = {{1, 1}, {17, 3}, {5, 63}, {3, 64 * 4 + 7}, {800, 600}, {1000, 1001}, {2500, 1875}};
    for (const SizeCase& size : sizes) {
        cairo_surface_t* drawn = patterned(size.width, size.height);
        const std::vector<unsigned char> png = encodePng(drawn, 96);
        std::size_t taken = 0;
        cairo_surface_t* read = testing::decodePng(png, &taken);
        ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS) << size.width << "x" << size.height;
        ASSERT_EQ(cairo_image_surface_get_width(read), size.width);
        ASSERT_EQ(cairo_image_surface_get_height(read), size.height);
        EXPECT_EQ(taken, png.size()) << "nothing after the image end";
        cairo_surface_flush(read);
        int differing = 0;
        for (int y = 0; y < size.height; ++y) {
            const auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(drawn) +
                                                                   static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(drawn));
            const auto* b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(read) +
                                                                   static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(read));
            for (int x = 0; x < size.width; ++x) differing += (a[x] & 0xFFFFFFu) != (b[x] & 0xFFFFFFu) ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << size.width << "x" << size.height;
        cairo_surface_destroy(read);
        cairo_surface_destroy(drawn);
    }
}

TEST(PngWriter, OnlyRgbImages) {
    cairo_surface_t* alpha = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    EXPECT_THROW(encodePng(alpha, 96), Error);
    cairo_surface_destroy(alpha);
}

}  // namespace
}  // namespace render
