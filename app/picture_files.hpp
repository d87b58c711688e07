#pragma once
// The pictures `dovrane plot` writes of one scene, the extension's diagram or one of the
// host's analyses alike: each format asked for, drawn with the options the record holds.
#include <string>
#include <vector>

#include "app/output_folder.hpp"
#include "app/plot_record.hpp"
#include "render/scene.hpp"

namespace app {

// "plot.png", "plot.svg", "plot.pdf" of the scene for the formats ("png", "svg", "pdf") in
// the order given, each once, with record.options; their names are added to record.files.
std::vector<OutputFile> pictureFiles(const render::Scene& scene, const std::vector<std::string>& formats,
                                     OutputRecord& record);

}  // namespace app
