#pragma once
// Runs the built `dovrane` tool as a child process, the way a user's shell would, with its
// own registry file, working folder and standard input, and collects what it printed.
#include <filesystem>
#include <string>
#include <vector>

namespace apptest {

struct ToolResult {
    int exitCode = -1;  // the tool's exit status; -1 when it did not exit normally
    std::string out, err;
};

struct ToolRun {
    std::vector<std::string> args;       // after the program name
    std::filesystem::path registry;      // DOVRANE_REGISTRY for the child
    std::filesystem::path workFolder;    // the child's current folder
    std::string input;                   // its standard input
};

ToolResult runTool(const ToolRun& run);

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& text);

}  // namespace apptest
