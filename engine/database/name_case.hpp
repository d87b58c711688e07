#pragma once
// Component and package names compare ignoring letter case (ASCII), so "ethanol" finds
// "Ethanol".
#include <cctype>
#include <string>

namespace engine {

inline std::string lowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace engine
