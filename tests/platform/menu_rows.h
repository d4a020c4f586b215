// Where the rows of an open menu are, and which menus are open: for the
// tests that click into menus.
#pragma once

#include "win32.h"

#include "comctl/frame_painter.h"
#include "user/window.h"

#include <string>
#include <vector>

namespace menu_rows {

// Row `index` of an open menu, in its popup window's coordinates.
inline RECT Rect(HMENU menu, int index) {
    layer::frame::MenuLayout layout = layer::frame::menu_layout();
    auto height = [&](int k) {
        return (GetMenuState(menu, static_cast<UINT>(k), MF_BYPOSITION) & MF_SEPARATOR)
                   ? layout.separator_height
                   : layout.row_height;
    };
    int y = layout.frame;
    for (int k = 0; k < index; ++k)
        y += height(k);
    return RECT{layout.frame, y, layout.frame + 60, y + height(index)};
}

inline POINT Point(HMENU menu, int index) {
    RECT r = Rect(menu, index);
    return POINT{r.left + 30, (r.top + r.bottom) / 2};
}

// The open menus' windows, frontmost first.
inline std::vector<HWND> Windows() {
    std::vector<HWND> out;
    for (HWND h : layer::top_level_windows()) {
        char name[16] = "";
        GetClassNameA(h, name, sizeof name);
        if (std::string(name) == "#32768") out.push_back(h);
    }
    return out;
}

} // namespace menu_rows
