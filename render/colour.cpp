// Colour names and numbers. Names are the CSS colour keywords a host is likely to pass;
// the comparison ignores letter case, blanks and underscores ("Dark Blue" = "darkblue").
#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "render/renderer.hpp"

namespace render {
namespace {

// Turns a Colour, held either as a number or as a name, into an Rgb with channels from 0 to 1. A
// name is first reduced to a key and looked up in a fixed table; a number skips both steps. Either
// way the bytes are then scaled alike, but the two sources store red at opposite ends.
struct NamedColour {
    std::string_view name;
    std::uint32_t rgb;  // 0xRRGGBB, as written in CSS
};

// Names here must be lower case without blanks or underscores, since the search compares them
// exactly with a normalised key.
constexpr std::array kNamedColours{
    NamedColour{"black", 0x000000},     NamedColour{"white", 0xFFFFFF},     NamedColour{"red", 0xFF0000},
    NamedColour{"green", 0x008000},     NamedColour{"lime", 0x00FF00},      NamedColour{"blue", 0x0000FF},
    NamedColour{"yellow", 0xFFFF00},    NamedColour{"cyan", 0x00FFFF},      NamedColour{"aqua", 0x00FFFF},
    NamedColour{"magenta", 0xFF00FF},   NamedColour{"fuchsia", 0xFF00FF},   NamedColour{"gray", 0x808080},
    NamedColour{"grey", 0x808080},      NamedColour{"silver", 0xC0C0C0},    NamedColour{"lightgray", 0xD3D3D3},
    NamedColour{"lightgrey", 0xD3D3D3}, NamedColour{"darkgray", 0xA9A9A9},  NamedColour{"darkgrey", 0xA9A9A9},
    NamedColour{"maroon", 0x800000},    NamedColour{"darkred", 0x8B0000},   NamedColour{"navy", 0x000080},
    NamedColour{"darkblue", 0x00008B},  NamedColour{"lightblue", 0xADD8E6}, NamedColour{"skyblue", 0x87CEEB},
    NamedColour{"olive", 0x808000},     NamedColour{"teal", 0x008080},      NamedColour{"darkgreen", 0x006400},
    NamedColour{"lightgreen", 0x90EE90}, NamedColour{"purple", 0x800080},   NamedColour{"violet", 0xEE82EE},
    NamedColour{"orange", 0xFFA500},    NamedColour{"darkorange", 0xFF8C00}, NamedColour{"brown", 0xA52A2A},
    NamedColour{"pink", 0xFFC0CB},      NamedColour{"gold", 0xFFD700},      NamedColour{"indigo", 0x4B0082},
};

constexpr double kChannelMax = 255.0;

std::string normalised(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    for (char c : name) {
        if (c == ' ' || c == '_' || c == '\t') continue;
        // The cast to unsigned char matters: std::tolower is undefined for negative values, which
        // bytes above 127 give where char is signed.
        key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return key;
}

// For 0xFFA500, shift 8 isolates 0xA5 = 165 and gives 165 / 255, about 0.647.
double channel(std::uint32_t value, int shift) { return static_cast<double>((value >> shift) & 0xFFu) / kChannelMax; }

}  // namespace

Rgb resolve(const Colour& c) {
    if (const auto* number = std::get_if<std::uint32_t>(&c.value)) {
        // The host's numbers keep red in the low byte; the top byte carries nothing.
        return {channel(*number, 0), channel(*number, 8), channel(*number, 16)};
    }
    const std::string key = normalised(std::get<std::string>(c.value));
    const auto* found = std::find_if(kNamedColours.begin(), kNamedColours.end(),
                                     [&](const NamedColour& n) { return n.name == key; });
    // An unknown name, or one left empty by normalising, becomes black without any error.
    if (found == kNamedColours.end()) return {0.0, 0.0, 0.0};
    // Red sits in the high byte here, so 0x0000FF is blue in the table but red as a host number.
    return {channel(found->rgb, 16), channel(found->rgb, 8), channel(found->rgb, 0)};
}

}  // namespace render
