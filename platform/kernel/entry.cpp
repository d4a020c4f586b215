// The process entry for a graphical program: main() hands over to the
// program's WinMain, and its result becomes the exit code through the
// normal exit, as on the platform. The library's main() is taken only by
// an executable that has none of its own.
#include "kernel/command_line.h"
#include "win32.h"

#include <cstdlib>

int main(int argc, char** argv) {
    layer::set_command_line(layer::join_arguments(argc, argv));
    std::string rest = argc > 1 ? layer::join_arguments(argc - 1, argv + 1) : std::string();
    int result = WinMain(GetModuleHandleA(nullptr), nullptr, rest.data(), SW_SHOWDEFAULT);
    std::exit(result);
}
