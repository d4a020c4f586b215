// The executable's section "Shared", mapped from a per-user file so that
// every process of the same image shares its pages. At process start,
// under a serialising lock, a process that can take the exclusive lock on
// the section's file is the only one of its image and writes the image's
// initial values into the file; every live process then holds a shared
// lock on it, which the kernel drops when the process ends in any way.
#pragma once

#include <string>

#include <sys/types.h>

namespace layer::shared_section {

// Whether `path` may hold the section's files: a folder (not a link to
// one) that `uid` owns and nobody else can write into.
enum class FolderCheck { usable, missing, not_a_folder, foreign_owner, open_to_others };
FolderCheck check_folder(const std::string& path, uid_t uid);

// The folder of this user's section files: $XDG_RUNTIME_DIR when set,
// else /tmp/dawnrig-<uid>, made with mode 0700 when missing. Empty when the
// folder fails its check; `why` then says what is wrong.
std::string runtime_folder(std::string* why);

// The state of this process's section, for tests and notices.
enum class State { none, shared, private_copy };
State state();

} // namespace layer::shared_section
