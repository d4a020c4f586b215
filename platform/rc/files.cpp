/*
 * Turns the names written in a script into paths on disk and loads the contents. find() only
 * probes and returns a path, which read() can then open and record. The record grows only through
 * read(), in order of first reading.
 */
#include "files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rc {

namespace fs = std::filesystem;

std::string Files::find(const std::string& name, const Location& from) const {
    std::string portable = name;
    std::replace(portable.begin(), portable.end(), '\\', '/');
    std::vector<fs::path> candidates;
    fs::path p(portable);
    if (p.is_absolute()) {
        candidates.push_back(p);
    } else {
        if (from.file)
            candidates.push_back(fs::path(*from.file).parent_path() / p);
        else
            candidates.push_back(p);
        for (const auto& dir : include_dirs_)
            candidates.push_back(fs::path(dir) / p);
    }
    for (const auto& c : candidates) {
        // With an error code, a folder that cannot be examined counts as not found instead of
        // throwing.
        std::error_code ec;
        if (fs::is_regular_file(c, ec)) return c.lexically_normal().string();
    }
    return {};
}

std::string Files::read(const std::string& path, const Location& from) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(from, "cannot open \"" + path + "\"");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) fail(from, "cannot read \"" + path + "\"");
    // Reached only after a successful read; a path read twice is listed once.
    if (std::find(read_.begin(), read_.end(), path) == read_.end()) read_.push_back(path);
    return text.str();
}

} // namespace rc
