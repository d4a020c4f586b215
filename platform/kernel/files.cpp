// Files and file mapping on POSIX descriptors. Share modes become open-file
// description locks on bytes far beyond any real file's end, one byte for
// each of: holders that read, that write, that deny reading, that deny
// writing. An open takes its own bytes first and then looks for a holder
// that conflicts, so two racing opens can both fail but never both win;
// the locks go with the descriptor when the handle (and its last view) is
// closed.
#include "kernel/faults.h"
#include "kernel/file_errors.h"
#include "kernel/handles.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

namespace layer::files {

// Several errno values share one code, so the result can't be mapped back. ENOENT comes out as a
// missing file here; callers that hold a path ask not_found_error first, to tell a missing folder
// from a missing file. An errno outside the list becomes ERROR_GEN_FAILURE.
DWORD error_of(int err) {
    switch (err) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return 4; // ERROR_TOO_MANY_OPEN_FILES
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EIO: return ERROR_GEN_FAILURE;
    default: return ERROR_GEN_FAILURE;
    }
}

// Looks at the folder part after a call has already failed. For "/data/x.txt" it checks "/data": a
// folder there gives ERROR_FILE_NOT_FOUND, anything else ERROR_PATH_NOT_FOUND. A bare name lies in
// the current folder, so no check is made.
DWORD not_found_error(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
    // For "/x" the slash is at 0 and the substring would be empty, so the root is named outright.
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                 : ERROR_PATH_NOT_FOUND;
}

namespace {

// Bytes 2^62 to 2^62 + 3 carry the share state. They still fit a signed 64-bit offset, and a lock
// may lie beyond the end of the file without making it grow.
constexpr off_t share_lock_base = off_t{1} << 62;
// The values are offsets from share_lock_base. Processes that share files must agree on them, so
// the order can't change freely.
enum ShareByte { readers, writers, deny_read, deny_write };

// One open file, held jointly by its handle, its mappings and their views. The descriptor closes,
// and its share locks go, when the last of these lets go.
struct File : handles::Object {
    int fd = -1;
    // What the caller asked for, not what the descriptor allows: a file opened for writing alone
    // usually has an O_RDWR descriptor, and ReadFile must still refuse it.
    bool can_read = false;
    bool can_write = false;
    // Device and inode identify the file itself, so has_view can match views made through a
    // different handle or name.
    dev_t dev = 0;
    ino_t ino = 0;
    // Also the cleanup for CreateFileA, whose failing paths after the open just return and let the
    // File go.
    ~File() override {
        if (fd >= 0) close(fd);
    }
};

// Holds the checked size and access; no memory is mapped until MapViewOfFile. Through its
// reference to the File it goes on working after the file's own handle is closed.
struct Mapping : handles::Object {
    std::shared_ptr<File> file;
    uint64_t size = 0;
    bool writable = false;
};

struct View {
    size_t length;
    std::shared_ptr<File> file; // a view keeps its file open, as on the platform
};

// The views of the whole process by start address, guarded by the mutex. UnmapViewOfFile is given
// an address alone, so the length for munmap has to come from here.
struct Views {
    std::mutex mutex;
    std::map<const void*, View> by_address;
};

Views& views() {
    static Views* v = new Views; // views may outlive static destruction at exit
    return *v;
}

BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// A name that is a symbolic link to nothing: opening it finds no file,
// and creating it exclusively finds the name taken.
bool dangling_link(const std::string& path) {
    struct stat st;
    // lstat sees the link itself, stat what it leads to. The stat must come last, because errno is
    // read right after it.
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// CREATE_ALWAYS neither truncates nor creates through a link at the
// name: the link may be someone else's, and so may what it leads to.
DWORD link_at_name_error(const std::string& path) {
    struct stat st;
    // Reached after an open with O_NOFOLLOW failed with ELOOP. When the name itself is no link,
    // the loop is reported as such, for example one among the folders on the way.
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return ERROR_CANT_RESOLVE_FILENAME;
    if (stat(path.c_str(), &st) == 0) return ERROR_ACCESS_DENIED;
    // A link to nothing gives ERROR_PATH_NOT_FOUND. A link that leads round in a circle makes stat
    // fail with ELOOP, which error_of turns into ERROR_CANT_RESOLVE_FILENAME.
    return errno == ENOENT ? ERROR_PATH_NOT_FOUND : error_of(errno);
}

// A read lock, so that many holders can have the same byte at once. The lock belongs to the open
// file description, not to the process: two opens within one process see each other, and closing
// one leaves the other's locks in place.
bool take_share_byte(int fd, ShareByte b) {
    // The zeroing matters: the F_OFD commands demand that l_pid is 0.
    struct flock fl{};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = share_lock_base + b;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Asks whether a write lock could be placed, without placing it. A read lock of any other open
// stands in its way, while our own on the same descriptor does not, so a holder never conflicts
// with itself. A query that fails counts as not held.
bool held_by_another(int fd, ShareByte b) {
    struct flock fl{};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = share_lock_base + b;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

// False when another holder's access or share mode conflicts with ours.
// A file system without these locks shares everything.
bool claim_share(int fd, bool read, bool write, DWORD share) {
    // A share flag that is missing is a denial: a share mode of 0 denies both reading and writing
    // to others.
    bool deny_r = !(share & FILE_SHARE_READ);
    bool deny_w = !(share & FILE_SHARE_WRITE);
    if ((read && !take_share_byte(fd, readers)) || (write && !take_share_byte(fd, writers)) ||
        (deny_r && !take_share_byte(fd, deny_read)) || (deny_w && !take_share_byte(fd, deny_write)))
        return true;
    // Each access is checked against the matching denial, and each denial against the matching
    // access. Example: A reads with FILE_SHARE_READ and so holds readers and deny_write. B asks to
    // write, takes writers, finds deny_write held and fails. Checking before taking would let two
    // racing opens both miss each other.
    if (read && held_by_another(fd, deny_read)) return false;
    if (write && held_by_another(fd, deny_write)) return false;
    if (deny_r && held_by_another(fd, readers)) return false;
    if (deny_w && held_by_another(fd, writers)) return false;
    return true;
}

// Compares device and inode rather than File objects, so a view made through another handle to the
// same file counts. It sees the views of this process.
bool has_view(const File& f) {
    Views& v = views();
    std::lock_guard lock(v.mutex);
    for (const auto& [address, view] : v.by_address)
        if (view.file->dev == f.dev && view.file->ino == f.ino) return true;
    return false;
}

// Sets the error itself, so callers just return their failure value. The shared pointer keeps the
// descriptor open for the whole call, even if another thread closes the handle meanwhile.
std::shared_ptr<File> file_of(HANDLE h) {
    auto f = handles::lookup_as<File>(h);
    if (!f) SetLastError(ERROR_INVALID_HANDLE);
    return f;
}

} // namespace
} // namespace layer::files

using namespace layer;
using namespace layer::files;

// Runs in a fixed order: check the arguments, open or create, wrap the descriptor in a File, claim
// the share mode, and then change the file. The last error is set on success too, since callers
// read it to learn whether the file was there before.
HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
    if (faults::fails("CreateFileA")) return INVALID_HANDLE_VALUE;
    if (lpFileName == nullptr || *lpFileName == 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // With neither access asked for, the file is still opened read-only, but ReadFile and
    // WriteFile refuse the handle and no reader or writer byte is taken.
    bool read = (dwDesiredAccess & (GENERIC_READ | GENERIC_ALL)) != 0;
    bool write = (dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL)) != 0;
    if (dwCreationDisposition == TRUNCATE_EXISTING && !write) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = lpFileName;
    // Share locks need a readable descriptor, so writers read too when they may.
    int flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    // The mode limits later opens. The open that creates the file gets the access it asked for,
    // even with 0444.
    mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    // A file made after a template takes its permissions, as it takes its
    // attributes: never, not even while it is written, wider than those.
    bool from_template = hTemplateFile != nullptr;
    if (from_template) {
        // The template is checked before anything is opened, so a bad one fails the call even when
        // the file exists and the template would have no effect.
        auto t = file_of(hTemplateFile);
        if (!t) return INVALID_HANDLE_VALUE;
        struct stat st;
        if (!t->can_read || fstat(t->fd, &st) != 0) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        // Keeps the nine permission bits and drops set-user-ID, set-group-ID and sticky.
        mode = st.st_mode & 0777;
    }
    if (dwCreationDisposition == CREATE_ALWAYS) flags |= O_NOFOLLOW;
    bool existed = true;
    int fd = -1;
    DWORD error = ERROR_SUCCESS;
    // Opening and creating race with others who create and remove the
    // name; a few rounds settle any real race.
    for (int round = 0; fd < 0 && error == ERROR_SUCCESS; ++round) {
        // Opening and creating are separate steps, because a single open with O_CREAT would not
        // tell which of the two happened, and existed must be exact for the truncation and the
        // last error.
        if (dwCreationDisposition != CREATE_NEW) {
            fd = open(path.c_str(), flags);
            // The file may be writable but not readable. That is good enough for a caller who
            // asked for writing alone, so it is tried again without reading. Such a descriptor
            // can't take the read locks, and claim_share then lets the open through.
            if (fd < 0 && write && errno == EACCES && !read)
                fd = open(path.c_str(), O_WRONLY | (flags & O_NOFOLLOW) | O_CLOEXEC);
            if (fd >= 0) break;
            if (errno == ELOOP && (flags & O_NOFOLLOW)) {
                error = link_at_name_error(path);
                break;
            }
            // Here only OPEN_ALWAYS and CREATE_ALWAYS go on, and only when the name was missing;
            // any other failure is final.
            if (errno != ENOENT || dwCreationDisposition == OPEN_EXISTING ||
                dwCreationDisposition == TRUNCATE_EXISTING) {
                error = errno == ENOENT ? not_found_error(path) : error_of(errno);
                break;
            }
        }
        // With O_EXCL a link at the name is a name taken, never followed.
        fd = open(path.c_str(), flags | O_CREAT | O_EXCL, mode);
        if (fd >= 0) {
            existed = false;
            break;
        }
        // EEXIST after the open found nothing means that someone created the name in between, so
        // the next round opens it. For CREATE_NEW the same error is the answer. ENOENT while
        // creating points at the folder.
        if (errno != EEXIST || dwCreationDisposition == CREATE_NEW) {
            error = errno == ENOENT ? not_found_error(path) : error_of(errno);
        } else if (dangling_link(path)) {
            // The file is not created where the link points: the link may
            // be someone else's, and the name given is not a way to a file.
            error = ERROR_PATH_NOT_FOUND;
        } else if (round == 15) {
            // Rounds count from 0, so this gives up after the sixteenth. Setting the error is what
            // ends the loop.
            error = ERROR_SHARING_VIOLATION;
        }
    }
    if (fd < 0) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    // From here the File owns the descriptor, and each return below closes it and drops whatever
    // locks were taken.
    auto file = std::make_shared<File>();
    file->fd = fd;
    file->can_read = read;
    file->can_write = write;
    struct stat st;
    // A folder can be opened read-only without an error, so it has to be turned away here.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    file->dev = st.st_dev;
    file->ino = st.st_ino;
    // Must come before the truncation: an open refused for sharing must leave the contents alone.
    // That is why O_TRUNC is not among the open flags.
    if (!claim_share(fd, read, write, dwShareMode)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    // The process's umask may have taken bits away at creation. With a template of 0664 and a
    // umask of 022 the file starts as 0644, and this brings it to 0664.
    if (!existed && from_template && fchmod(fd, mode) != 0) {
        SetLastError(error_of(errno));
        return INVALID_HANDLE_VALUE;
    }
    bool truncate = existed && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING);
    if (truncate && ftruncate(fd, 0) != 0) {
        SetLastError(error_of(errno));
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = handles::insert(std::move(file));
    bool reports_existing = dwCreationDisposition == OPEN_ALWAYS || dwCreationDisposition == CREATE_ALWAYS;
    // ERROR_ALREADY_EXISTS goes with a valid handle here: it is news, not a failure. The other
    // dispositions clear the error.
    SetLastError(reports_existing && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

namespace layer::files {
namespace {

// ReadFile and WriteFile: the checks, the injected faults, and a loop over
// partial transfers. A read stops at the end of the file.
BOOL transfer(HANDLE hFile, char* buffer, DWORD bytes, LPDWORD done_out, LPOVERLAPPED overlapped, bool writing) {
    // Cleared before any check, so the count is 0 on each early failure.
    if (done_out != nullptr) *done_out = 0;
    auto f = file_of(hFile);
    if (!f) return FALSE;
    if (overlapped != nullptr || done_out == nullptr) return fail(ERROR_INVALID_PARAMETER);
    if (!(writing ? f->can_write : f->can_read)) return fail(ERROR_ACCESS_DENIED);
    const char* call = writing ? "WriteFile" : "ReadFile";
    if (faults::fails(call)) return FALSE;
    // A shortened transfer still succeeds: with 100 bytes asked for and a limit of 40, the loop
    // moves 40 and returns TRUE with a count of 40.
    DWORD wanted = faults::shortened(call, bytes);
    DWORD done = 0;
    while (done < wanted) {
        ssize_t n = writing ? write(f->fd, buffer + done, wanted - done) : read(f->fd, buffer + done, wanted - done);
        // A signal arrived before anything was moved; the same piece is tried again.
        if (n < 0 && errno == EINTR) continue;
        // The end of the file is no error: the call returns TRUE with the bytes read so far, which
        // is 0 when it started at the end.
        if (n == 0 && !writing) break;
        if (n <= 0) {
            *done_out = done;
            // A write that moves nothing counts as a fault, without looking at errno, which such a
            // write does not set. The count above already holds what was moved before the failure.
            if (n == 0 || errno == EIO) return fail(writing ? ERROR_WRITE_FAULT : ERROR_READ_FAULT);
            return fail(error_of(errno));
        }
        done += static_cast<DWORD>(n);
    }
    *done_out = done;
    return TRUE;
}

} // namespace
} // namespace layer::files

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED lpOverlapped) {
    return transfer(hFile, static_cast<char*>(lpBuffer), nNumberOfBytesToRead, lpNumberOfBytesRead, lpOverlapped,
                    false);
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                      LPOVERLAPPED lpOverlapped) {
    return transfer(hFile, const_cast<char*>(static_cast<const char*>(lpBuffer)), nNumberOfBytesToWrite,
                    lpNumberOfBytesWritten, lpOverlapped, true);
}

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG* lpDistanceToMoveHigh, DWORD dwMoveMethod) {
    auto f = file_of(hFile);
    if (!f) return INVALID_SET_FILE_POINTER;
    if (faults::fails("SetFilePointer")) return INVALID_SET_FILE_POINTER;
    // With a high half the two join into one signed 64-bit distance: high -1 and low -10 give -10.
    // The casts to unsigned keep the low half's sign out of the high half: high 1 and low -1 give
    // 0x1FFFFFFFF. Without a high half the low one carries the sign itself.
    int64_t distance = lpDistanceToMoveHigh != nullptr
                           ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                                                  static_cast<uint32_t>(lDistanceToMove))
                           : static_cast<int64_t>(lDistanceToMove);
    int64_t base = 0;
    if (dwMoveMethod == FILE_CURRENT) {
        base = lseek(f->fd, 0, SEEK_CUR);
    } else if (dwMoveMethod == FILE_END) {
        struct stat st;
        // The -1 leads into the shared check below, with errno still from fstat.
        base = fstat(f->fd, &st) == 0 ? st.st_size : -1;
    } else if (dwMoveMethod != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (base < 0) {
        SetLastError(error_of(errno));
        return INVALID_SET_FILE_POINTER;
    }
    int64_t target = base + distance;
    // Checked here because lseek would report EINVAL, which would come out as
    // ERROR_INVALID_PARAMETER.
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // A target past the end is allowed and leaves the size as it is; a later write or SetEndOfFile
    // makes the file grow.
    if (lseek(f->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        SetLastError(error_of(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh != nullptr) *lpDistanceToMoveHigh = static_cast<LONG>(target >> 32);
    // A result of all ones is a real position only when the error says so.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(target & 0xFFFFFFFF);
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    auto f = file_of(hFile);
    if (!f) return INVALID_FILE_SIZE;
    if (faults::fails("GetFileSize")) return INVALID_FILE_SIZE;
    struct stat st;
    if (fstat(f->fd, &st) != 0) {
        SetLastError(error_of(errno));
        return INVALID_FILE_SIZE;
    }
    // Split into halves for the caller: a size of 0x100000005 gives 1 in the high half and returns
    // 5.
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (lpFileSizeHigh != nullptr) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    // A low half of 0xFFFFFFFF equals INVALID_FILE_SIZE, so a cleared error is what marks it as a
    // real size.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(size & 0xFFFFFFFF);
}

BOOL WINAPI SetEndOfFile(HANDLE hFile) {
    auto f = file_of(hFile);
    if (!f) return FALSE;
    if (!f->can_write) return fail(ERROR_ACCESS_DENIED);
    if (faults::fails("SetEndOfFile")) return FALSE;
    // The current position becomes the new end, so callers move there with SetFilePointer first. A
    // position past the end extends the file with zeros.
    off_t at = lseek(f->fd, 0, SEEK_CUR);
    struct stat st;
    if (at < 0 || fstat(f->fd, &st) != 0) return fail(error_of(errno));
    // Cutting pages away under a view would turn later access to them into SIGBUS. Growing the
    // file, or keeping its size, does no harm to a view and is let through.
    if (at < st.st_size && has_view(*f)) return fail(ERROR_USER_MAPPED_FILE);
    if (ftruncate(f->fd, at) != 0) return fail(error_of(errno));
    return TRUE;
}

HANDLE WINAPI CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect, DWORD dwMaximumSizeHigh,
                                 DWORD dwMaximumSizeLow, LPCSTR lpName) {
    // Mappings without a file, and named ones shared between processes, are not offered.
    if (hFile == INVALID_HANDLE_VALUE || lpName != nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto f = file_of(hFile);
    if (!f) return nullptr;
    if (flProtect != PAGE_READONLY && flProtect != PAGE_READWRITE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool writable = flProtect == PAGE_READWRITE;
    // Reading is needed even for a writable mapping, since mmap demands a readable descriptor.
    if (!f->can_read || (writable && !f->can_write)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (faults::fails("CreateFileMappingA")) return nullptr;
    struct stat st;
    if (fstat(f->fd, &st) != 0) {
        SetLastError(error_of(errno));
        return nullptr;
    }
    uint64_t size = (uint64_t{dwMaximumSizeHigh} << 32) | dwMaximumSizeLow;
    uint64_t file_size = static_cast<uint64_t>(st.st_size);
    // A maximum of 0 means the file's present size. An empty file then leaves nothing to map and
    // is refused.
    if (size == 0) size = file_size;
    if (size == 0) {
        SetLastError(ERROR_FILE_INVALID);
        return nullptr;
    }
    // The file grows to the size of the mapping at once: a file of 4096 bytes mapped with a
    // maximum of 65536 is 65536 bytes long afterwards. A read-only mapping may not do that. A
    // maximum below the file's size is fine and maps just the front.
    if (size > file_size) {
        if (!writable) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        if (ftruncate(f->fd, static_cast<off_t>(size)) != 0) {
            SetLastError(error_of(errno));
            return nullptr;
        }
    }
    auto m = std::make_shared<Mapping>();
    m->file = f;
    m->size = size;
    m->writable = writable;
    return handles::insert(std::move(m));
}

LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                            DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap) {
    auto m = handles::lookup_as<Mapping>(hFileMappingObject);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    uint64_t offset = (uint64_t{dwFileOffsetHigh} << 32) | dwFileOffsetLow;
    // Offsets go in steps of 64 KiB: 65536 is accepted, 4096 is not, though mmap might take it.
    if (offset % 65536 != 0) {
        SetLastError(1132); // ERROR_MAPPED_ALIGNMENT
        return nullptr;
    }
    // The bits of FILE_MAP_ALL_ACCESS include the one for FILE_MAP_COPY, so full access must be
    // ruled out by comparing the whole value, or it would become a private copy.
    bool copy = (dwDesiredAccess & FILE_MAP_COPY) != 0 && dwDesiredAccess != FILE_MAP_ALL_ACCESS;
    bool write = !copy && (dwDesiredAccess & FILE_MAP_WRITE) != 0;
    // Refusing an offset at or past the end also keeps the subtraction below from wrapping.
    if ((write && !m->writable) || offset >= m->size) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // A length of 0 means the rest of the mapping: of 200000 bytes from offset 65536, that is
    // 134464.
    uint64_t length = dwNumberOfBytesToMap != 0 ? dwNumberOfBytesToMap : m->size - offset;
    if (offset + length > m->size) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (faults::fails("MapViewOfFile")) return nullptr;
    // A copy view is writable even on a read-only mapping: with MAP_PRIVATE the changes stay in
    // this process's memory and never reach the file.
    int prot = PROT_READ | (write || copy ? PROT_WRITE : 0);
    void* address = mmap(nullptr, length, prot, copy ? MAP_PRIVATE : MAP_SHARED, m->file->fd, static_cast<off_t>(offset));
    if (address == MAP_FAILED) {
        SetLastError(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : error_of(errno));
        return nullptr;
    }
    Views& v = views();
    std::lock_guard lock(v.mutex);
    v.by_address.emplace(address, View{static_cast<size_t>(length), m->file});
    return address;
}

BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress) {
    std::shared_ptr<File> keep; // the file may close here, outside the lock
    Views& v = views();
    std::lock_guard lock(v.mutex);
    auto it = v.by_address.find(lpBaseAddress);
    // The address must be exactly the one MapViewOfFile returned; one inside a view is not found.
    if (it == v.by_address.end()) return fail(487); // ERROR_INVALID_ADDRESS
    // Unmapping and erasing happen under one lock. Once unmapped, the address may be given to
    // another thread's new view, whose entry must wait until the old one is gone, or emplace would
    // keep the old entry.
    munmap(const_cast<void*>(lpBaseAddress), it->second.length);
    // Locals are destroyed in reverse order, so the lock goes before keep does. Erasing the entry
    // with its file still inside could run the close under the mutex.
    keep = std::move(it->second.file);
    v.by_address.erase(it);
    return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
    auto f = file_of(hFile);
    if (!f) return FALSE;
    if (!f->can_write) return fail(ERROR_ACCESS_DENIED);
    if (faults::fails("FlushFileBuffers")) return FALSE;
    // Waits until the file's data has been handed to the storage device.
    if (fsync(f->fd) != 0) return fail(error_of(errno));
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
    if (faults::fails("DeleteFileA")) return FALSE;
    if (lpFileName == nullptr || *lpFileName == 0) return fail(ERROR_PATH_NOT_FOUND);
    struct stat st;
    // lstat does not follow a link, so a link to a folder passes this check and unlink removes the
    // link itself.
    if (lstat(lpFileName, &st) == 0 && S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
    if (unlink(lpFileName) != 0) return fail(errno == ENOENT ? not_found_error(lpFileName) : error_of(errno));
    return TRUE;
}

BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
    if (faults::fails("MoveFileExA")) return FALSE;
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr || *lpExistingFileName == 0 ||
        *lpNewFileName == 0)
        return fail(ERROR_PATH_NOT_FOUND);
    if (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT) return fail(ERROR_INVALID_PARAMETER);
    struct stat st;
    // lstat again: a link that leads nowhere is still a name that can be moved.
    if (lstat(lpExistingFileName, &st) != 0) return fail(not_found_error(lpExistingFileName));
    if (dwFlags & MOVEFILE_REPLACE_EXISTING) {
        struct stat target;
        if (lstat(lpNewFileName, &target) == 0 && S_ISDIR(target.st_mode)) return fail(ERROR_ACCESS_DENIED);
        // rename swaps the target in one step, so others see either the old file or the new one
        // under that name, never a gap.
        if (rename(lpExistingFileName, lpNewFileName) != 0) return fail(error_of(errno));
    } else {
        // Without replacing: a link that fails on an existing name, then
        // the old name goes.
        if (link(lpExistingFileName, lpNewFileName) != 0)
            return fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : error_of(errno));
        unlink(lpExistingFileName);
    }
    if (dwFlags & MOVEFILE_WRITE_THROUGH) {
        std::string target = lpNewFileName;
        auto slash = target.rfind('/');
        // "x" gives ".", "/x" gives "/", and "/d/x" gives "/d".
        std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
        int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            // The move is a change to the folder's entries, so it is the folder that is flushed,
            // not the file.
            fsync(dir);
            close(dir);
        }
    }
    return TRUE;
}

BOOL WINAPI MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
    // Without MOVEFILE_REPLACE_EXISTING, a new name that is already taken fails with
    // ERROR_ALREADY_EXISTS.
    return MoveFileExA(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}
