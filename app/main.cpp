// `dovrane`: the command-line face of the standalone host. The first argument names the
// command; the rest go to it unchanged.
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/commands.hpp"
#ifdef DOVRANE_HAVE_FLASH_COMMAND
#include "app/flash_command.hpp"
#endif
#ifdef DOVRANE_HAVE_SERVE_COMMAND
#include "app/serve_command.hpp"
#endif

namespace {

struct Command {
    const char* name;
    const char* summary;
    std::function<int(const std::vector<std::string>&)> run;
};

const std::vector<Command>& commands() {
    static const std::vector<Command> all = {
        {"plot", "draw one diagram into a folder: plot.svg, plot.png, table.csv", app::runPlotCommand},
        {"script", "run a host script (FILE, or - for standard input)", app::runScriptCommand},
#ifdef DOVRANE_HAVE_FLASH_COMMAND
        {"flash", "one flash or saturation calculation of the engine", runFlashCommand},
#endif
#ifdef DOVRANE_HAVE_SERVE_COMMAND
        {"serve", "the extension's view in a browser", runServeCommand},
#endif
        {"register", "register the extension library in the per-user registry", app::runRegisterCommand},
        {"unregister", "remove the extension library from the per-user registry", app::runUnregisterCommand},
    };
    return all;
}

void usage(std::ostream& out) {
    out << "usage: dovrane COMMAND [OPTIONS]   (dovrane COMMAND --help for its options)\n\ncommands:\n";
    for (const auto& c : commands()) out << "  " << c.name << std::string(12 - std::string(c.name).size(), ' ') << c.summary << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> all(argv + 1, argv + argc);
    if (all.empty()) {
        usage(std::cerr);
        return app::kExitUsage;
    }
    const std::string& name = all.front();
    if (name == "--help" || name == "-h" || name == "help") {
        usage(std::cout);
        return app::kExitOk;
    }
    if (name == "--version") {
        std::cout << "dovrane " << DOVRANE_VERSION << '\n';
        return app::kExitOk;
    }
    for (const auto& c : commands())
        if (name == c.name) return c.run({all.begin() + 1, all.end()});
    std::cerr << "dovrane: unknown command \"" << name << "\"\n\n";
    usage(std::cerr);
    return app::kExitUsage;
}
