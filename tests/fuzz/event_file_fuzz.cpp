// The event file as the program meets it: any bytes as dawnrig.dbs beside
// the executable, opened and loaded, then a few minutes of ticks on the
// virtual clock, an appended record and a truncation. Boxes are answered
// unseen (headless).
#include "event_file_input.h"

#include "dawnrig_test.h"

#include "frame/program.h"
#include "scheduler/engine.h"
#include "scheduler/event_file.h"

#include <cstring>

namespace {

// The scheduler's ticks of the next `minutes` minutes, without the watch's
// redraws of every second in between.
void Ticks(int minutes) {
    for (int i = 0; i < minutes; ++i) {
        dawnrig::test::advance_clock(60000);
        SchedulerTick(MainWindow, WM_TIMER, SchedulerTimer, GetTickCount());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUpProgram();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PutEventFile(data, size);
    if (OpenEventFile()) {
        Ticks(3);
        int count = 0;
        if (ReadEventCount(&count) && count >= 0) {
            EventRecord record;
            std::memset(&record, 0, sizeof record);
            std::memcpy(record.CommandLine, fuzz::NoProgram, std::strlen(fuzz::NoProgram) + 1);
            record.Frequency = Hourly;
            record.Enabled = 1;
            WriteEventRecord(count, &record);
            ReloadEventTable();
            Ticks(1);
        }
        TruncateEventFile();
        Ticks(1);
    }
    dawnrig::test::pump();
    CloseEventFile();
    return 0;
}
