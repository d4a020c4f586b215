// The watch face, drawn into control 1000 like a liquid-crystal display:
// six seven-segment digits in three pairs, two colons, the day labels and
// the alarm word. Unlit segments are drawn too, in a faint colour.
#pragma once

#include "win32.h"

// Replaces the control's window procedure so that only the face paints it.
// Zero when the handle is null or a subclass is already installed.
int SubclassWatchDisplay(HWND control);
// Puts the previous procedure back; zero when there is nothing to remove.
int UnsubclassWatchDisplay(HWND control);

void DrawWatch(HDC dc);
void DrawFace(HDC dc, const SYSTEMTIME& time);
void DrawDigit(HDC dc, int x, int y, int value);
void DrawSegment(HDC dc, int x, int y, bool vertical, bool lit);
void DrawColon(HDC dc, int x, int y, bool lit);
void DrawDayLabels(HDC dc, int x, int y, int litIndex);
void DrawAlarmFlag(HDC dc, int x, int y, bool on, bool lit);
