// `dovrane serve`: the extension's view in a browser, in the program dovrane-serve
// (app/serve_launcher.cpp starts it for the tool).
#include <csignal>
#include <cstdio>

#include "app/cli_parse.hpp"
#include "app/comma_list.hpp"
#include "app/commands.hpp"
#include "app/parameter_notes.hpp"
#include "web/view_server.hpp"

namespace app {

namespace {

constexpr const char* kCommand = "serve";
constexpr int kHighestPort = 65535;

web::ViewServer* running = nullptr;

void stopOnSignal(int) {
    if (running) running->stop();
}

}  // namespace

int serveView(const CommandArgs& args) {
    CLI::App parser("The extension's view in a web browser.", "dovrane serve");
    web::ServerOptions options;
    std::string caseFile, components;
    parser.add_option("--port", options.port, "Port to listen on (0: any free port)")->check(CLI::Range(0, kHighestPort));
    parser.add_option("--address", options.address, "Address to listen on (loopback unless given)");
    parser.add_option("--case", caseFile, "Open this saved case")->check(CLI::ExistingFile);
    parser.add_option("--package", options.propertyPackage, "Property package of the flowsheet (default: NRTL)");
    parser.add_option("--components", components, "Components of the fluid package, comma-separated");
    ParameterChoice parameters;
    addParameterOption(parser, parameters);
    if (const auto code = parseArguments(parser, kCommand, args)) return *code;
    options.parameterFiles = parameters.parameterFiles();
    if (!caseFile.empty()) options.caseFile = caseFile;
    options.components = splitCommaList(components);
    options.notice = noticePrinter(kCommand);
    try {
        web::ViewServer server(options);
        server.bind();
        running = &server;
        std::signal(SIGINT, stopOnSignal);
        std::signal(SIGTERM, stopOnSignal);
        std::printf("The view is at %s (Ctrl-C stops the server)\n", server.url().c_str());
        std::fflush(stdout);
        server.serve();
        running = nullptr;
    } catch (const std::exception& e) {
        return fail(kCommand, e.what(), kExitFailed);
    }
    return kExitOk;
}

}  // namespace app
