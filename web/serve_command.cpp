#include "app/serve_command.hpp"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <sstream>

#include "web/view_server.hpp"

namespace {

web::ViewServer* running = nullptr;

void stopOnSignal(int) {
    if (running) running->stop();
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        const auto b = item.find_first_not_of(' '), e = item.find_last_not_of(' ');
        if (b != std::string::npos) out.push_back(item.substr(b, e - b + 1));
    }
    return out;
}

}  // namespace

int runServeCommand(const std::vector<std::string>& args) {
    CLI::App app("The extension's view in a web browser", "dovrane serve");
    web::ServerOptions options;
    std::string caseFile, components;
    app.add_option("--port", options.port, "Port to listen on (0: any free port)")->check(CLI::Range(0, 65535));
    app.add_option("--address", options.address, "Address to listen on (loopback unless given)");
    app.add_option("--case", caseFile, "Open this saved case")->check(CLI::ExistingFile);
    app.add_option("--package", options.propertyPackage, "Property package of the flowsheet (default: NRTL)");
    app.add_option("--components", components, "Components of the fluid package, comma-separated");
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (!caseFile.empty()) options.caseFile = caseFile;
    options.components = splitList(components);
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
        std::fprintf(stderr, "dovrane serve: %s\n", e.what());
        return 1;
    }
    return 0;
}
