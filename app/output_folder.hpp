#pragma once
// An output folder that is never left half-written: files are written into a temporary
// folder beside the target and moved into place only when every one is complete. A new
// target folder is renamed into place whole; an existing one gets its files replaced one
// rename at a time (other files in it are left alone).
#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct OutputFile {
    std::string name;      // a plain file name, no folders
    std::string contents;  // bytes
};

// Writes the files into `folder` (creating its parent folders). Throws std::runtime_error
// naming the folder and the reason; the target is then as it was before, and no
// temporary folder stays behind.
void writeOutputFolder(const std::filesystem::path& folder, const std::vector<OutputFile>& files);

// The folder as given on the command line, without a trailing separator; throws
// std::invalid_argument for an empty name or one that is "." or "..".
std::filesystem::path outputFolderPath(const std::string& typed);

}  // namespace app
