// A program with a shared section, for the shared-section tests. It reads
// one command per line from its standard input and answers each with a
// line: "inc" and "dec" change the shared counter with the interlocked
// calls and print the result; "neighbour" counts up a plain global next
// to the section, which must stay private; "state" prints how the section
// was set up (shared, private, none). It ends at the end of its input.
#include "kernel/shared_section.h"
#include "win32.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include <unistd.h>

DECLSPEC_SHARED_SECTION LONG InstanceCounter = -1;
LONG PrivateNeighbour = 0;

int main() {
    std::string command;
    while (std::getline(std::cin, command)) {
        if (command == "inc") {
            std::printf("%ld\n", static_cast<long>(InterlockedIncrement(&InstanceCounter)));
        } else if (command == "dec") {
            std::printf("%ld\n", static_cast<long>(InterlockedDecrement(&InstanceCounter)));
        } else if (command == "neighbour") {
            std::printf("%ld\n", static_cast<long>(++PrivateNeighbour));
        } else if (command == "state") {
            auto s = layer::shared_section::state();
            bool aligned = reinterpret_cast<uintptr_t>(&InstanceCounter) % sysconf(_SC_PAGESIZE) == 0;
            std::printf("%s %s\n",
                        s == layer::shared_section::State::shared        ? "shared"
                        : s == layer::shared_section::State::private_copy ? "private"
                                                                          : "none",
                        aligned ? "page-aligned" : "unaligned");
        } else {
            std::printf("?\n");
        }
        std::fflush(stdout);
    }
    return 0;
}
