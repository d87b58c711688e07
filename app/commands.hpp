#pragma once
// The commands of the `dovrane` tool. Each takes the arguments after its name and returns
// the process exit code: 0 done, 1 the work failed (the reason is on standard error),
// 2 the command line was wrong.
#include <string>
#include <vector>

namespace app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// `dovrane script FILE|-`: runs a host script (standalone/script_runner.hpp).
int runScriptCommand(const std::vector<std::string>& args);
// `dovrane plot ...`: one diagram into a folder (plot.svg, plot.png, table.csv).
int runPlotCommand(const std::vector<std::string>& args);
// `dovrane register|unregister [--library PATH] [--registry FILE]`.
int runRegisterCommand(const std::vector<std::string>& args);
int runUnregisterCommand(const std::vector<std::string>& args);

// Prints the host's one-time notices (such as the automatic registration) to standard error.
void printNotice(const std::string& text);

}  // namespace app
