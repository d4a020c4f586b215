// The alarm's trigger. The comparison with the alarm time and the chime
// moments joins this file with the alarm actions.
#include "alarm/alarm.h"

std::atomic<int> StopSoundRequested{0};

void CheckAlarmAndChime() {}
