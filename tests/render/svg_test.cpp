// The SVG document as a browser would take it: well-formed XML, the picture's texts in
// <title> and <desc>, and special characters escaped.
#include <gtest/gtest.h>

#include <regex>

#include "picture.hpp"
#include "render/renderer.hpp"
#include "sample_scenes.hpp"

namespace render {
namespace {

// Checks that every element is closed in order; returns the first problem, or "".
std::string wellFormed(const std::string& xml) {
    std::vector<std::string> open;
    std::size_t i = 0;
    while ((i = xml.find('<', i)) != std::string::npos) {
        const auto end = xml.find('>', i);
        if (end == std::string::npos) return "unterminated tag";
        const std::string tag = xml.substr(i + 1, end - i - 1);
        i = end + 1;
        if (tag.empty()) return "empty tag";
        if (tag[0] == '?' || tag[0] == '!') continue;
        if (tag[0] == '/') {
            const std::string name = tag.substr(1);
            if (open.empty() || open.back() != name) return "unexpected </" + name + ">";
            open.pop_back();
            continue;
        }
        if (tag.back() == '/') continue;
        open.push_back(tag.substr(0, tag.find_first_of(" \t\n")));
    }
    if (!open.empty()) return "unclosed <" + open.back() + ">";
    // Text outside tags holds no bare '<' or unescaped '&'.
    const std::regex bareAmpersand(R"(&(?!amp;|lt;|gt;|quot;|apos;|#))");
    std::size_t at = 0;
    while ((at = xml.find('>', at)) != std::string::npos) {
        const auto next = xml.find('<', at);
        const std::string text = xml.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        if (std::regex_search(text, bareAmpersand)) return "bare & in text";
        at = at + 1;
    }
    return "";
}

TEST(Svg, WellFormedWithTitleAxisLabelsAndLegend) {
    for (const Scene& scene : {samples::txy(), samples::xy(), samples::ternary()}) {
        const std::string svg = toSvg(scene);
        EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
        EXPECT_NE(svg.find("width=\"800px\""), std::string::npos);
        EXPECT_NE(svg.find("height=\"600px\""), std::string::npos);
        EXPECT_EQ(wellFormed(svg), "");
        EXPECT_NE(svg.find("<title>" + scene.title + "</title>"), std::string::npos);
        EXPECT_NE(svg.find(scene.axes[0].label), std::string::npos);
        EXPECT_NE(svg.find(scene.axes[1].label), std::string::npos);
        for (const Series& s : scene.series) {
            if (s.legendVisible) {
                EXPECT_NE(svg.find(s.title), std::string::npos) << s.title;
            }
        }
        EXPECT_NE(svg.find("<path"), std::string::npos) << "the curves are drawn";
    }
}

TEST(Svg, EscapesSpecialCharacters) {
    Scene scene = samples::txy();
    scene.title = "Water & <Ethanol>";
    scene.axes[0].label = "x \"A\" & B";
    const std::string svg = toSvg(scene);
    EXPECT_EQ(wellFormed(svg), "");
    EXPECT_NE(svg.find("<title>Water &amp; &lt;Ethanol&gt;</title>"), std::string::npos);
    EXPECT_NE(svg.find("x &quot;A&quot; &amp; B"), std::string::npos);
}

// Texts that are not UTF-8 (Latin-1 from another platform) still draw, read as Latin-1.
TEST(Svg, Latin1TextIsDrawn) {
    Scene scene = samples::txy();
    scene.axes[1].label = "Temperatur \xB0" "C";  // degree sign in Latin-1
    const std::string svg = toSvg(scene);
    EXPECT_EQ(wellFormed(svg), "");
    EXPECT_NE(svg.find("Temperatur \xC2\xB0" "C"), std::string::npos);
    testing::Picture picture(toPng(scene));
    EXPECT_EQ(picture.width(), 800);
}

// The same picture is the same document, whatever was drawn before it in the process.
TEST(Svg, SamePictureSameDocument) {
    const std::string first = toSvg(samples::txyPresented());
    (void)toSvg(samples::ternary());
    (void)toPng(samples::xy());
    EXPECT_EQ(toSvg(samples::txyPresented()), first);
    EXPECT_NE(first.find("id=\"surface1\""), std::string::npos);
}

TEST(Svg, ResetSceneIsAnEmptyPage) {
    const std::string svg = toSvg(samples::reset());
    EXPECT_EQ(wellFormed(svg), "");
    EXPECT_EQ(svg.find("<title>"), std::string::npos);
    EXPECT_EQ(svg.find("<desc>"), std::string::npos);
}

}  // namespace
}  // namespace render
