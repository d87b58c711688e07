// dovrane-serve: the program behind `dovrane serve` (the tool starts it in its place, see
// app/commands.hpp); its arguments are those after "dovrane serve".
#include <string>
#include <vector>

#include "app/commands.hpp"

int main(int argc, char** argv) { return app::serveView(std::vector<std::string>(argv + 1, argv + argc)); }
