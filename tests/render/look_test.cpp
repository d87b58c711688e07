// The report look and the PNG's resolution, as a reader of a printed report sees them: a
// white plot area, curves without marker clutter, and a finer picture of the same diagram at
// a higher dpi, placed at the same physical size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <thread>

#include "picture.hpp"
#include "render/renderer.hpp"
#include "sample_scenes.hpp"

namespace render {
namespace {

using testing::Picture;

const PictureOptions kReport{{800, 600}, kScreenDpi, Look::Report};

int redIn(const Picture& p, const Rect& r) {
    return p.count([&](int x, int y) { return testing::inside(r, x + 0.5, y + 0.5); }, testing::isRed);
}

TEST(ReportLook, WhitePlotAreaLightGridNoTitleBlock) {
    const Scene scene = samples::txyPresented();
    const Layout l = layout(scene);
    const Picture extension(toPng(scene)), report(toPng(scene, kReport));
    testing::keepSample("look_report.png", toPng(scene, kReport));
    // A spot of the plot area between grid lines, clear of the curves (top right).
    const Rect& a = l.plotArea;
    const int x = int(a.right() - 12), y = int(a.y + 12);
    EXPECT_NEAR(extension.at(x, y).r, 192 / 255.0, 0.01);
    EXPECT_TRUE(testing::isWhite(report.at(x, y)));
    // The grid line at the second vertical tick: darker than silver in the extension's look,
    // a light grey on white in the report's.
    const double gridY = a.bottom() - (l.scales[1].ticks[1] - l.scales[1].lo) / (l.scales[1].hi - l.scales[1].lo) * a.height;
    const int gx = int(a.right() - 30), gy = int(std::floor(gridY));
    EXPECT_LT(extension.at(gx, gy).r, 0.65);
    EXPECT_NEAR(report.at(gx, gy).r, 0.85, 0.05);
    // The title block's corner: silver in the extension's look, white in the report's.
    const Rect& t = *l.titleBlock;
    EXPECT_NEAR(extension.at(int(t.x + 4), int(t.y + 4)).r, 192 / 255.0, 0.01);
    EXPECT_TRUE(testing::isWhite(report.at(int(t.x + 4), int(t.y + 4))));
}

// The dew curve's circles (symbol 101) are gone in the report look: far fewer red pixels,
// but the line is all there; the legend's sample loses its circle too.
TEST(ReportLook, CurvesWithoutMarkers) {
    const Scene scene = samples::txyPresented();
    const Layout l = layout(scene);
    const Picture extension(toPng(scene)), report(toPng(scene, kReport));
    const int marked = redIn(extension, l.plotArea), plain = redIn(report, l.plotArea);
    EXPECT_GT(plain, l.plotArea.width / 2) << "the dew line is drawn";
    EXPECT_GT(marked, 2 * plain) << "51 circles are far more red than the line alone";
    EXPECT_GT(redIn(extension, *l.legend), redIn(report, *l.legend));
}

// A point that no segment reaches keeps its marker in the report look (else it would not
// show at all); joined points lose theirs.
TEST(ReportLook, LonePointsKeepTheirMarkers) {
    Scene scene;
    scene.axes[0].visible = scene.axes[1].visible = true;
    Series s;
    s.colour = Colour{std::string("Red")};
    s.symbol = kSymbolCircle;
    const double g = kGapValue;
    s.x = {1, g, 3, 4, g, 6};
    s.y = {1, g, 3, 3, g, 5};
    scene.series = {s};
    const Layout l = layout(scene);
    const Picture report(toPng(scene, kReport));
    const double markerReach = 2;  // px from the point: inside a circle (radius 3.5), beside a plain line (half width 1)
    auto offLine = [&](double x, double y) {
        const Point p = toPicture(l, x, y);
        return report.near(p.x, p.y - markerReach, 0, testing::isRed);
    };
    EXPECT_TRUE(offLine(1, 1)) << "lone point";
    EXPECT_TRUE(offLine(6, 5)) << "lone last point";
    EXPECT_FALSE(offLine(3, 3)) << "joined point";
    EXPECT_FALSE(offLine(4, 3)) << "joined point";
}

// The pixels-per-metre of a PNG's pHYs chunk, or 0 without one.
std::uint32_t pixelsPerMetre(const std::vector<unsigned char>& png) {
    constexpr std::size_t kSignature = 8;
    auto word = [&](std::size_t at) {
        return std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 | std::uint32_t(png[at + 2]) << 8 | png[at + 3];
    };
    for (std::size_t at = kSignature; at + 8 <= png.size();) {
        const std::uint32_t length = word(at);
        const std::string type(png.begin() + long(at + 4), png.begin() + long(at + 8));
        if (type == "pHYs") return word(at + 8);
        at += 12 + length;
    }
    return 0;
}

// A picture of half the width and height, each pixel the mean of four.
Picture halved(const Picture& p) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.width() / 2, p.height() / 2);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < p.height() / 2; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < p.width() / 2; ++x) {
            double r = 0, g = 0, b = 0;
            for (int j = 0; j < 2; ++j) {
                for (int i = 0; i < 2; ++i) {
                    const testing::Pixel q = p.at(2 * x + i, 2 * y + j);
                    r += q.r / 4, g += q.g / 4, b += q.b / 4;
                }
            }
            row[x] = std::uint32_t(std::lround(r * 255)) << 16 | std::uint32_t(std::lround(g * 255)) << 8 |
                     std::uint32_t(std::lround(b * 255));
        }
    }
    cairo_surface_mark_dirty(s);
    Picture out(s);
    cairo_surface_destroy(s);
    return out;
}

struct DpiCase {
    double dpi;
    int width, height;          // pixels of an 800 x 600 picture
    std::uint32_t perMetre;     // recorded resolution
};

TEST(Resolution, PixelsFromTheDpiAndRecordedInTheFile) {
    const DpiCase cases[] = {{96, 800, 600, 3780}, {192, 1600, 1200, 7559}, {300, 2500, 1875, 11811}, {72, 600, 450, 2835}};
    for (const DpiCase& c : cases) {
        const auto png = toPng(samples::txy(), {{800, 600}, c.dpi});
        const Picture p(png);
        EXPECT_EQ(p.width(), c.width) << c.dpi;
        EXPECT_EQ(p.height(), c.height) << c.dpi;
        EXPECT_EQ(pixelsPerMetre(png), c.perMetre) << c.dpi;
    }
}

// At 192 dpi the PNG is the 96 dpi picture, finer: halved, it looks the same.
TEST(Resolution, AHigherDpiIsTheSamePictureFiner) {
    const Scene scene = samples::txyPresented();
    const auto fine = toPng(scene, {{800, 600}, 192});
    testing::keepSample("txy_192dpi.png", fine);
    const Picture coarse(toPng(scene));
    EXPECT_LT(differingShare(halved(Picture(fine)), coarse, 0.25), 0.01);
    // Unlike a picture drawn at twice the size, whose fonts and lines keep their proportions
    // to a larger plot.
    EXPECT_GT(differingShare(halved(Picture(toPng(scene, Size{1600, 1200}))), coarse, 0.25), 0.0);
}

// The renderer keeps no state but its two font faces, shared by every thread: pictures made
// at the same time on several threads are the pictures made one after the other.
TEST(Threads, PicturesAtTheSameTimeAreTheSame) {
    const Scene scenes[] = {samples::txyPresented(), samples::ternaryNamed(TernaryForm::Equilateral)};
    std::vector<std::vector<unsigned char>> alone;
    for (const Scene& s : scenes) alone.push_back(toPng(s));
    constexpr int kThreads = 4;
    std::vector<std::vector<unsigned char>> together(kThreads);
    std::vector<std::string> svgs(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            together[i] = toPng(scenes[i % 2]);
            svgs[i] = toSvg(scenes[i % 2]);
        });
    }
    for (auto& t : threads) t.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(together[i], alone[i % 2]) << "thread " << i;
        EXPECT_EQ(svgs[i], toSvg(scenes[i % 2])) << "thread " << i;
    }
}

TEST(Resolution, OutOfRangeIsAnError) {
    const Scene scene = samples::txy();
    for (double dpi : {0.0, 10.0, kMinDpi - 1, kMaxDpi + 1, double(NAN), double(INFINITY)}) {
        EXPECT_THROW(toPng(scene, {{800, 600}, dpi}), Error) << dpi;
    }
    EXPECT_THROW(toPng(scene, {{16000, 100}, 192}), Error) << "32000 pixels wide";
    EXPECT_NO_THROW(toPng(scene, {{100, 100}, kMaxDpi}));
}

}  // namespace
}  // namespace render
