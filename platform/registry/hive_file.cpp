// The hive's file: POSIX calls for reading, probing and atomic saving.
#include "registry/hive_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <pwd.h>
#include <random>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace layer::registry::hive_file {
namespace {

namespace fs = std::filesystem;

// registry.reg.<pid>.<random>.tmp: the pid tells later runs whose
// leftovers they are; the random part keeps anyone else from placing a
// link there in advance.
std::string temporary_path(const std::string& folder) {
    uint64_t random = 0;
    // GRND_NONBLOCK keeps an early start from waiting for the kernel's random pool; if the bytes
    // are not to be had, the library's generator fills both halves.
    if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random)
        random = std::random_device{}() ^ (uint64_t{std::random_device{}()} << 32);
    char tail[32];
    std::snprintf(tail, sizeof tail, ".%d.%016llx.tmp", static_cast<int>(getpid()),
                  static_cast<unsigned long long>(random));
    return folder + "/" + file_name + tail;
}

// Only a file of our own making, never through a link someone put there.
int create_temporary(const std::string& folder, std::string& temporary) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = temporary_path(folder);
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name that is already taken is worth another try. Any other failure returns at
        // once, with errno left for save() to report.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The pid in a temporary file's name, or -1 when the name is not one of ours.
pid_t pid_of_temporary(const std::string& name) {
    const std::string prefix = std::string(file_name) + ".";
    // The length test comes first: it leaves at least one character between prefix and ".tmp" and
    // keeps the subtraction below from wrapping.
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
        return -1;
    std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    // Older runs named it by the pid alone.
    std::string digits = middle.substr(0, middle.find('.'));
    // Nine digits at most, so the number fits a pid_t without overflow.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
        return -1;
    if (digits.size() < middle.size()) {
        // For "1234.00ab" the digits are "1234" and this is "00ab". It has to be lower-case hex,
        // as temporary_path() prints it.
        std::string random = middle.substr(digits.size() + 1);
        if (random.empty() || random.find_first_not_of("0123456789abcdef") != std::string::npos) return -1;
    }
    return static_cast<pid_t>(std::stol(digits));
}

// write() may take only part of the data or be interrupted by a signal, so it repeats until all is
// written. A size of 0 succeeds without a call, which save() uses when there is no break.
bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself last through a power cut. Failures are ignored, as the new file is
// already in place.
void sync_folder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

// Tries DAWNRIG_HOME, used as it is, then XDG_CONFIG_HOME, then the home folder from HOME or the
// user database. Variables set to nothing count as unset. The result is empty when no home is
// known, and writable() answers false to that.
std::string default_folder() {
    if (const char* home = std::getenv("DAWNRIG_HOME"); home != nullptr && *home != 0) return home;
    // Relative values of XDG_CONFIG_HOME are to be ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
        return std::string(xdg) + "/dawnrig";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == 0) {
        const passwd* pw = getpwuid(getuid());
        home = pw != nullptr ? pw->pw_dir : nullptr;
    }
    if (home == nullptr || *home == 0) return {};
    return std::string(home) + "/.config/dawnrig";
}

ReadResult read(const std::string& path, std::string& text) {
    text.clear();
    // Without O_NONBLOCK, opening a pipe would wait for a writer for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::missing : ReadResult::unreadable;
    // Asks about the open descriptor and not the path, so the answer is for the very file that is
    // read below.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return ReadResult::unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::not_a_file;
    }
    char buffer[65536];
    for (;;) {
        // Never asks for more than is left up to max_size, so text cannot grow past it.
        size_t room = max_size - text.size();
        if (room == 0) break;
        ssize_t n = ::read(fd, buffer, room < sizeof buffer ? room : sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return ReadResult::unreadable;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    bool more = false;
    // Reading one byte more tells a file of exactly max_size, which is whole, from a longer one.
    // In the latter case text holds the first max_size bytes.
    if (text.size() == max_size) {
        char probe;
        more = ::read(fd, &probe, 1) == 1;
    }
    ::close(fd);
    return more ? ReadResult::cut_short : ReadResult::ok;
}

// Tells without writing anything whether save() could be expected to work. As save() creates
// missing folders, the nearest existing folder above is the one tested.
bool writable(const std::string& folder, const std::string& path) {
    if (folder.empty()) return false;
    std::error_code ec;
    fs::path probe = fs::absolute(folder, ec);
    if (ec) return false;
    while (!fs::exists(probe, ec)) {
        // The root is its own parent, so without this test the climb would not end there.
        if (!probe.has_relative_path()) return false;
        probe = probe.parent_path();
    }
    if (!fs::is_directory(probe, ec)) return false;
    if (::access(probe.c_str(), W_OK | X_OK) != 0) return false;
    // A rename needs rights to the folder only, so a file marked read-only has to be checked for
    // here or it would be replaced.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return false;
    return true;
}

// Writes a temporary file in the same folder, syncs it and renames it over the old one, so readers
// find either the old hive or the whole new one. Returns 0 or an errno value. at_half interrupts
// the work midway: fail acts as if the disk were full, stop halts the process until it is
// continued.
int save(const std::string& folder, const std::string& path, std::string_view text, Break at_half) {
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        // Only a folder made here gets mode 0700; the mode of an existing one is left alone.
        fs::create_directories(folder, ec);
        if (ec) return ec.value();
        ::chmod(folder.c_str(), 0700);
    }
    std::string temporary;
    // The hive is the user's own business: only its owner may read it.
    int fd = create_temporary(folder, temporary);
    if (fd < 0) return errno;
    int error = 0;
    ::fchmod(fd, 0600);
    // With a break, 101 bytes are written as 50 and then 51; without one, the second write takes
    // everything.
    size_t half = at_half == Break::none ? 0 : text.size() / 2;
    if (!write_all(fd, text.data(), half)) {
        error = errno;
    } else if (at_half == Break::fail) {
        error = ENOSPC;
    } else {
        if (at_half == Break::stop) ::raise(SIGSTOP);
        if (!write_all(fd, text.data() + half, text.size() - half))
            error = errno;
        else if (::fsync(fd) != 0)
            error = errno;
    }
    // close() can report a late write error, but an earlier error is the one to keep.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    sync_folder(folder);
    return 0;
}

bool set_aside(const std::string& path) {
    std::string target = path + ".damaged";
    // Finds the first free name, .damaged, then .damaged.1, .damaged.2 and so on, so earlier
    // damaged files are kept.
    for (int n = 1; ::access(target.c_str(), F_OK) == 0; ++n) target = path + ".damaged." + std::to_string(n);
    return ::rename(path.c_str(), target.c_str()) == 0;
}

// Must not run while this process is saving, since temporaries bearing its own pid are removed
// too. A folder that cannot be opened ends the loop before it starts.
void remove_stale_temporaries(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        pid_t pid = pid_of_temporary(entry.filename().string());
        if (pid < 0) continue;
        // Kept apart from ec, so that one file that cannot be removed does not end the loop.
        std::error_code removing;
        // Signal 0 only asks whether the process exists. Just ESRCH means it is gone; a refusal
        // for lack of rights means it is alive, and its file stays.
        if (pid == getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) fs::remove(entry, removing);
    }
}

} // namespace layer::registry::hive_file
