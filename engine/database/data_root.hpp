#pragma once
// Where the shipped data files are: the folder that holds `data/` (data/thermo for the
// databank, data/extension for the extension's definition). The same rule for every
// program and library of the project, in a build tree and installed:
//   1. $DOVRANE_DATA_DIR when it is set (whether or not it holds the files);
//   2. beside the running program, then beside the shared library or module that holds
//      this code (a build tree puts programs, libraries and data/ in one folder);
//   3. share/dovrane under the prefix of the running program (<prefix>/bin/..) or of the
//      library (<prefix>/lib/..), which is how the install rules lay them out, wherever
//      the tree was installed or unpacked;
//   4. the folder a program noted with noteInstalledDataRoot() (a program linked with the
//      static library lives anywhere; its build learnt the installed tree from the CMake
//      package);
//   5. otherwise the running program's folder, so that a message names where it looked.
#include <filesystem>

namespace engine {

std::filesystem::path dataRoot();

// Safe to call before main() (from a static initialiser) and from any thread.
void noteInstalledDataRoot(const std::filesystem::path& root);

// The folder of the running program (/proc/self/exe), and of the binary (program, shared
// library or module) this code was linked into.
std::filesystem::path executableFolder();
std::filesystem::path thisBinaryFolder();

}  // namespace engine
