#include "app/picture_files.hpp"

#include <algorithm>

#include "render/renderer.hpp"

namespace app {

std::vector<OutputFile> pictureFiles(const render::Scene& scene, const std::vector<std::string>& formats,
                                     OutputRecord& record) {
    std::vector<OutputFile> files;
    for (const auto& format : formats) {
        const std::string name = "plot." + format;
        if (std::find(record.files.begin(), record.files.end(), name) != record.files.end()) continue;
        if (format == "png") {
            const std::vector<unsigned char> png = render::toPng(scene, record.options);
            files.push_back({name, std::string(png.begin(), png.end())});
        } else if (format == "svg") {
            files.push_back({name, render::toSvg(scene, record.options)});
        } else if (format == "pdf") {
            files.push_back({name, render::toPdf(scene, record.options)});
        } else {
            continue;  // the parser admits no other
        }
        record.files.push_back(name);
    }
    return files;
}

}  // namespace app
