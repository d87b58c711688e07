/*
 * Builds an image surface over memory allocated here and ties the two together: the block is
 * attached as user data with freeMemory as its destructor, so it is freed when the last reference
 * to the surface goes.
 */
#include "render/image_memory.hpp"

#include <sys/mman.h>

#include <cstdlib>
#include <string>

#include "render/renderer.hpp"

namespace render {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;  // x86-64 and arm64 with 4 KiB pages

const cairo_user_data_key_t kMemoryKey{};

void freeMemory(void* memory) { std::free(memory); }

}  // namespace

cairo_surface_t* createImageSurface(int width, int height) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    if (stride <= 0) throw Error("image surface: " + std::to_string(width) + " pixels wide is too wide");
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    // Rounded up to whole 2 MiB units, since aligned_alloc expects a multiple of the alignment:
    // 800 x 600 at 4 bytes a pixel is 1,920,000 bytes, which gives a length of 2,097,152.
    const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, length);
    if (memory == nullptr) throw Error("image surface: no memory for " + std::to_string(bytes) + " bytes");
#ifdef MADV_HUGEPAGE
    (void)madvise(memory, length, MADV_HUGEPAGE);  // a hint: refused, the memory is just ordinary
#endif
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(memory), CAIRO_FORMAT_RGB24, width, height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kMemoryKey, memory, freeMemory) != CAIRO_STATUS_SUCCESS) {
        const std::string why = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        // The surface does not own the block until the user data is attached, so this path frees
        // it.
        std::free(memory);
        throw Error("image surface: " + why);
    }
    return surface;
}

}  // namespace render
