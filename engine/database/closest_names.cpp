#include "engine/database/closest_names.hpp"
#include "engine/database/name_case.hpp"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace engine {

int nameDistance(const std::string& a0, const std::string& b0) {
    const std::string a = lowerCase(a0), b = lowerCase(b0);
    std::vector<int> prev(b.size() + 1), cur(b.size() + 1);
    std::iota(prev.begin(), prev.end(), 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        cur[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int sub = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, sub});
        }
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

std::vector<std::string> closestNames(const std::string& name, const std::vector<std::string>& known,
                                      std::size_t count) {
    std::vector<std::pair<int, std::size_t>> ranked;
    const std::string key = lowerCase(name);
    for (std::size_t i = 0; i < known.size(); ++i) {
        int d = nameDistance(name, known[i]);
        // A name that contains what was typed (or the other way round) is a better guess
        // than its edit distance says: "butanol" for "1-Butanol".
        const std::string k = lowerCase(known[i]);
        if (!key.empty() && (k.find(key) != std::string::npos || key.find(k) != std::string::npos))
            d = std::min(d, 1);
        ranked.emplace_back(d, i);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> out;
    for (std::size_t i = 0; i < ranked.size() && out.size() < count; ++i) out.push_back(known[ranked[i].second]);
    return out;
}

}  // namespace engine
