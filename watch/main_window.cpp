// The main window's state.
#include "watch/main_window.h"

int WatchVisible = 0;
HWND WatchDisplay = nullptr;
int AboutBoxOpen = 0;
