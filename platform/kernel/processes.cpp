// CreateProcessA: the command line is split by the platform's rules and the
// program started with posix_spawn, never through a shell. The program is a
// path when its name has a slash, else looked up on PATH (neither the
// current folder nor a prefix of an unquoted name with spaces is tried).
// The child gets no descriptor of ours beyond the standard three, default
// signal handling and an empty signal mask. A reaper thread per child waits
// for it, so none is left a zombie, and signals its handle.
#include "kernel/processes.h"

#include "kernel/command_line.h"
#include "kernel/handles.h"
#include "kernel/test_records.h"
#include "kernel/trace.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

// The environment a child inherits when the caller passes no block of its own.
extern char** environ;

namespace layer::processes {
namespace {

// Guards `record`, which CreateProcessA appends to from whichever thread calls it, while started()
// copies it and forget() empties it.
std::mutex record_mutex;
std::vector<Started> record;

// The object behind a process or thread handle. reap() holds its own reference, so it stays valid
// until the child has ended, even if the program closes its handles early.
class Process final : public handles::Waitable {
public:
    std::mutex code_mutex;
    // STILL_ACTIVE (259) lies above what reap() can store: an exit status is at most 255, so a
    // finished child is never mistaken for a running one.
    DWORD exit_code = STILL_ACTIVE;
};

// An `error` of 0 stands for a program that started. The early return keeps the list from growing
// when nobody reads it.
void remember(const std::vector<std::string>& argv, DWORD error) {
    if (!test_records::kept()) return;
    std::lock_guard lock(record_mutex);
    record.push_back({argv, error});
}

// Turns the errno value of a failed locate() or spawn() into the platform's last error.
DWORD error_of(int err) {
    switch (err) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG: return ERROR_PATH_NOT_FOUND;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME; // as CreateFileA says of a link loop
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOEXEC:
    case ELIBBAD: return ERROR_BAD_EXE_FORMAT;
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case ENOMEM:
    case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_PARAMETER;
    }
}

// `err` is written only on failure. stat() follows links, so a link to a program counts as one. A
// folder can pass access() with X_OK, which there means it may be searched, hence the separate
// test for a regular file.
bool runnable(const std::string& path, int& err) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        err = errno;
        return false;
    }
    if (!S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) {
        err = EACCES;
        return false;
    }
    return true;
}

// The file to run for `name`, or empty with the reason in `err`.
std::string locate(const std::string& name, int& err) {
    if (name.find('/') != std::string::npos) return runnable(name, err) ? name : std::string();
    const char* setting = std::getenv("PATH");
    std::string path = setting != nullptr ? setting : "/usr/local/bin:/usr/bin:/bin";
    // The reason to report if no folder has the program. ENOENT is replaced by the first more
    // telling failure: with PATH=/a:/b, a non-executable /a/tool and no /b/tool, the result is
    // EACCES, so the caller sees access denied and not file not found.
    int first = ENOENT;
    size_t start = 0;
    for (;;) {
        size_t end = path.find(':', start);
        std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty entry would mean the current folder.
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            int why = 0;
            if (runnable(candidate, why)) return candidate;
            if (why != ENOENT && why != ENOTDIR && first == ENOENT) first = why;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    err = first;
    return {};
}

// Splits a block of NUL-terminated strings that ends with an empty one: for "A=1\0B=2\0\0" the
// pointer moves 4 bytes at a time, yields two variables and stops at the final NUL.
std::vector<std::string> environment_block(const char* block) {
    std::vector<std::string> vars;
    for (const char* p = block; *p != 0; p += std::char_traits<char>::length(p) + 1) vars.emplace_back(p);
    return vars;
}

// Starts `file` with `argv`; 0 or an errno value.
int spawn(const std::string& file, const std::vector<std::string>& argv, const char* env_block,
          const char* directory, pid_t& pid) {
    // These pointers reach into the strings of `argv`, which must stay unchanged until posix_spawn
    // returns. The array needs a null pointer as its end.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Declared outside the branch below because `envp` points into these strings, and both must
    // live until the posix_spawn call.
    std::vector<std::string> vars;
    std::vector<char*> envp;
    char** env = environ;
    if (env_block != nullptr) {
        vars = environment_block(env_block);
        for (auto& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);
        env = envp.data();
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (directory != nullptr) posix_spawn_file_actions_addchdir_np(&actions, directory);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // Without these flags posix_spawn ignores the mask and the default set above, and the child
    // would inherit our blocked and ignored signals.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // posix_spawn returns the error number itself, so errno is not consulted.
    int err = posix_spawn(&pid, file.c_str(), &actions, &attr, args.data(), env);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return err;
}

// Runs on a detached thread of its own for each child, and takes its pointers by value because
// CreateProcessA may return long before the child ends.
void reap(pid_t pid, std::shared_ptr<Process> process, std::shared_ptr<handles::Waitable> thread) {
    int status = 0;
    pid_t got;
    do got = waitpid(pid, &status, 0);
    while (got < 0 && errno == EINTR);
    DWORD code = 0;
    // A normal exit keeps its status; death by a signal gives 128 plus its number, as shells
    // report it: signal 9 becomes 137.
    if (got == pid) code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    {
        // The code is stored before the handles are signalled, so a waiter that wakes and calls
        // GetExitCodeProcess finds the final value and not STILL_ACTIVE.
        std::lock_guard lock(process->code_mutex);
        process->exit_code = code;
    }
    thread->signal();
    process->signal();
}

std::string joined_line(const char* application, const char* line) {
    if (line != nullptr) return line;
    return application != nullptr ? application : "";
}

// The common way out once the command line has been split. The last error is set after the record
// and the trace, so neither can overwrite it.
BOOL fail(const std::string& line, const std::vector<std::string>& argv, DWORD error) {
    remember(argv, error);
    layer::trace::emit("process", {"failed", std::to_string(error), line});
    SetLastError(error);
    return FALSE;
}

// `found` tells a bad handle from a process that ended with code 0, since both return 0.
DWORD exit_code_of(HANDLE h, bool& found) {
    auto process = handles::lookup_as<Process>(h);
    found = process != nullptr;
    if (!process) return 0;
    std::lock_guard lock(process->code_mutex);
    return process->exit_code;
}

} // namespace

std::vector<Started> started() {
    std::lock_guard lock(record_mutex);
    return record;
}

void forget() {
    std::lock_guard lock(record_mutex);
    record.clear();
}

} // namespace layer::processes

using namespace layer;

// Creation flags are accepted and have no effect here: no console or
// priority class to choose on this system.
BOOL WINAPI CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                           LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID lpEnvironment,
                           LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                           LPPROCESS_INFORMATION lpProcessInformation) {
    if ((lpApplicationName == nullptr && lpCommandLine == nullptr) || lpStartupInfo == nullptr ||
        lpStartupInfo->cb != sizeof(STARTUPINFOA) || lpProcessInformation == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string line = processes::joined_line(lpApplicationName, lpCommandLine);
    std::vector<std::string> argv = split_command_line(line.c_str());
    // The application name decides which file runs, but the child's arguments still come from the
    // command line, so argv[0] may differ from the file.
    std::string name = lpApplicationName != nullptr ? lpApplicationName : argv.empty() ? "" : argv[0];
    if (name.empty()) return processes::fail(line, argv, ERROR_FILE_NOT_FOUND);
    // Checked ahead of the spawn, where a missing folder would come back as ENOENT and be reported
    // as a missing program.
    if (lpCurrentDirectory != nullptr) {
        struct stat st;
        if (stat(lpCurrentDirectory, &st) != 0 || !S_ISDIR(st.st_mode))
            return processes::fail(line, argv, ERROR_DIRECTORY);
    }
    int err = 0;
    std::string file = processes::locate(name, err);
    if (file.empty()) return processes::fail(line, argv, processes::error_of(err));

    pid_t pid = 0;
    err = processes::spawn(file, argv, static_cast<const char*>(lpEnvironment), lpCurrentDirectory, pid);
    if (err != 0) return processes::fail(line, argv, processes::error_of(err));

    auto process = std::make_shared<processes::Process>();
    auto thread = std::make_shared<processes::Process>();
    std::thread(processes::reap, pid, process, thread).detach();
    processes::remember(argv, 0);
    // The fields are views into `file` and `argv`, which must outlive the emit_fields call.
    std::vector<std::string_view> fields{"started", file};
    for (const auto& a : argv) fields.push_back(a);
    trace::emit_fields("process", fields);

    lpProcessInformation->hProcess = handles::insert(process);
    lpProcessInformation->hThread = handles::insert(thread);
    lpProcessInformation->dwProcessId = static_cast<DWORD>(pid);
    // The child's first thread has the process's number as its id on Linux, so one value serves
    // for both.
    lpProcessInformation->dwThreadId = static_cast<DWORD>(pid);
    return TRUE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
    if (lpExitCode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool found = false;
    DWORD code = processes::exit_code_of(hProcess, found);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *lpExitCode = code;
    return TRUE;
}
