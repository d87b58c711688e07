#pragma once
// Comma-separated option values ("Ethanol,Water", "0.5,0.5"), each item trimmed of
// blanks, so that names may hold blanks inside ("Ethyl Acetate"). An empty item stays
// an empty string, for the caller to refuse by name.
#include <sstream>
#include <string>
#include <vector>

namespace app {

inline std::vector<std::string> splitCommaList(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        const auto first = item.find_first_not_of(' ');
        const auto last = item.find_last_not_of(' ');
        out.push_back(first == std::string::npos ? std::string() : item.substr(first, last - first + 1));
    }
    return out;
}

}  // namespace app
