// Program-wide values; start-up fills them in.
#include "frame/program.h"

HINSTANCE ProgramInstance = nullptr;
char ProgramCaption[256] = "";
HWND MainWindow = nullptr;
HCURSOR ButtonBarCursor = nullptr;
