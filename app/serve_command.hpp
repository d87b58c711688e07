#pragma once
#include <string>
#include <vector>

// `dovrane serve [--port N] [--address A] [--case FILE] [--package NAME --components A,B,...]`:
// the extension's view in a browser. Returns the process exit code.
int runServeCommand(const std::vector<std::string>& args);
