#include "app/output_folder.hpp"

#include <fstream>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace app {

namespace fs = std::filesystem;

namespace {

// Removes the temporary folder on every way out unless it was renamed into place.
class TemporaryFolder {
public:
    explicit TemporaryFolder(fs::path path) : path_(std::move(path)) { fs::create_directory(path_); }
    ~TemporaryFolder() {
        std::error_code ignored;  // nothing useful to do when cleaning up fails
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const fs::path& path() const { return path_; }
    void release() { path_.clear(); }

private:
    fs::path path_;
};

void writeFile(const fs::path& file, const std::string& contents) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

fs::path outputFolderPath(const std::string& typed) {
    fs::path p = fs::path(typed).lexically_normal();
    if (!p.has_filename()) p = p.parent_path();
    const std::string name = p.filename().string();
    if (name.empty() || name == "." || name == "..")
        throw std::invalid_argument("--out needs a folder name (\"" + typed + "\" names none)");
    return p;
}

void writeOutputFolder(const fs::path& folder, const std::vector<OutputFile>& files) {
    try {
        const fs::path parent = fs::absolute(folder).parent_path();
        fs::create_directories(parent);
        if (fs::exists(folder) && !fs::is_directory(folder))
            throw std::runtime_error(folder.string() + " exists and is not a folder");
        std::string tempName = ".";
        tempName += folder.filename().string();
        tempName += ".tmp.";
        tempName += std::to_string(::getpid());
        TemporaryFolder temp(parent / tempName);
        for (const auto& f : files) writeFile(temp.path() / f.name, f.contents);
        if (!fs::exists(folder)) {
            fs::rename(temp.path(), folder);
            temp.release();
            return;
        }
        for (const auto& f : files) fs::rename(temp.path() / f.name, folder / f.name);
    } catch (const fs::filesystem_error& e) {
        throw std::runtime_error("cannot write the folder " + folder.string() + ": " + e.code().message());
    }
}

}  // namespace app
