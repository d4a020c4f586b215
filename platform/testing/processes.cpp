// The test API's record of started programs.
#include "processes.h"

#include "kernel/processes.h"
#include "kernel/test_records.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace dawnrig::test {
namespace {

// Linked into a test, this reader has the layer keep its record from the start.
const bool keeping = layer::test_records::keep();

} // namespace

std::vector<ProcessRecord> processes() {
    std::vector<ProcessRecord> out;
    for (const auto& s : layer::processes::started())
        out.push_back({s.argv, s.error});
    return out;
}

std::vector<std::string> read_recorded_args(const std::string& file, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // The file is opened afresh on each round, since the program that writes it may not have
        // created it yet.
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::vector<std::string> args;
            std::string::size_type start = 0;
            // A zero byte ends each argument, so the bytes a 0 0 b 0 give "a", an empty argument
            // and "b". Whatever follows the last zero is dropped.
            for (auto end = bytes.find('\0'); end != std::string::npos; end = bytes.find('\0', start)) {
                args.push_back(bytes.substr(start, end - start));
                start = end + 1;
            }
            return args;
        }
        // The deadline is tested only after a failed open, so the file gets at least one try even
        // when `ms` is 0.
        if (std::chrono::steady_clock::now() > deadline)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace dawnrig::test
