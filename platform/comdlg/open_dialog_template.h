// The Open dialog's template, made from the table of its controls: the
// bytes of an in-memory DLGTEMPLATE, as CreateDialogIndirectParamA takes.
#pragma once

#include "win32.h"

#include <vector>

namespace layer::comdlg {

// Aligned on four bytes, as a template must be.
std::vector<DWORD> open_dialog_template();

} // namespace layer::comdlg
