// The shared section's start-up. The linker script of
// dawnrig_use_shared_section() puts the section on pages of its own and
// names their bounds; before any other initialiser runs, those pages are
// replaced by a shared mapping of the image's section file. When anything
// is amiss (no usable folder, a file someone else made, a section of
// another size) the pages stay private and a one-line notice says why:
// the program then runs as if it were the only copy.
#include "kernel/shared_section.h"

#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
extern char dawnrig_shared_section_begin[] __attribute__((weak));
extern char dawnrig_shared_section_end[] __attribute__((weak));
// The linker names these for a "Shared" section that no script placed.
extern char __start_Shared[] __attribute__((weak));
extern char __stop_Shared[] __attribute__((weak));
}

namespace layer::shared_section {
namespace {

State current = State::none;

void notice(const char* why) {
    std::fprintf(stderr, "dawnrig: the Shared section stays private to this process: %s\n", why);
    current = State::private_copy;
}

std::string hex(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

uint64_t fnv1a(const void* data, size_t size, uint64_t h = 0xcbf29ce484222325ull) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

// A file of ours in the checked folder: created if need be, never through
// a link, and only used when it is a plain file that we own.
int open_own_file(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

int lock(int fd, int operation) {
    int r;
    do r = flock(fd, operation);
    while (r != 0 && errno == EINTR);
    return r;
}

bool write_all(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void map_section() {
    char* begin = dawnrig_shared_section_begin;
    char* end = dawnrig_shared_section_end;
    if (begin == nullptr || end == nullptr) {
        char* start = __start_Shared;
        char* stop = __stop_Shared;
        if (start != nullptr && stop != start)
            notice("the executable was not linked with dawnrig_use_shared_section()");
        return;
    }
    size_t size = static_cast<size_t>(end - begin);
    if (size == 0) return;
    long page = sysconf(_SC_PAGESIZE);
    if (reinterpret_cast<uintptr_t>(begin) % page != 0 || size % page != 0) {
        notice("its pages are not its own");
        return;
    }

    // One file per executable image: its real path and its inode (a
    // rebuilt executable is another image, with another layout).
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    struct stat image;
    if (n <= 0 || stat("/proc/self/exe", &image) != 0) {
        notice("the executable's path is unknown");
        return;
    }
    exe[n] = 0;
    std::string why;
    std::string folder = runtime_folder(&why);
    if (folder.empty()) {
        notice(why.c_str());
        return;
    }
    uint64_t key = fnv1a(exe, static_cast<size_t>(n));
    key = fnv1a(&image.st_dev, sizeof image.st_dev, key);
    key = fnv1a(&image.st_ino, sizeof image.st_ino, key);
    const char* base = std::strrchr(exe, '/');
    std::string name = std::string(base != nullptr ? base + 1 : exe).substr(0, 64);
    for (char& c : name)
        if (c == '/' || c == '.' || static_cast<unsigned char>(c) < 0x20) c = '_';
    std::string stem = folder + "/dawnrig-shared-" + name + "-" + hex(key);

    int guard = open_own_file(stem + ".lock");
    int data = guard >= 0 ? open_own_file(stem + ".section") : -1;
    if (guard < 0 || data < 0) {
        if (guard >= 0) close(guard);
        notice(std::strerror(errno));
        return;
    }
    bool ok = lock(guard, LOCK_EX) == 0;
    if (ok) {
        bool alone = flock(data, LOCK_EX | LOCK_NB) == 0;
        if (alone) {
            ok = ftruncate(data, 0) == 0 && ftruncate(data, static_cast<off_t>(size)) == 0 &&
                 write_all(data, begin, size);
        } else {
            struct stat st;
            ok = fstat(data, &st) == 0 && static_cast<size_t>(st.st_size) == size;
        }
        // Converting the lock is not atomic; the guard keeps every other
        // starting process out meanwhile.
        ok = ok && lock(data, LOCK_SH) == 0;
        ok = ok && mmap(begin, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, data, 0) != MAP_FAILED;
    }
    lock(guard, LOCK_UN);
    close(guard);
    if (!ok) {
        close(data);
        notice("its file cannot be used");
        return;
    }
    // `data` stays open, with its shared lock, until the process ends.
    current = State::shared;
}

} // namespace

FolderCheck check_folder(const std::string& path, uid_t uid) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return FolderCheck::missing;
    if (!S_ISDIR(st.st_mode)) return FolderCheck::not_a_folder;
    if (st.st_uid != uid) return FolderCheck::foreign_owner;
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return FolderCheck::open_to_others;
    return FolderCheck::usable;
}

std::string runtime_folder(std::string* why) {
    uid_t uid = geteuid();
    std::string folder;
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg != nullptr && *xdg == '/') {
        folder = xdg;
    } else {
        folder = "/tmp/dawnrig-" + std::to_string(uid);
        mkdir(folder.c_str(), 0700);
    }
    switch (check_folder(folder, uid)) {
    case FolderCheck::usable: return folder;
    case FolderCheck::missing: *why = folder + " does not exist"; break;
    case FolderCheck::not_a_folder: *why = folder + " is not a folder"; break;
    case FolderCheck::foreign_owner: *why = folder + " belongs to someone else"; break;
    case FolderCheck::open_to_others: *why = folder + " can be written by others"; break;
    }
    return std::string();
}

State state() { return current; }

} // namespace layer::shared_section

// Named by the linker script's EXTERN, so that linking the script brings
// this file in; runs before every initialiser of default priority.
extern "C" __attribute__((constructor(101))) void dawnrig_shared_section_map() {
    layer::shared_section::map_section();
}
