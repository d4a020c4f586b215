// The settings records; they start zeroed, with empty texts.
#include "frame/settings.h"

AlarmSettingsRecord AlarmSettings = {};
ChimeSettingsRecord ChimeSettings = {};
int32_t LastPage = 0;
