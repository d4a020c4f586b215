// The hive's file on disk: where it lives, reading it, whether it can be
// written, and saving it so that a crash at any moment leaves either the
// old or the new file whole (a temporary file in the same folder, synced,
// then renamed over the old one).
#pragma once

#include <string>
#include <string_view>

namespace layer::registry::hive_file {

constexpr const char* file_name = "registry.reg";

// Anything past this is not read: a file that big is not a hive we wrote.
constexpr size_t max_size = 64u << 20;

// The folder of the layer's machine state: DAWNRIG_HOME, else
// $XDG_CONFIG_HOME/dawnrig, else ~/.config/dawnrig; empty when no home
// folder is known.
std::string default_folder();

// not_a_file: a pipe, a device or a folder is there; it is not opened for
// reading, which could wait for ever.
enum class ReadResult { ok, missing, cut_short, unreadable, not_a_file };
ReadResult read(const std::string& path, std::string& text);

// Whether saving could succeed: the folder (or, while it does not exist,
// the nearest folder above it that does) and the file, if there is one,
// may be written. The superuser passes these checks everywhere but on a
// read-only file system.
bool writable(const std::string& folder, const std::string& path);

// For tests: what happens once half of the temporary file is written.
enum class Break { none, fail, stop };

// Saves `text` as `path`, creating `folder` and its parents. Returns 0 or
// the errno of the step that failed; the old file is then untouched.
// Break::fail then fails as a full disk would; Break::stop stops the
// process (SIGSTOP) for a test to kill it there, or to let it go on.
int save(const std::string& folder, const std::string& path, std::string_view text,
         Break at_half = Break::none);

// Removes the temporary files of processes that died while saving.
void remove_stale_temporaries(const std::string& folder);

// Renames the file at `path` to the first free name of the form
// path.damaged, path.damaged.1, ...; false when it cannot be moved.
bool set_aside(const std::string& path);

} // namespace layer::registry::hive_file
