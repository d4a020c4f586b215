// Dialog templates as the dialog manager reads them: DLGTEMPLATE and
// DLGTEMPLATEEX, with their variable parts (menu, class, caption, font,
// items) decoded. Texts stay UTF-16 until a window is made from them.
#pragma once

#include "win32.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace layer::dialogs {

// sz_Or_Ord: a number (0xFFFF, n) or a text; absent when both are empty.
struct TemplateName {
    std::optional<WORD> ordinal;
    std::u16string text;

    bool empty() const { return !ordinal && text.empty(); }
};

struct TemplateItem {
    DWORD style = 0;
    DWORD ex_style = 0;
    DWORD help_id = 0;
    RECT rect{}; // dialog units: x, y, x + cx, y + cy
    int id = 0;
    TemplateName cls;
    TemplateName text;
    std::span<const BYTE> creation_data; // the bytes after the size word
};

struct DialogTemplate {
    bool extended = false;
    DWORD style = 0;
    DWORD ex_style = 0;
    DWORD help_id = 0;
    RECT rect{}; // dialog units
    TemplateName menu;
    TemplateName cls;
    std::u16string caption;
    // DS_SETFONT: the size in points, and for DLGTEMPLATEEX weight, italic
    // and character set.
    WORD point_size = 0;
    WORD weight = FW_NORMAL;
    BYTE italic = 0;
    BYTE charset = DEFAULT_CHARSET;
    std::u16string face;
    std::vector<TemplateItem> items;
};

// Reads a template of `size` bytes, or of unknown size (a caller's
// in-memory template) when size is 0. Nothing when it is malformed.
std::optional<DialogTemplate> parse_template(const BYTE* data, size_t size);

} // namespace layer::dialogs
