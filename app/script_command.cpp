#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "app/cli_parse.hpp"
#include "app/commands.hpp"
#include "standalone/host.hpp"
#include "standalone/script_runner.hpp"

namespace app {

void printNotice(const std::string& text) { std::cerr << text << std::endl; }

int runScriptCommand(const std::vector<std::string>& args) {
    CLI::App parser("Runs a host script: one user action of the extension's view per line.", "dovrane script");
    std::string file;
    parser.add_option("FILE", file, "the script, or - for standard input")->required();
    if (auto code = parseArguments(parser, args)) return *code;

    std::ifstream stream;
    std::istream* in = &std::cin;
    if (file != "-") {
        stream.open(file);
        if (!stream) {
            std::cerr << "dovrane script: cannot open " << file << ": " << std::strerror(errno) << std::endl;
            return kExitFailed;
        }
        in = &stream;
    }
    try {
        standalone::HostOptions options;
        options.notice = printNotice;
        standalone::Host host(std::move(options));
        standalone::ScriptRunner runner(host, std::cout, std::cerr);
        runner.run(*in);
    } catch (const standalone::ScriptError& e) {
        std::cerr << e.what() << std::endl;
        return kExitFailed;
    } catch (const std::exception& e) {  // the host could not be set up (definition file, registry)
        std::cerr << "dovrane script: " << e.what() << std::endl;
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace app
