// PNG writing with zlib. The image rows are cut into stripes that are deflated at the same
// time on a few threads, each into raw deflate blocks that end on a byte boundary (a sync
// flush), so that the stripes follow one another in one zlib stream: the same file a single
// deflate would write, but for the back-references that do not reach across a stripe's
// start. The stream's checksum is combined from the stripes'.
#include "render/png_encoding.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>

#include "render/renderer.hpp"

namespace render {
namespace {

// zlib level 1 on unfiltered rows: at 800 x 600 about a fifth of the time of zlib's default
// level with adaptive row filters, for files about a quarter larger (docs/render.md, Speed).
constexpr int kCompressionLevel = 1;
constexpr int kMemoryLevel = 8;                  // zlib's default
constexpr int kRawWindowBits = -15;              // 32 KiB window, no zlib header (written once for all stripes)
constexpr std::array<unsigned char, 2> kZlibHeader{0x78, 0x01};  // deflate, 32 KiB window, fastest level
constexpr unsigned char kFilterNone = 0;
constexpr int kRgbBytes = 3;
constexpr int kMaxStripes = 4;                   // beyond four the threads cost more than they save
constexpr int kMinStripeRows = 64;
constexpr std::size_t kFlushMargin = 64;         // the sync flush's empty stored block, and some
constexpr std::size_t kExpectedRatio = 16;       // a diagram's pixels to its deflated bytes, at least
constexpr double kMetresPerInch = 0.0254;
constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kBitDepth = 8;
constexpr unsigned char kColourTypeRgb = 2;
constexpr unsigned char kUnitMetre = 1;

struct Stripe {
    int firstRow = 0, rows = 0;
    bool last = false;
    std::vector<unsigned char> deflated;
    uLong adler = 0;
    z_off_t length = 0;  // uncompressed bytes: a filter byte and the pixels of each row
    bool ok = false;
};

// Cairo's RGB24 pixels are native 32-bit words 0x00RRGGBB; one row of them as a filter
// byte and R, G, B bytes.
void packRow(const unsigned char* source, int width, unsigned char* row) {
    const auto* words = reinterpret_cast<const std::uint32_t*>(source);
    row[0] = kFilterNone;
    unsigned char* out = row + 1;
    for (int x = 0; x < width; ++x) {
        const std::uint32_t v = words[x];
        out[kRgbBytes * x] = static_cast<unsigned char>(v >> 16);
        out[kRgbBytes * x + 1] = static_cast<unsigned char>(v >> 8);
        out[kRgbBytes * x + 2] = static_cast<unsigned char>(v);
    }
}

// Rows are packed one at a time into a small buffer and handed to deflate as they come:
// an image-sized copy would cost a page fault per 4 KiB of fresh memory, which in a
// short-lived process takes longer than deflating it.
void deflateStripe(const unsigned char* data, int stride, int width, Stripe& s) {
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * kRgbBytes;
    std::vector<unsigned char> row(rowBytes);
    s.length = static_cast<z_off_t>(rowBytes * static_cast<std::size_t>(s.rows));
    s.adler = adler32(0L, Z_NULL, 0);
    z_stream z{};
    if (deflateInit2(&z, kCompressionLevel, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) return;
    // Diagrams deflate to a few per cent of their pixels; the buffer grows when one does not.
    s.deflated.resize(rowBytes * static_cast<std::size_t>(s.rows) / kExpectedRatio + kFlushMargin);
    int status = Z_OK;
    for (int y = 0; y < s.rows && status == Z_OK; ++y) {
        packRow(data + static_cast<std::ptrdiff_t>(s.firstRow + y) * stride, width, row.data());
        s.adler = adler32_z(s.adler, row.data(), rowBytes);
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(rowBytes);
        const bool lastRow = y == s.rows - 1;
        const int flush = !lastRow ? Z_NO_FLUSH : s.last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            if (z.total_out == s.deflated.size()) s.deflated.resize(2 * s.deflated.size());
            z.next_out = s.deflated.data() + z.total_out;
            z.avail_out = static_cast<uInt>(s.deflated.size() - z.total_out);
            status = deflate(&z, flush);
            // A flush that had filled the buffer exactly leaves nothing more to do.
            if (status == Z_BUF_ERROR && flush == Z_SYNC_FLUSH && z.avail_in == 0) status = Z_OK;
            if (status != Z_OK) break;
            // Done with this row when deflate took all of it and, at a flush, had room to spare.
            if (z.avail_in == 0 && (flush == Z_NO_FLUSH || z.avail_out > 0) && flush != Z_FINISH) break;
        }
    }
    s.ok = s.last ? status == Z_STREAM_END : status == Z_OK;
    s.ok = s.ok && z.avail_in == 0;
    s.deflated.resize(z.total_out);
    deflateEnd(&z);
}

// Stripes for this many rows: at most one per processor (and four), each of a useful size.
std::vector<Stripe> stripesFor(int height) {
    const int processors = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    const int count = std::clamp(std::min(processors, height / kMinStripeRows), 1, kMaxStripes);
    std::vector<Stripe> stripes(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Stripe& s = stripes[static_cast<std::size_t>(i)];
        s.firstRow = height * i / count;
        s.rows = height * (i + 1) / count - s.firstRow;
        s.last = i == count - 1;
    }
    return stripes;
}

void deflateAll(const unsigned char* data, int stride, int width, std::vector<Stripe>& stripes) {
    std::vector<std::thread> helpers;
    std::size_t next = 1;  // stripes from here on are deflated by this thread when no helper starts
    for (; next < stripes.size(); ++next) {
        try {
            Stripe& s = stripes[next];
            helpers.emplace_back([=, &s] { deflateStripe(data, stride, width, s); });
        } catch (const std::system_error&) {
            break;
        }
    }
    deflateStripe(data, stride, width, stripes[0]);
    for (; next < stripes.size(); ++next) deflateStripe(data, stride, width, stripes[next]);
    for (std::thread& t : helpers) t.join();
}

void appendWord(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

// A chunk: length, type, data, and the CRC of type and data.
template <class Fill>
void appendChunk(std::vector<unsigned char>& out, const char (&type)[5], std::size_t length, Fill fill) {
    appendWord(out, static_cast<std::uint32_t>(length));
    const std::size_t from = out.size();
    out.insert(out.end(), type, type + 4);
    fill(out);
    appendWord(out, static_cast<std::uint32_t>(crc32_z(0L, out.data() + from, out.size() - from)));
}

}  // namespace

std::vector<unsigned char> encodePng(cairo_surface_t* surface, double dpi) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (data == nullptr || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24 || width <= 0 || height <= 0) {
        throw Error("PNG output: not an RGB image surface");
    }

    std::vector<Stripe> stripes = stripesFor(height);
    deflateAll(data, stride, width, stripes);
    uLong adler = stripes[0].adler;
    std::size_t deflated = 0;
    for (std::size_t i = 0; i < stripes.size(); ++i) {
        if (!stripes[i].ok) throw Error("PNG output: zlib could not compress the image");
        if (i > 0) adler = adler32_combine(adler, stripes[i].adler, stripes[i].length);
        deflated += stripes[i].deflated.size();
    }

    std::vector<unsigned char> png(kSignature.begin(), kSignature.end());
    constexpr std::size_t kHeaderBytes = 13, kResolutionBytes = 9, kChecksumBytes = 4;
    png.reserve(png.size() + deflated + 4 * 12 + kHeaderBytes + kResolutionBytes + kZlibHeader.size() + kChecksumBytes);
    appendChunk(png, "IHDR", kHeaderBytes, [&](std::vector<unsigned char>& out) {
        appendWord(out, static_cast<std::uint32_t>(width));
        appendWord(out, static_cast<std::uint32_t>(height));
        // 8 bits per channel, truecolour; deflate, adaptive filtering (here: none), no interlace.
        out.insert(out.end(), {kBitDepth, kColourTypeRgb, 0, 0, 0});
    });
    const auto perMetre = static_cast<std::uint32_t>(std::lround(dpi / kMetresPerInch));
    appendChunk(png, "pHYs", kResolutionBytes, [&](std::vector<unsigned char>& out) {
        appendWord(out, perMetre);
        appendWord(out, perMetre);
        out.push_back(kUnitMetre);
    });
    appendChunk(png, "IDAT", kZlibHeader.size() + deflated + kChecksumBytes, [&](std::vector<unsigned char>& out) {
        out.insert(out.end(), kZlibHeader.begin(), kZlibHeader.end());
        for (const Stripe& s : stripes) out.insert(out.end(), s.deflated.begin(), s.deflated.end());
        appendWord(out, static_cast<std::uint32_t>(adler));
    });
    appendChunk(png, "IEND", 0, [](std::vector<unsigned char>&) {});
    return png;
}

}  // namespace render
