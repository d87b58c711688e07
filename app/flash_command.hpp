#pragma once
// `dovrane flash`: one TP flash or saturation calculation of the standalone host's fluid
// package, printed as one JSON object. Temperatures in degrees Celsius, pressures in kPa.
#include <string>
#include <vector>

// `args` are the arguments after the word "flash". Returns 0 when done, 1 when the
// calculation failed, 2 for a wrong command line (one message on standard error).
int runFlashCommand(const std::vector<std::string>& args);
