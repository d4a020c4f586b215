// The system's texts for error codes, in English, each ending in a line
// break as the platform's do. Every code that the layer sets has one; the
// texts carry no inserts, so they read the same with and without
// FORMAT_MESSAGE_IGNORE_INSERTS.
#include "kernel/error_texts.h"

#include <algorithm>
#include <iterator>

namespace layer::error_texts {
namespace {

// Looks up the fixed English text of a system error code by binary search in a constant table. The
// table is built into the program and never changes, so lookups need no lock or set-up and may run
// on several threads at once. The search depends on the entries standing in rising order of code,
// which a check at compile time enforces. To add a text, put its entry at the place its number
// calls for, not at the end.
struct Entry {
    // Unsigned, so a value with the top bit set, such as 0x80004005, compares as larger than the
    // small codes listed here and is not found, rather than sorting before them as a negative
    // number would.
    DWORD code;
    // Points to a string literal, which lives as long as the program. The entry owns nothing, and
    // the pointer can be handed out as it is.
    const char* text;
};

// Sorted by code.
constexpr Entry entries[] = {
    {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
    {ERROR_INVALID_FUNCTION, "Incorrect function.\r\n"},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
    {4 /* ERROR_TOO_MANY_OPEN_FILES */, "The system cannot open the file.\r\n"},
    {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, "The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough storage is available to process this command.\r\n"},
    {12 /* ERROR_INVALID_ACCESS */, "The access code is invalid.\r\n"},
    {ERROR_INVALID_DATA, "The data is invalid.\r\n"},
    {ERROR_OUTOFMEMORY, "Not enough storage is available to complete this operation.\r\n"},
    {15 /* ERROR_INVALID_DRIVE */, "The system cannot find the drive specified.\r\n"},
    {18 /* ERROR_NO_MORE_FILES */, "There are no more files.\r\n"},
    {19 /* ERROR_WRITE_PROTECT */, "The media is write protected.\r\n"},
    {21 /* ERROR_NOT_READY */, "The device is not ready.\r\n"},
    {29 /* ERROR_WRITE_FAULT */, "The system cannot write to the specified device.\r\n"},
    {30 /* ERROR_READ_FAULT */, "The system cannot read from the specified device.\r\n"},
    {31 /* ERROR_GEN_FAILURE */, "A device attached to the system is not functioning.\r\n"},
    {ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process.\r\n"},
    {33 /* ERROR_LOCK_VIOLATION */,
     "The process cannot access the file because another process has locked a portion of the file.\r\n"},
    {ERROR_HANDLE_EOF, "Reached the end of the file.\r\n"},
    {39 /* ERROR_HANDLE_DISK_FULL */, "The disk is full.\r\n"},
    {ERROR_NOT_SUPPORTED, "The request is not supported.\r\n"},
    {80 /* ERROR_FILE_EXISTS */, "The file exists.\r\n"},
    {82 /* ERROR_CANNOT_MAKE */, "The directory or file cannot be created.\r\n"},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
    {109 /* ERROR_BROKEN_PIPE */, "The pipe has been ended.\r\n"},
    {112 /* ERROR_DISK_FULL */, "There is not enough space on the disk.\r\n"},
    {120 /* ERROR_CALL_NOT_IMPLEMENTED */, "This function is not supported on this system.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n"},
    {123 /* ERROR_INVALID_NAME */, "The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found.\r\n"},
    {127 /* ERROR_PROC_NOT_FOUND */, "The specified procedure could not be found.\r\n"},
    {131 /* ERROR_NEGATIVE_SEEK */,
     "An attempt was made to move the file pointer before the beginning of the file.\r\n"},
    {145 /* ERROR_DIR_NOT_EMPTY */, "The directory is not empty.\r\n"},
    {158 /* ERROR_NOT_LOCKED */, "The segment is already unlocked.\r\n"},
    {ERROR_BAD_PATHNAME, "The specified path is invalid.\r\n"},
    {170 /* ERROR_BUSY */, "The requested resource is in use.\r\n"},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists.\r\n"},
    {ERROR_BAD_EXE_FORMAT, "The specified program is not a valid Win32 application.\r\n"},
    {206 /* ERROR_FILENAME_EXCED_RANGE */, "The filename or extension is too long.\r\n"},
    {ERROR_MORE_DATA, "More data is available.\r\n"},
    {ERROR_NO_MORE_ITEMS, "No more data is available.\r\n"},
    {ERROR_DIRECTORY, "The directory name is invalid.\r\n"},
    {ERROR_MR_MID_NOT_FOUND, "The system cannot find the text for the message number.\r\n"},
    {487 /* ERROR_INVALID_ADDRESS */, "Attempt to access invalid address.\r\n"},
    {998 /* ERROR_NOACCESS */, "Invalid access to memory location.\r\n"},
    {1004 /* ERROR_INVALID_FLAGS */, "Invalid flags.\r\n"},
    {1006 /* ERROR_FILE_INVALID */,
     "The volume for a file has been externally altered so that the opened file is no longer valid.\r\n"},
    {1008 /* ERROR_NO_TOKEN */, "An attempt was made to reference a token that does not exist.\r\n"},
    {ERROR_REGISTRY_IO_FAILED,
     "An I/O operation initiated by the registry failed unrecoverably. The registry could not read "
     "in, or write out, or flush, one of the files that contain the system's image of the "
     "registry.\r\n"},
    {ERROR_KEY_DELETED,
     "Illegal operation attempted on a registry key that has been marked for deletion.\r\n"},
    {ERROR_CHILD_MUST_BE_VOLATILE,
     "Cannot create a stable subkey under a volatile parent key.\r\n"},
    {1115 /* ERROR_SHUTDOWN_IN_PROGRESS */, "A system shutdown is in progress.\r\n"},
    {1132 /* ERROR_MAPPED_ALIGNMENT */,
     "The base address or the file offset specified does not have the proper alignment.\r\n"},
    {1168 /* ERROR_NOT_FOUND */, "Element not found.\r\n"},
    {1224 /* ERROR_USER_MAPPED_FILE */,
     "The requested operation cannot be performed on a file with a user-mapped section open.\r\n"},
    {ERROR_NOT_ALL_ASSIGNED, "Not all privileges or groups referenced are assigned to the caller.\r\n"},
    {ERROR_NO_SUCH_PRIVILEGE, "A specified privilege does not exist.\r\n"},
    {ERROR_PRIVILEGE_NOT_HELD, "A required privilege is not held by the client.\r\n"},
    {ERROR_INVALID_SID, "The security ID structure is invalid.\r\n"},
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle.\r\n"},
    {ERROR_INVALID_MENU_HANDLE, "Invalid menu handle.\r\n"},
    {ERROR_INVALID_CURSOR_HANDLE, "Invalid cursor handle.\r\n"},
    {ERROR_TLW_WITH_WSCHILD, "Cannot create a top-level child window.\r\n"},
    {ERROR_CANNOT_FIND_WND_CLASS, "Cannot find window class.\r\n"},
    {ERROR_WINDOW_OF_OTHER_THREAD, "Invalid window; it belongs to other thread.\r\n"},
    {ERROR_HOTKEY_ALREADY_REGISTERED, "Hot key is already registered.\r\n"},
    {ERROR_CLASS_ALREADY_EXISTS, "Class already exists.\r\n"},
    {ERROR_CLASS_DOES_NOT_EXIST, "Class does not exist.\r\n"},
    {ERROR_INVALID_INDEX, "Invalid index.\r\n"},
    {1414 /* ERROR_INVALID_ICON_HANDLE */, "Invalid icon handle.\r\n"},
    {1418 /* ERROR_CLIPBOARD_NOT_OPEN */, "Thread does not have a clipboard open.\r\n"},
    {1419 /* ERROR_HOTKEY_NOT_REGISTERED */, "Hot key is not registered.\r\n"},
    {ERROR_CONTROL_ID_NOT_FOUND, "Control ID not found.\r\n"},
    {1450 /* ERROR_NO_SYSTEM_RESOURCES */,
     "Insufficient system resources exist to complete the requested service.\r\n"},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired.\r\n"},
    {ERROR_INVALID_MONITOR_HANDLE, "Invalid monitor handle.\r\n"},
    {ERROR_RESOURCE_DATA_NOT_FOUND, "The specified image file did not contain a resource section.\r\n"},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, "The specified resource type cannot be found in the image file.\r\n"},
    {ERROR_RESOURCE_NAME_NOT_FOUND, "The specified resource name cannot be found in the image file.\r\n"},
    {ERROR_RESOURCE_LANG_NOT_FOUND,
     "The specified resource language ID cannot be found in the image file.\r\n"},
    {ERROR_CANT_RESOLVE_FILENAME, "The name of the file cannot be resolved by the system.\r\n"},
};

// Runs over neighbouring pairs only, which is enough, since order between neighbours carries over
// to the whole table. It is constexpr so that the assertion below can evaluate it, and it has to
// be defined before that point.
constexpr bool sorted() {
    // Starting at 1 gives each entry looked at a predecessor. Equality fails as well as a wrong
    // order, so a code cannot be listed twice: 18 then 19 passes, while 19 then 19 or 21 then 19
    // does not. Without that, a second text for the same code would sit in the table and never be
    // returned.
    for (size_t i = 1; i < std::size(entries); ++i)
        if (entries[i - 1].code >= entries[i].code) return false;
    return true;
}
// Many codes are written as macros, whose numbers do not show in the table, so a misplaced entry
// is easy to overlook. It stops the build here; otherwise the search could step past the entry and
// report a known code as unknown.
static_assert(sorted(), "the table is searched by halves");

} // namespace

// Code 0 is an ordinary entry and yields the success text, so null means only that the code is not
// listed. The caller must check for null before using the result, and must neither free nor write
// to the text.
const char* find(DWORD code) {
    // Finds the first entry whose code is not below the wanted one. The comparison takes an entry
    // on the left and a bare code on the right, the order in which lower_bound passes them, so no
    // dummy Entry has to be built for the search.
    auto it = std::lower_bound(std::begin(entries), std::end(entries), code,
                               [](const Entry& e, DWORD c) { return e.code < c; });
    // The search may stop at a neighbour: 20 is not listed and lands on the entry for 21, so the
    // code is compared again and the result is null. A code above the last entry gives the end of
    // the table, which must be ruled out first because there is no entry there to read.
    return it != std::end(entries) && it->code == code ? it->text : nullptr;
}

} // namespace layer::error_texts
