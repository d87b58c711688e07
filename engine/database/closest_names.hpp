#pragma once
// Suggestions for a name that was not found: the known names nearest to it.
#include <string>
#include <vector>

namespace engine {

// Edit distance between two names, ignoring case.
int nameDistance(const std::string& a, const std::string& b);

// Up to `count` of `known`, nearest first (ties keep the order of `known`).
std::vector<std::string> closestNames(const std::string& name, const std::vector<std::string>& known,
                                      std::size_t count = 3);

}  // namespace engine
