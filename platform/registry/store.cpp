// Loading, probing and saving the machine hive, and the test switches.
#include "registry/store.h"

#include "registry/hive_file.h"
#include "registry/text_format.h"

#include "win32/kernel.h"

#include <cerrno>
#include <filesystem>

namespace layer::registry {
namespace {

void reset_hives(Store& s) {
    s.handles.clear();
    for (Hive& h : s.hives) {
        if (h.root) h.root->deleted = true;
        h.root = std::make_shared<Key>();
        h.root->name = h.name;
    }
}

} // namespace

Store& store() {
    // Never destroyed: settings are saved from teardown paths that may run
    // after static destructors have started.
    static Store* s = [] {
        auto* made = new Store;
        reset_hives(*made);
        return made;
    }();
    return *s;
}

Hive& machine_hive(Store& s) {
    return s.hives[2];
}

void load(Store& s) {
    if (s.loaded) return;
    s.loaded = true;
    if (!s.folder_chosen) s.folder = hive_file::default_folder();
    s.path = s.folder.empty() ? std::string() : s.folder + "/" + hive_file::file_name;
    s.unreadable = s.folder.empty();
    s.damaged = false;
    if (s.folder.empty()) return;
    hive_file::remove_stale_temporaries(s.folder);
    std::string text;
    switch (hive_file::read(s.path, text)) {
    case hive_file::ReadResult::missing: return;
    // Saving over a file we could not read would lose it.
    case hive_file::ReadResult::unreadable: s.unreadable = true; return;
    case hive_file::ReadResult::cut_short: s.damaged = true; break;
    case hive_file::ReadResult::ok: break;
    }
    Hive& hive = machine_hive(s);
    if (parse_hive(text, hive.name, *hive.root) > 0) s.damaged = true;
    if (!s.damaged) return;
    // A file that cannot be read whole is kept aside under a new name for
    // someone to look at, and the hive starts empty: half a hive would
    // give settings that nobody chose.
    if (!hive_file::set_aside(s.path)) {
        s.unreadable = true; // we may not overwrite what we could not move
        return;
    }
    hive.root->deleted = true;
    hive.root = std::make_shared<Key>();
    hive.root->name = hive.name;
    s.damaged = false;
}

bool writable(Store& s, const Hive& hive) {
    if (!hive.kept_in_file) return true;
    if (s.read_only || s.unreadable) return false;
    return hive_file::writable(s.folder, s.path);
}

LONG save(Store& s) {
    Hive& hive = machine_hive(s);
    std::string text = format_hive(*hive.root, hive.name);
    int error = hive_file::save(s.folder, s.path, text, s.save_break);
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    default: return ERROR_REGISTRY_IO_FAILED;
    }
}

void use_folder(const std::string& folder) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    reset_hives(s);
    s.folder = folder;
    s.folder_chosen = true;
    s.loaded = false;
    s.read_only = false;
    s.save_break = hive_file::Break::none;
}

std::string file_path() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    load(s);
    return s.path;
}

void set_read_only(bool read_only) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.read_only = read_only;
}

void set_save_break(hive_file::Break at_half) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.save_break = at_half;
}

} // namespace layer::registry
