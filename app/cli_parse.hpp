#pragma once
// Runs a CLI11 parser over a command's argument list and turns its outcome into an exit
// code: nullopt when parsing succeeded and the command should go on.
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/commands.hpp"

namespace app {

inline std::optional<int> parseArguments(CLI::App& parser, const std::vector<std::string>& args) {
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    try {
        parser.parse(reversed);
    } catch (const CLI::ParseError& e) {
        const int code = parser.exit(e);  // prints the help or the error
        return code == 0 ? kExitOk : kExitUsage;
    }
    return std::nullopt;
}

}  // namespace app
