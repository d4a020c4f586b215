// The registry's state: the predefined hives, the open handles and the
// machine hive's file. HKEY_LOCAL_MACHINE is read from the file on first
// use; the other hives live in memory. A change to the machine hive is
// seen by every caller at once and reaches the file with the others made
// before it, in one replacement of the file, when the thread that made it
// next waits for messages, at RegFlushKey, or at the end of the thread or
// of the process (kernel/write_behind.h): a group of changes made while
// handling one message is kept whole or not at all. RegCloseKey writes
// nothing, as on the platform: the program closes its key after each value.
// Everything here is guarded by Store::mutex, which the calls hold
// throughout, so the registry may be used from any thread.
#pragma once

#include "registry/hive.h"
#include "registry/hive_file.h"
#include "win32/registry.h"

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace layer::registry {

struct Hive {
    const char* name;
    bool kept_in_file;
    KeyPtr root;
};

struct Handle {
    KeyPtr key;
    Hive* hive;
    REGSAM access;
};

struct Store {
    std::mutex mutex;
    Hive hives[4] = {{"HKEY_CLASSES_ROOT", false, nullptr},
                     {"HKEY_CURRENT_USER", false, nullptr},
                     {"HKEY_LOCAL_MACHINE", true, nullptr},
                     {"HKEY_USERS", false, nullptr}};
    std::unordered_map<uintptr_t, Handle> handles;
    uintptr_t next_handle = 0x1000;

    bool loaded = false;
    std::string folder;
    std::string path;
    bool folder_chosen = false; // by the test API, over the environment
    bool unreadable = false;    // no folder is known, or a file is there that could not be read
    bool damaged = false;       // parts of the file could not be read
    bool read_only = false;     // test switch
    hive_file::Break save_break = hive_file::Break::none; // test switch

    // The changes to the machine hive that its file does not hold yet, in
    // the order made, each as what takes it back: a save that fails takes
    // them all back, so that the file and memory never disagree.
    std::vector<std::function<void()>> unsaved;
    unsigned saves_tried = 0; // for the test API
    unsigned saves_failed = 0;
};

// The one store; lock its mutex, then call load() before using the hives.
Store& store();
void load(Store& s);

Hive& machine_hive(Store& s);

// Whether changes to `hive` can be kept.
bool writable(Store& s, const Hive& hive);

// Takes down a change just made to the machine hive, for its next save;
// `undo` takes it back should that save fail. ERROR_SUCCESS, or the error
// of a save made at once because too many changes were waiting (the
// change is then undone with the others).
LONG note_change(Store& s, std::function<void()> undo);

// Writes the changes taken down, if there are any, in one replacement of
// the file; `occasion` names the moment in the trace. ERROR_SUCCESS or the
// error to report, in which case they have all been undone.
LONG save_unsaved(Store& s, const char* occasion);

// Test switches (see dawnrig_test.h).
void use_folder(const std::string& folder);
std::string file_path();
void set_read_only(bool read_only);
void set_save_break(hive_file::Break at_half);
struct SaveCounts {
    unsigned tried = 0;
    unsigned failed = 0;
};
SaveCounts save_counts();

} // namespace layer::registry
