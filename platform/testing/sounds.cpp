// The test API's sounds, beeps and shutdowns.
#include "sounds.h"

#include "kernel/privileges.h"
#include "kernel/test_records.h"
#include "sound/output.h"
#include "sound/record.h"
#include "sound/voice.h"
#include "user/session_end.h"

namespace dawnrig::test {
namespace {

// Linked into a test, this reader has the layer keep its record from the start.
const bool keeping = layer::test_records::keep();

} // namespace

void use_no_sound_device() {
    layer::sound::set_output({layer::sound::Output::none, {}});
}

void record_sounds(const std::string& folder) {
    layer::sound::set_output({layer::sound::Output::record, folder});
}

std::vector<SoundRecord> sounds() {
    std::vector<SoundRecord> out;
    // The braces fill SoundRecord by position, so a field added or moved in sounds.h must be
    // matched here, in the same order.
    for (const auto& p : layer::sound::played())
        out.push_back({p.source, p.flags, p.result, p.fell_back, p.cut_off, p.length_ms, p.tick,
                       p.recording});
    return out;
}

std::vector<BeepRecord> beeps() {
    std::vector<BeepRecord> out;
    for (const auto& b : layer::sound::beeped())
        out.push_back({b.type, b.tick});
    return out;
}

// The sound is stopped first and the records are cleared after it, the same order that reset()
// keeps.
void reset_sounds() {
    layer::sound::stop();
    layer::sound::forget();
}

void record_shutdowns() {
    layer::session_end::record_only();
}

std::vector<ShutdownRecord> shutdowns() {
    std::vector<ShutdownRecord> out;
    // Flags come first and the reason second, as ShutdownRecord declares them. Both are unsigned
    // integers, so a swapped pair could compile unnoticed.
    for (const auto& r : layer::session_end::requested())
        out.push_back({r.flags, r.reason});
    return out;
}

bool shutdown_privilege_enabled() {
    return layer::privileges::shutdown_enabled();
}

void report_platform(DWORD platform_id) {
    layer::privileges::report_platform(platform_id);
}

// Undoes report_platform as well as the privilege, because both are state of layer::privileges.
void reset_token() {
    layer::privileges::reset();
}

} // namespace dawnrig::test
