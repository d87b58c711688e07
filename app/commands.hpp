#pragma once
// The commands of the `dovrane` tool, one entry each in commands(): adding a command is
// one function and one entry. Each takes the arguments after its name and returns the
// process exit code, with one convention for all:
//   0 done;
//   1 the work could not be done: a calculation that failed (an unknown component or
//     property package, no point computed, a saturation that failed), a file that could
//     not be read or written, a host that could not be set up;
//   2 bad usage: an unknown option, a missing or surplus argument, a value the view
//     refuses (not finite, out of range, not editable, an unknown tag), a faulty script line.
// Every message on standard error starts with "dovrane COMMAND: ".
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

using CommandArgs = std::vector<std::string>;

struct Command {
    std::string_view name;
    std::string_view summary;
    std::function<int(const CommandArgs&)> run;  // `run({"--help"})` prints its help
};

// Every command, in the order `dovrane help` lists them.
const std::vector<Command>& commands();
// The command of that name, or null.
const Command* findCommand(std::string_view name);

// `dovrane plot ...`: one diagram into a folder (plot.svg, plot.png, table.csv).
int runPlotCommand(const CommandArgs& args);
// `dovrane script FILE|-`: a host script (standalone/script/script_runner.hpp).
int runScriptCommand(const CommandArgs& args);
// `dovrane flash ...`: one TP flash or saturation of the host's fluid.
int runFlashCommand(const CommandArgs& args);
// `dovrane components [--search TEXT]`: the component database.
int runComponentsCommand(const CommandArgs& args);
// `dovrane pairs --package NAME [--components A,B,...]`: where each pair's parameters come from.
int runPairsCommand(const CommandArgs& args);
// `dovrane azeotropes ...`: every azeotrope of a binary or ternary (analysis/azeotropes.hpp).
int runAzeotropesCommand(const CommandArgs& args);
// `dovrane fit ...`: binary parameters fitted to measured data, optionally written to a file.
int runFitCommand(const CommandArgs& args);
// `dovrane serve ...`: the extension's view in a browser. The view runs in a program of its
// own beside the tool, dovrane-serve, which this starts in the tool's place (same process,
// arguments and streams): the other commands then need not load the HTTP server's libraries
// (OpenSSL and brotli cost about 5 ms of every start of the tool).
int runServeCommand(const CommandArgs& args);
// The view itself: dovrane-serve's work (app/serve_command.cpp).
int serveView(const CommandArgs& args);
// `dovrane register|unregister [--library PATH] [--registry FILE]`.
int runRegisterCommand(const CommandArgs& args);
int runUnregisterCommand(const CommandArgs& args);

// "dovrane COMMAND: message" on standard error; returns `code`.
int fail(std::string_view command, const std::string& message, int code);
// The host's one-time notices (the automatic registration, the library loaded) on
// standard error, under the command's name.
std::function<void(const std::string&)> noticePrinter(std::string_view command);

}  // namespace app
