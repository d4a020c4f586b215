// Choosing a file with the Open dialog for a page's edit field.
#pragma once

#include "win32.h"

// Shows the Open dialog for the "..." button `buttonId` of `dialog`: sound
// files for 1008, programs for any other; the chosen path goes into edit
// 1006 (for 1008) or 1007. 1 when a file was chosen, else 0.
int BrowseForFile(HWND dialog, int buttonId);
