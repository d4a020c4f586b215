// The registry's state: the predefined hives, the open handles and the
// machine hive's file. HKEY_LOCAL_MACHINE is read from the file on first use
// and every change to it is saved at once; the other hives live in memory.
// Everything here is guarded by Store::mutex, which the calls hold
// throughout, so the registry may be used from any thread.
#pragma once

#include "registry/hive.h"
#include "registry/hive_file.h"
#include "win32/registry.h"

#include <mutex>
#include <string>
#include <unordered_map>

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
};

// The one store; lock its mutex, then call load() before using the hives.
Store& store();
void load(Store& s);

Hive& machine_hive(Store& s);

// Whether changes to `hive` can be kept.
bool writable(Store& s, const Hive& hive);

// Saves the machine hive; ERROR_SUCCESS or the error to report.
LONG save(Store& s);

// Test switches (see dawnrig_test.h).
void use_folder(const std::string& folder);
std::string file_path();
void set_read_only(bool read_only);
void set_save_break(hive_file::Break at_half);

} // namespace layer::registry
