// Loading, probing and saving the machine hive, and the test switches.
#include "registry/store.h"

#include "registry/hive_file.h"
#include "registry/text_format.h"

#include "kernel/shared_section.h"
#include "kernel/trace.h"
#include "kernel/write_behind.h"
#include "win32/kernel.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace layer::registry {
namespace {

// More changes than this are not left waiting for the thread's next wait:
// a thread that never waits would otherwise hold them all in memory.
constexpr size_t most_unsaved = 4096;

void reset_hives(Store& s) {
    s.unsaved.clear();
    s.handles.clear();
    for (Hive& h : s.hives) {
        if (h.root) h.root->deleted = true;
        h.root = std::make_shared<Key>();
        h.root->name = h.name;
    }
}

// One line on standard error for a machine hive that starts empty and
// is not saved, so that lost settings are not a mystery.
void notice(const std::string& what) {
    std::fprintf(stderr, "dawnrig: %s; the settings start as defaults and are not saved\n", what.c_str());
}

// A DAWNRIG_HOME that someone else could write into is not used at all,
// as the shared section's folder is not: they could plant settings (the
// program the alarm runs) or links where the hive is saved.
bool home_refused(const std::string& folder) {
    using shared_section::FolderCheck;
    switch (shared_section::check_folder(folder, geteuid())) {
    case FolderCheck::usable:
    case FolderCheck::missing: return false; // made with mode 0700 on the first save
    case FolderCheck::not_a_folder: notice("DAWNRIG_HOME " + folder + " is not a folder (or is a link)"); break;
    case FolderCheck::foreign_owner: notice("DAWNRIG_HOME " + folder + " belongs to someone else"); break;
    case FolderCheck::open_to_others: notice("DAWNRIG_HOME " + folder + " can be written by others"); break;
    }
    return true;
}

void read_file(Store& s) {
    hive_file::remove_stale_temporaries(s.folder);
    std::string text;
    switch (hive_file::read(s.path, text)) {
    case hive_file::ReadResult::missing: return;
    // Saving over a file we could not read would lose it.
    case hive_file::ReadResult::unreadable:
        s.unreadable = true;
        notice(s.path + " cannot be read");
        return;
    // Left where it is: something put it there on purpose, and whatever
    // reads or feeds it is none of ours to break.
    case hive_file::ReadResult::not_a_file:
        s.unreadable = true;
        notice(s.path + " is not a regular file");
        return;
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
        notice(s.path + " is damaged and cannot be set aside");
        return;
    }
    hive.root->deleted = true;
    hive.root = std::make_shared<Key>();
    hive.root->name = hive.name;
    s.damaged = false;
}

// Writes the hive's whole text in one replacement of the file.
LONG write_file(Store& s) {
    if (s.read_only) return ERROR_ACCESS_DENIED;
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

void save_owed(write_behind::Occasion occasion) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    save_unsaved(s, occasion == write_behind::Occasion::wait ? "wait" : "end");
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
    bool from_environment = !s.folder_chosen;
    if (from_environment) s.folder = hive_file::default_folder();
    s.path = s.folder.empty() ? std::string() : s.folder + "/" + hive_file::file_name;
    s.unreadable = s.folder.empty();
    s.damaged = false;
    if (s.folder.empty()) {
        notice("no folder for the settings is known (DAWNRIG_HOME, XDG_CONFIG_HOME and HOME are unset)");
        return;
    }
    const char* home = std::getenv("DAWNRIG_HOME");
    if (from_environment && home != nullptr && *home != 0 && home_refused(s.folder)) {
        s.unreadable = true;
        return;
    }
    read_file(s);
    if (!s.unreadable && !hive_file::writable(s.folder, s.path))
        std::fprintf(stderr, "dawnrig: %s cannot be written; no setting can be changed or saved\n", s.folder.c_str());
}

bool writable(Store& s, const Hive& hive) {
    if (!hive.kept_in_file) return true;
    if (s.read_only || s.unreadable) return false;
    return hive_file::writable(s.folder, s.path);
}

LONG note_change(Store& s, std::function<void()> undo) {
    s.unsaved.push_back(std::move(undo));
    write_behind::owe(&save_owed);
    if (s.unsaved.size() < most_unsaved) return ERROR_SUCCESS;
    return save_unsaved(s, "full");
}

LONG save_unsaved(Store& s, const char* occasion) {
    if (s.unsaved.empty()) return ERROR_SUCCESS;
    LONG result = write_file(s);
    ++s.saves_tried;
    size_t changes = s.unsaved.size();
    if (result != ERROR_SUCCESS) {
        ++s.saves_failed;
        for (auto undo = s.unsaved.rbegin(); undo != s.unsaved.rend(); ++undo)
            (*undo)();
    }
    s.unsaved.clear();
    if (trace::enabled())
        trace::emit("registry-save", {machine_hive(s).name, occasion, std::to_string(changes),
                                      std::to_string(result)});
    return result;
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
    s.saves_tried = s.saves_failed = 0;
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

SaveCounts save_counts() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return {s.saves_tried, s.saves_failed};
}

} // namespace layer::registry
