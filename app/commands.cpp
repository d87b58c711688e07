#include "app/commands.hpp"

#include <iostream>

namespace app {

const std::vector<Command>& commands() {
    static const std::vector<Command> all = {
        {"plot", "draw one diagram into a folder: plot.png, plot.svg (plot.pdf), table.csv or curves.csv, plot.json",
         runPlotCommand},
        {"script", "run a host script (FILE, or - for standard input)", runScriptCommand},
        {"flash", "one TP flash or saturation of the host's fluid", runFlashCommand},
        {"components", "the component database: id, name, CAS number, formula, normal boiling point", runComponentsCommand},
        {"pairs", "where the parameters of each pair of components come from under a property package", runPairsCommand},
        {"azeotropes", "every azeotrope of a binary or ternary at a pressure or temperature", runAzeotropesCommand},
        {"fit", "fit NRTL or UNIQUAC binary parameters to measured data", runFitCommand},
        {"serve", "the extension's view in a browser", runServeCommand},
        {"register", "register the extension library in the per-user registry", runRegisterCommand},
        {"unregister", "remove the extension library from the per-user registry", runUnregisterCommand},
    };
    return all;
}

const Command* findCommand(std::string_view name) {
    for (const Command& c : commands())
        if (c.name == name) return &c;
    return nullptr;
}

int fail(std::string_view command, const std::string& message, int code) {
    std::cerr << "dovrane " << command << ": " << message << std::endl;
    return code;
}

std::function<void(const std::string&)> noticePrinter(std::string_view command) {
    const std::string prefix = "dovrane " + std::string(command) + ": ";
    return [prefix](const std::string& text) { std::cerr << prefix << text << std::endl; };
}

}  // namespace app
