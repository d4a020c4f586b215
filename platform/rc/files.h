// The files a script reads: the script, its includes and the files its
// resources name. Every file read is remembered for the depfile.
#pragma once

#include "diagnostics.h"

#include <string>
#include <vector>

namespace rc {

class Files {
  public:
    explicit Files(std::vector<std::string> include_dirs)
        : include_dirs_(std::move(include_dirs)) {}

    // Finds `name` beside the file of `from`, then in the include folders.
    // Back slashes count as folder separators. Empty when not found.
    std::string find(const std::string& name, const Location& from) const;
    // Reads a whole file; fails at `from` when it cannot.
    std::string read(const std::string& path, const Location& from);

    const std::vector<std::string>& read_so_far() const { return read_; }

  private:
    std::vector<std::string> include_dirs_;
    std::vector<std::string> read_;
};

} // namespace rc
