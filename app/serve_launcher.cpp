// `dovrane serve` in the tool: hands over to dovrane-serve, the program beside the tool that
// holds the web view, in the tool's own process.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "app/commands.hpp"

namespace app {

namespace {

constexpr const char* kCommand = "serve";
constexpr const char* kServeProgram = "dovrane-serve";

}  // namespace

int runServeCommand(const CommandArgs& args) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return fail(kCommand, "cannot find the tool's own folder: " + error.message(), kExitFailed);
    const std::string program = (self.parent_path() / kServeProgram).string();
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::cout.flush();
    std::cerr.flush();
    execv(program.c_str(), argv.data());
    return fail(kCommand, "cannot start " + program + ": " + std::strerror(errno), kExitFailed);
}

}  // namespace app
