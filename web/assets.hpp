#pragma once
#include <string_view>
#include <vector>

namespace web {

// One file of the page, by its URL path ("/index.html").
struct Asset {
    std::string_view path;
    std::string_view content;
};

const std::vector<Asset>& builtInAssets();
// The content type by the path's extension.
std::string_view contentTypeOf(std::string_view path);

}  // namespace web
