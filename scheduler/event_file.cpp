// The event file: its path, the header check that sets a file that is not
// ours aside for a fresh one, the mapped header, positioned reads and
// writes of the count and the records, and the whole file replaced through
// a new one of a name nobody can tell in advance. The records of a pass
// over the file (reads of 0, 1, 2, ...) are read a block at a time, with
// the count read once at its start.
#include "scheduler/event_file.h"

#include "frame/failures.h"
#include "resources/resource.h"
#include "scheduler/engine.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <random>

const unsigned char EventFileMagic[10] = {0x51, 0x44, 0x00, 0x00, 0x00, 0x4B, 0x54, 0x5A, 0x00, 0x00};

HANDLE EventFileHandle = INVALID_HANDLE_VALUE;
EventFileHeader* EventFileHeaderView = nullptr;

namespace {

const DWORD HeaderSize = sizeof(EventFileHeader);
const DWORD RecordSize = sizeof(EventRecord);

int ReportIoError(DWORD error) {
    ReportSystemError(IDS_EVENT_FILE_IO_ERROR, error, MB_ICONERROR);
    return 0;
}

// The block of the pass going on. Any write, and any read out of the
// pass's order, ends it; its memory goes with it.
const int BlockRecords = 96;

struct ReadPass {
    std::unique_ptr<EventRecord[]> block;
    int count = 0; // the count read at the pass's start
    int first = 0; // the index of block[0]
    int held = 0;  // records in the block
    int next = -1; // the index the pass reads next; -1 with no pass
};

ReadPass Pass;

void EndReadPass() { Pass = ReadPass{}; }

// A failed step of the open leaves the file closed.
void MarkEventFileClosed() {
    EndReadPass();
    if (EventFileHandle != INVALID_HANDLE_VALUE) CloseHandle(EventFileHandle);
    EventFileHandle = INVALID_HANDLE_VALUE;
}

int SeekTo(LONGLONG at) {
    LONG high = static_cast<LONG>(at >> 32);
    if (SetFilePointer(EventFileHandle, static_cast<LONG>(at & 0xFFFFFFFF), &high, FILE_BEGIN) ==
            INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        return 0;
    return 1;
}

// The count is read and written at its place in the file, not through the
// view: when another program cuts the file, touching the view would fault,
// while a read only comes up short. The view, being of the same pages,
// follows. 0 after the box.
int ReadStoredCount(int* count) {
    if (!SeekTo(offsetof(EventFileHeader, RecordCount))) return ReportIoError(GetLastError());
    DWORD read = 0;
    if (!ReadFile(EventFileHandle, count, sizeof *count, &read, nullptr)) return ReportIoError(GetLastError());
    if (read != sizeof *count) return ReportIoError(ERROR_HANDLE_EOF);
    return 1;
}

int WriteStoredCount(int count) {
    EndReadPass();
    if (!SeekTo(offsetof(EventFileHeader, RecordCount))) return ReportIoError(GetLastError());
    DWORD written = 0;
    if (!WriteFile(EventFileHandle, &count, sizeof count, &written, nullptr)) return ReportIoError(GetLastError());
    if (written != sizeof count) return ReportIoError(ERROR_WRITE_FAULT);
    return 1;
}

int WriteFreshHeader() {
    EndReadPass();
    EventFileHeader fresh;
    std::memcpy(fresh.Magic, EventFileMagic, sizeof EventFileMagic);
    fresh.Reserved[0] = fresh.Reserved[1] = 0;
    fresh.RecordCount = 0;
    DWORD written = 0;
    if (!WriteFile(EventFileHandle, &fresh, HeaderSize, &written, nullptr)) return ReportIoError(GetLastError());
    if (written != HeaderSize) return ReportIoError(ERROR_WRITE_FAULT);
    if (!SetEndOfFile(EventFileHandle)) return ReportIoError(GetLastError());
    return 1;
}

// Moves the file at `path` (a link itself, not what it points to) to the
// first free name of path.damaged, path.damaged.1, ...; 0 with the last
// error set when it cannot be moved.
int SetAsideEventFile(const char* path) {
    char aside[MAX_PATH + 24];
    for (int n = 0; n < 10000; ++n) {
        if (n == 0)
            std::snprintf(aside, sizeof aside, "%s.damaged", path);
        else
            std::snprintf(aside, sizeof aside, "%s.damaged.%d", path, n);
        // Without replacing: a name taken meanwhile is never overwritten.
        if (MoveFileExA(path, aside, MOVEFILE_WRITE_THROUGH)) return 1;
        DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return 0;
    }
    SetLastError(ERROR_ALREADY_EXISTS);
    return 0;
}

// A file that is not ours keeps its bytes under another name; a fresh one,
// made here and nowhere else, takes its place.
int ReplaceForeignFile() {
    char path[MAX_PATH];
    if (!GetEventFilePath(path)) return ReportIoError(ERROR_PATH_NOT_FOUND);
    CloseHandle(EventFileHandle);
    EventFileHandle = INVALID_HANDLE_VALUE;
    if (!SetAsideEventFile(path)) return ReportIoError(GetLastError());
    EventFileHandle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (EventFileHandle == INVALID_HANDLE_VALUE) {
        ReportSystemError(IDS_CANNOT_OPEN_EVENT_FILE, GetLastError(), MB_ICONERROR);
        return 0;
    }
    return WriteFreshHeader();
}

int SeekToRecord(int index) { return SeekTo(HeaderSize + static_cast<LONGLONG>(RecordSize) * index); }

// The name ReplaceEventFile gives its new file: <file>.<16 hex digits>.new,
// or <file>.new as older runs named it.
int IsNewFileName(const char* found, const char* file) {
    size_t length = std::strlen(file);
    if (std::strncmp(found, file, length) != 0) return 0;
    const char* tail = found + length;
    if (std::strcmp(tail, ".new") == 0) return 1;
    return std::strlen(tail) == 21 && tail[0] == '.' &&
           std::strspn(tail + 1, "0123456789abcdef") == 16 && std::strcmp(tail + 17, ".new") == 0;
}

// The user the program runs as, into a TOKEN_USER buffer.
int GetProgramUser(void* user, DWORD size) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return 0;
    DWORD length = 0;
    int got = GetTokenInformation(token, TokenUser, user, size, &length);
    CloseHandle(token);
    return got;
}

int IsOwnedBy(const char* path, const TOKEN_USER* user) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoA(path, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                              nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return 0;
    int owned = EqualSid(owner, user->User.Sid);
    LocalFree(descriptor);
    return owned;
}

// A save cut short (the program ended while it wrote) leaves its new file
// beside the event file. Only a plain file of our naming and our own goes:
// a link is neither followed nor removed, nor is anything of others'.
void RemoveLeftoverNewFiles(const char* path) {
    alignas(TOKEN_USER) unsigned char user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    if (!GetProgramUser(user, sizeof user)) return;
    const char* slash = std::strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    char pattern[MAX_PATH + 8];
    std::snprintf(pattern, sizeof pattern, "%s.*", path);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    const DWORD NotPlain =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    do {
        if ((found.dwFileAttributes & NotPlain) != 0 || !IsNewFileName(found.cFileName, name))
            continue;
        char leftover[2 * MAX_PATH];
        std::snprintf(leftover, sizeof leftover, "%.*s%s", static_cast<int>(name - path), path,
                      found.cFileName);
        if (IsOwnedBy(leftover, reinterpret_cast<const TOKEN_USER*>(user))) DeleteFileA(leftover);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

} // namespace

int GetEventFilePath(char* path) {
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A cut path would name a file somewhere else.
    if (length == 0 || length >= MAX_PATH) return 0;
    // Only a dot in the file name starts an extension: one in a folder's
    // name (~/.local/bin) must not move the file out of the folder, and a
    // name's leading dot marks a hidden file, not an extension.
    char* name = std::strrchr(path, '/');
    name = name != nullptr ? name + 1 : path;
    char* dot = std::strrchr(name, '.');
    if (dot != nullptr && dot != name) {
        *dot = 0;
        length = static_cast<DWORD>(dot - path);
    }
    if (length + sizeof ".dbs" > MAX_PATH) return 0;
    lstrcatA(path, ".dbs");
    return 1;
}

int OpenEventFile() {
    if (EventFileHandle != INVALID_HANDLE_VALUE) return ReloadEventTable();
    char path[MAX_PATH];
    if (!GetEventFilePath(path)) return 0;
    EventFileHandle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (EventFileHandle == INVALID_HANDLE_VALUE) {
        ReportSystemError(IDS_CANNOT_OPEN_EVENT_FILE, GetLastError(), MB_ICONERROR);
        return 0;
    }
    // Held now, the file is saved by no other copy of the program. Only a
    // run that ended during a save leaves new files, so the first open
    // looks for them; the reopen after each of our own saves need not.
    static bool swept = false;
    if (!swept) {
        swept = true;
        RemoveLeftoverNewFiles(path);
    }
    if (!CheckEventFileHeader() || !MapEventFileHeader()) {
        MarkEventFileClosed();
        return 0;
    }
    // The program ends when the first load fails; the file goes with it.
    if (!ReloadEventTable()) {
        CloseEventFile();
        return 0;
    }
    return 1;
}

int CloseEventFile() {
    EndReadPass();
    if (EventFileHandle != INVALID_HANDLE_VALUE) CloseHandle(EventFileHandle);
    if (EventFileHeaderView != nullptr) UnmapViewOfFile(EventFileHeaderView);
    EventFileHeaderView = nullptr;
    EventFileHandle = INVALID_HANDLE_VALUE;
    ReleaseEventTable();
    return 1;
}

int CheckEventFileHeader() {
    DWORD high = 0;
    DWORD size = GetFileSize(EventFileHandle, &high);
    // A size that cannot be read, like a header that cannot be read, says
    // nothing about the file's content: it is reported, never reset.
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return ReportIoError(GetLastError());
    // A new file is simply given its header.
    if (size == 0 && high == 0) return WriteFreshHeader();
    if (size >= HeaderSize || high != 0) {
        EventFileHeader header;
        DWORD read = 0;
        if (!ReadFile(EventFileHandle, &header, HeaderSize, &read, nullptr)) return ReportIoError(GetLastError());
        if (read == HeaderSize && std::memcmp(header.Magic, EventFileMagic, sizeof EventFileMagic) == 0) return 1;
    }
    return ReplaceForeignFile();
}

int MapEventFileHeader() {
    HANDLE mapping = CreateFileMappingA(EventFileHandle, nullptr, PAGE_READWRITE, 0, HeaderSize, nullptr);
    if (mapping == nullptr) return ReportIoError(GetLastError());
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, HeaderSize);
    DWORD error = GetLastError();
    // The view keeps the mapping alive.
    CloseHandle(mapping);
    if (view == nullptr) return ReportIoError(error);
    EventFileHeaderView = static_cast<EventFileHeader*>(view);
    return 1;
}

int ReadEventCount(int* count) {
    if (EventFileHeaderView == nullptr) {
        *count = 0;
        return 1;
    }
    DWORD high = 0;
    DWORD size = GetFileSize(EventFileHandle, &high);
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return ReportIoError(GetLastError());
    if (!ReadStoredCount(count)) return 0;
    // A count beyond the records present fails as the read of the first
    // missing record would, before anything is sized by it.
    LONGLONG length = (static_cast<LONGLONG>(high) << 32) | size;
    if (*count > 0 && (length - HeaderSize) / RecordSize < *count) return ReportIoError(ERROR_HANDLE_EOF);
    return 1;
}

namespace {

// The records from `index` on, as many as the block holds and the count
// has; a file cut short ends the block where the file ends, and fails at
// the first record it lacks, as a read of that record alone would.
int ReadBlock(int index) {
    if (Pass.block == nullptr) Pass.block.reset(new (std::nothrow) EventRecord[BlockRecords]);
    if (Pass.block == nullptr) return ReportIoError(ERROR_NOT_ENOUGH_MEMORY);
    Pass.first = index;
    Pass.held = 0;
    if (!SeekToRecord(index)) return ReportIoError(GetLastError());
    int wanted = Pass.count - index < BlockRecords ? Pass.count - index : BlockRecords;
    DWORD read = 0;
    if (!ReadFile(EventFileHandle, Pass.block.get(), RecordSize * wanted, &read, nullptr))
        return ReportIoError(GetLastError());
    Pass.held = static_cast<int>(read / RecordSize);
    if (Pass.held == 0) return ReportIoError(ERROR_HANDLE_EOF);
    return 1;
}

} // namespace

int ReadEventRecord(int index, EventRecord* record) {
    if (EventFileHeaderView == nullptr || index < 0) return 0;
    if (index != Pass.next) {
        EndReadPass();
        if (!ReadStoredCount(&Pass.count)) return 0;
        Pass.next = index;
    }
    if (index >= Pass.count) {
        EndReadPass();
        return 0;
    }
    if (index >= Pass.first + Pass.held && !ReadBlock(index)) {
        EndReadPass();
        return 0;
    }
    std::memcpy(record, &Pass.block[static_cast<size_t>(index - Pass.first)], RecordSize);
    Pass.next = index + 1;
    // The last record read, the block is not kept for a reader that stops
    // there; the count still ends the pass.
    if (Pass.next >= Pass.count) {
        Pass.block.reset();
        Pass.held = 0;
    }
    return 1;
}

int WriteEventRecord(int index, const EventRecord* record) {
    EndReadPass();
    if (EventFileHeaderView == nullptr || index < 0) return 0;
    int count = 0;
    if (!ReadStoredCount(&count)) return 0;
    if (index > count) return 0;
    if (!SeekToRecord(index)) return ReportIoError(GetLastError());
    DWORD written = 0;
    if (!WriteFile(EventFileHandle, record, RecordSize, &written, nullptr)) return ReportIoError(GetLastError());
    if (written != RecordSize) return ReportIoError(ERROR_WRITE_FAULT);
    // The record is in place before the count takes it in.
    if (index == count && !WriteStoredCount(count + 1)) return 0;
    return 1;
}

int TruncateEventFile() {
    EndReadPass();
    if (EventFileHeaderView == nullptr) return 0;
    int count = 0;
    if (!ReadStoredCount(&count)) return 0;
    // The count goes first: whatever step fails after it, the header never
    // counts more records than the file holds.
    if (!WriteStoredCount(0)) return 0;
    if (!SeekTo(HeaderSize)) {
        ReportIoError(GetLastError());
        WriteStoredCount(count);
        return 0;
    }
    // The file cannot be cut while a view of it is mapped.
    UnmapViewOfFile(EventFileHeaderView);
    EventFileHeaderView = nullptr;
    if (!SetEndOfFile(EventFileHandle)) {
        ReportIoError(GetLastError());
        WriteStoredCount(count);
        MapEventFileHeader();
        return 0;
    }
    int mapped = MapEventFileHeader();
    // Without the view the table is empty, as the file now is.
    ReloadEventTable();
    return mapped;
}

namespace {

int WriteWhole(HANDLE file, const void* data, DWORD size) {
    DWORD written = 0;
    if (!WriteFile(file, data, size, &written, nullptr)) return 0;
    if (written != size) {
        SetLastError(ERROR_WRITE_FAULT);
        return 0;
    }
    return 1;
}

// A new file beside the event file, at <file>.<16 random hex digits>.new:
// a name taken (by a link planted there, say) is passed over, never
// followed. The open event file is its template, so that it is never
// readable by more than the old one is.
HANDLE CreateNewEventFile(const char* path, char* fresh, size_t size) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned long long tag = (static_cast<unsigned long long>(random()) << 32) | random();
        std::snprintf(fresh, size, "%s.%016llx.new", path, tag);
        HANDLE file = CreateFileA(fresh, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, EventFileHandle);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

// Header and records, on the disk before the file is renamed; 0 with the
// last error set.
int WriteNewEventFile(HANDLE file, EventRecord* const* records, int count) {
    EventFileHeader header;
    std::memcpy(header.Magic, EventFileMagic, sizeof EventFileMagic);
    header.Reserved[0] = header.Reserved[1] = 0;
    header.RecordCount = count;
    int ok = WriteWhole(file, &header, HeaderSize);
    // The records go out in blocks, as a pass reads them: thousands of
    // rows saved cost as many writes otherwise.
    std::unique_ptr<EventRecord[]> block(new (std::nothrow) EventRecord[BlockRecords]);
    for (int i = 0; ok && i < count;) {
        int n = block == nullptr ? 1 : count - i < BlockRecords ? count - i : BlockRecords;
        if (block == nullptr) {
            ok = WriteWhole(file, records[i], RecordSize);
        } else {
            for (int k = 0; k < n; ++k) std::memcpy(&block[k], records[i + k], RecordSize);
            ok = WriteWhole(file, block.get(), RecordSize * static_cast<DWORD>(n));
        }
        i += n;
    }
    if (ok) ok = FlushFileBuffers(file);
    return ok;
}

} // namespace

int ReplaceEventFile(EventRecord* const* records, int count) {
    char path[MAX_PATH];
    char fresh[MAX_PATH + 24];
    if (EventFileHandle == INVALID_HANDLE_VALUE || !GetEventFilePath(path)) return 0;
    HANDLE file = CreateNewEventFile(path, fresh, sizeof fresh);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        ReloadEventTable();
        return ReportIoError(error);
    }
    int written = WriteNewEventFile(file, records, count);
    DWORD error = GetLastError();
    CloseHandle(file);
    if (!written) {
        DeleteFileA(fresh);
        ReloadEventTable();
        return ReportIoError(error);
    }
    // The open file keeps its name until the new one is whole; closing it
    // first lets the rename replace it on every platform.
    CloseEventFile();
    int ok = MoveFileExA(fresh, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    error = GetLastError();
    if (!ok) DeleteFileA(fresh);
    int reopened = OpenEventFile();
    if (!ok) return ReportIoError(error);
    return reopened;
}
