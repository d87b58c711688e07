#include "render/svg_text.hpp"

#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

#include "render/draw.hpp"
#include "render/style.hpp"

namespace render {
namespace {

constexpr double kChannelMax = 255.0;
constexpr std::size_t kNumberBuffer = 64;

// A coordinate with two decimals: a hundredth of a px is beyond what any viewer shows.
std::string number(double v) {
    char buffer[kNumberBuffer];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string text(buffer);
    if (text == "-0.00") text = "0.00";
    return text;
}

const char* anchorName(TextAnchor a) {
    switch (a) {
        case TextAnchor::Start: return "start";
        case TextAnchor::Middle: return "middle";
        case TextAnchor::End: return "end";
    }
    return "start";
}

std::string colourOf(TextRole role) {
    const Rgb c = textColour(role);
    auto channel = [](double v) { return std::to_string(static_cast<int>(std::lround(v * kChannelMax))); };
    return "rgb(" + channel(c.r) + "," + channel(c.g) + "," + channel(c.b) + ")";
}

std::string textElement(const PlacedText& t) {
    std::string e = "<text x=\"";
    e.append(number(t.at.x)).append("\" y=\"").append(number(t.at.y));
    e.append("\" font-size=\"").append(number(t.fontSize)).append("\"");
    if (t.bold) e.append(" font-weight=\"bold\"");
    if (t.anchor != TextAnchor::Start) e.append(" text-anchor=\"").append(anchorName(t.anchor)).append("\"");
    if (t.role == TextRole::Caption) e.append(" fill=\"").append(colourOf(t.role)).append("\"");
    if (t.angle != 0) {
        e.append(" transform=\"rotate(").append(number(t.angle)).append(" ").append(number(t.at.x));
        e.append(" ").append(number(t.at.y)).append(")\"");
    }
    e.append(">").append(xmlEscaped(t.text)).append("</text>\n");
    return e;
}

void annotate(std::string& svg, const Frame& f) {
    const auto root = svg.find("<svg");
    if (root == std::string::npos) return;
    const auto end = svg.find('>', root);
    if (end == std::string::npos) return;
    std::string title, desc;
    for (const PlacedText& t : f.layout.texts) {
        if (t.role == TextRole::Title) title = "<title>" + xmlEscaped(t.text) + "</title>\n";
        if (t.role == TextRole::AxisLabel || t.role == TextRole::Legend) desc += xmlEscaped(t.text) + "\n";
    }
    std::string text = title;
    if (!desc.empty()) text += "<desc>\n" + desc + "</desc>\n";
    svg.insert(end + 1, "\n" + text);
}

}  // namespace

std::string xmlEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

void numberSurfacesFromOne(std::string& svg) {
    static constexpr std::string_view kName = "surface";
    std::map<std::string, std::string> renamed;
    std::string out;
    out.reserve(svg.size());
    std::size_t from = 0;
    for (std::size_t at = svg.find(kName); at != std::string::npos; at = svg.find(kName, from)) {
        std::size_t end = at + kName.size();
        while (end < svg.size() && svg[end] >= '0' && svg[end] <= '9') ++end;
        // Only an id or a reference to one: "surface" right after a quote or a '#'.
        const bool named = end > at + kName.size() && at > 0 && (svg[at - 1] == '"' || svg[at - 1] == '#');
        out.append(svg, from, at - from);
        const std::string token = svg.substr(at, end - at);
        if (named) {
            auto [it, added] = renamed.try_emplace(token, std::string(kName) + std::to_string(renamed.size() + 1));
            out += it->second;
        } else {
            out += token;
        }
        from = end;
    }
    out.append(svg, from, std::string::npos);
    svg = std::move(out);
}

void addTexts(std::string& svg, const Frame& frame) {
    annotate(svg, frame);
    if (frame.layout.texts.empty()) return;
    const auto close = svg.rfind("</svg>");
    if (close == std::string::npos) return;
    std::string texts = std::string("<g font-family=\"") + style::kFontFamily + ", sans-serif\" fill=\"rgb(0,0,0)\">\n";
    for (const PlacedText& t : frame.layout.texts) texts += textElement(t);
    texts += "</g>\n";
    svg.insert(close, texts);
}

}  // namespace render
