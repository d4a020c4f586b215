// The event file: its path, the header check that resets a file that is
// not ours, the mapped header, and positioned reads and writes of records.
#include "scheduler/event_file.h"

#include "frame/failures.h"
#include "resources/resource.h"
#include "scheduler/engine.h"

#include <cstring>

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

// A failed step of the open leaves the file closed.
void MarkEventFileClosed() {
    if (EventFileHandle != INVALID_HANDLE_VALUE) CloseHandle(EventFileHandle);
    EventFileHandle = INVALID_HANDLE_VALUE;
}

int SeekToRecord(int index) {
    LONG high = 0;
    LONGLONG at = HeaderSize + static_cast<LONGLONG>(RecordSize) * index;
    high = static_cast<LONG>(at >> 32);
    if (SetFilePointer(EventFileHandle, static_cast<LONG>(at & 0xFFFFFFFF), &high, FILE_BEGIN) ==
            INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        return 0;
    return 1;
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
    if (EventFileHandle != INVALID_HANDLE_VALUE) CloseHandle(EventFileHandle);
    if (EventFileHeaderView != nullptr) UnmapViewOfFile(EventFileHeaderView);
    EventFileHeaderView = nullptr;
    EventFileHandle = INVALID_HANDLE_VALUE;
    ReleaseEventTable();
    return 1;
}

int CheckEventFileHeader() {
    DWORD size = GetFileSize(EventFileHandle, nullptr);
    // A size that cannot be read, like a header that cannot be read, says
    // nothing about the file's content: it is reported, never reset.
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return ReportIoError(GetLastError());
    if (size >= HeaderSize) {
        EventFileHeader header;
        DWORD read = 0;
        if (!ReadFile(EventFileHandle, &header, HeaderSize, &read, nullptr)) return ReportIoError(GetLastError());
        if (read == HeaderSize && std::memcmp(header.Magic, EventFileMagic, sizeof EventFileMagic) == 0) return 1;
        if (SetFilePointer(EventFileHandle, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
            return ReportIoError(GetLastError());
    }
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

int ReadEventRecord(int index, EventRecord* record) {
    if (EventFileHeaderView == nullptr || index < 0 || index >= EventFileHeaderView->RecordCount) return 0;
    if (!SeekToRecord(index)) return ReportIoError(GetLastError());
    DWORD read = 0;
    if (!ReadFile(EventFileHandle, record, RecordSize, &read, nullptr)) return ReportIoError(GetLastError());
    if (read != RecordSize) return ReportIoError(ERROR_HANDLE_EOF);
    return 1;
}

int WriteEventRecord(int index, const EventRecord* record) {
    if (EventFileHeaderView == nullptr || index < 0 || index > EventFileHeaderView->RecordCount) return 0;
    if (!SeekToRecord(index)) return ReportIoError(GetLastError());
    DWORD written = 0;
    if (!WriteFile(EventFileHandle, record, RecordSize, &written, nullptr)) return ReportIoError(GetLastError());
    if (written != RecordSize) return ReportIoError(ERROR_WRITE_FAULT);
    if (index == EventFileHeaderView->RecordCount) EventFileHeaderView->RecordCount++;
    return 1;
}

int TruncateEventFile() {
    if (EventFileHeaderView == nullptr) return 0;
    if (SetFilePointer(EventFileHandle, HeaderSize, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return ReportIoError(GetLastError());
    // The file cannot be cut while a view of it is mapped.
    UnmapViewOfFile(EventFileHeaderView);
    EventFileHeaderView = nullptr;
    if (!SetEndOfFile(EventFileHandle)) {
        ReportIoError(GetLastError());
        MapEventFileHeader();
        return 0;
    }
    if (!MapEventFileHeader()) return 0;
    EventFileHeaderView->RecordCount = 0;
    ReloadEventTable();
    return 1;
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

// Header and records into a new file beside the event file, on the disk
// before it is renamed; 0 with the last error set.
int WriteNewEventFile(const char* path, EventRecord* const* records, int count) {
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    EventFileHeader header;
    std::memcpy(header.Magic, EventFileMagic, sizeof EventFileMagic);
    header.Reserved[0] = header.Reserved[1] = 0;
    header.RecordCount = count;
    int ok = WriteWhole(file, &header, HeaderSize);
    for (int i = 0; ok && i < count; ++i) ok = WriteWhole(file, records[i], RecordSize);
    if (ok) ok = FlushFileBuffers(file);
    DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return ok;
}

} // namespace

int ReplaceEventFile(EventRecord* const* records, int count) {
    char path[MAX_PATH];
    char fresh[MAX_PATH + 8];
    if (EventFileHandle == INVALID_HANDLE_VALUE || !GetEventFilePath(path)) return 0;
    lstrcpyA(fresh, path);
    lstrcatA(fresh, ".new");
    if (!WriteNewEventFile(fresh, records, count)) {
        DWORD error = GetLastError();
        DeleteFileA(fresh);
        ReloadEventTable();
        return ReportIoError(error);
    }
    // The open file keeps its name until the new one is whole; closing it
    // first lets the rename replace it on every platform.
    CloseEventFile();
    int ok = MoveFileExA(fresh, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    DWORD error = GetLastError();
    if (!ok) DeleteFileA(fresh);
    int reopened = OpenEventFile();
    if (!ok) return ReportIoError(error);
    return reopened;
}
