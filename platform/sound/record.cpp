// The record of sounds and beeps, and the numbering of recordings.
#include "sound/record.h"

#include "kernel/clock.h"
#include "kernel/test_records.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace layer::sound {
namespace {

// All access to this record goes through its mutex, since sounds are recorded and marked from
// several threads. `sounds` and `entries` run in parallel: index i in both is the same sound, so
// they must grow and be cleared together.
struct Record {
    std::mutex mutex;
    std::vector<Played> sounds;
    std::vector<size_t> entries; // each sound's entry number, for mark_cut_off
    size_t next_entry = 0;
    std::vector<Beeped> beeps;
    unsigned next_number = 1;
    std::string numbered_folder; // the numbers count within one folder
};

// Never destroyed: worker threads may still play while the process exits.
Record& the_record() {
    static Record* r = new Record;
    return *r;
}

} // namespace

size_t record(const Played& p) {
    Record& r = the_record();
    std::lock_guard lock(r.mutex);
    // An entry number is handed out even when no record is kept, because the voice still needs one
    // to tell its sounds apart.
    if (!test_records::kept()) return r.next_entry++;
    r.sounds.push_back(p);
    r.entries.push_back(r.next_entry);
    return r.next_entry++;
}

namespace {

// The caller must hold the mutex for as long as it uses the pointer, since a later push_back may
// move the sounds. The search runs from the newest, which is the likeliest to be asked for.
Played* find_entry(Record& r, size_t entry) {
    for (size_t i = r.sounds.size(); i-- > 0;)
        if (r.entries[i] == entry) return &r.sounds[i];
    return nullptr;
}

} // namespace

// A sound already forgotten, or never kept, is not found and the call does nothing.
void mark_cut_off(size_t entry) {
    Record& r = the_record();
    std::lock_guard lock(r.mutex);
    if (Played* p = find_entry(r, entry)) p->cut_off = true;
}

void set_result(size_t entry, bool result) {
    Record& r = the_record();
    std::lock_guard lock(r.mutex);
    if (Played* p = find_entry(r, entry)) p->result = result;
}

void record_beep(UINT type) {
    if (!test_records::kept()) return;
    Record& r = the_record();
    std::lock_guard lock(r.mutex);
    r.beeps.push_back({type, static_cast<DWORD>(clock::tick_ms())});
}

std::vector<Played> played() {
    Record& r = the_record();
    std::lock_guard lock(r.mutex);
    return r.sounds;
}

std::vector<Beeped> beeped() {
    Record& r = the_record();
    std::lock_guard lock(r.mutex);
    return r.beeps;
}

// `next_entry` is not reset: a sound still playing keeps its old number, and a late mark_cut_off
// or set_result must not hit a newer sound.
void forget() {
    Record& r = the_record();
    std::lock_guard lock(r.mutex);
    r.sounds.clear();
    r.entries.clear();
    r.beeps.clear();
}

std::string next_recording(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) return {};
    Record& r = the_record();
    std::lock_guard lock(r.mutex);
    // A change of folder starts again at 1; names already taken there are skipped below.
    if (folder != r.numbered_folder) {
        r.numbered_folder = folder;
        r.next_number = 1;
    }
    for (;; ++r.next_number) {
        char name[32];
        std::snprintf(name, sizeof name, "%04u.wav", r.next_number);
        fs::path path = fs::path(folder) / name;
        if (!fs::exists(path, error)) {
            // The file does not exist yet, so the count moves past its name under the lock, or a
            // second thread could get the same one. With 0001.wav and 0002.wav present, this
            // returns 0003.wav and leaves 4.
            ++r.next_number;
            return path.string();
        }
    }
}

} // namespace layer::sound
