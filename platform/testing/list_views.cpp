// Reading list views through their own messages, as a program would.
#include "list_views.h"

#include <algorithm>

namespace dawnrig::test {

// Builds each row by sending the list one message per cell for the text and one per row for its
// state. Cells come in column index order, not in an order the user has dragged the columns into.
std::vector<ListRow> list_rows(HWND list) {
    std::vector<ListRow> rows;
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    // A list without a header counts as one column, so each row still yields its item text.
    int columns =
        header != nullptr ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
    bool boxes = (SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES) != 0;
    int n = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        ListRow row;
        for (int c = 0; c < std::max(columns, 1); ++c) {
            LVCOLUMNA col{};
            col.mask = LVCF_SUBITEM;
            int sub = c;
            // A column may show a subitem other than its own index, so the list is asked which; if
            // the query fails, the index itself is used. Column 0 is read as the item's own text.
            if (c > 0 && SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(c),
                                      reinterpret_cast<LPARAM>(&col)))
                sub = col.iSubItem;
            char text[512] = "";
            LVITEMA item{};
            item.iSubItem = sub;
            item.pszText = text;
            // Longer text is cut to 511 characters and the closing null.
            item.cchTextMax = sizeof text;
            SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(&item));
            row.cells.emplace_back(text);
        }
        UINT state =
            static_cast<UINT>(SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i),
                                           LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK));
        row.selected = (state & LVIS_SELECTED) != 0;
        row.focused = (state & LVIS_FOCUSED) != 0;
        // The state image index sits in bits 12 to 15, where check boxes use 1 for clear and 2 for
        // checked: 0x2000 gives 2, so `check` becomes 1. With any other image, or without the
        // check box style, `check` keeps its default.
        UINT image = (state & LVIS_STATEIMAGEMASK) >> 12;
        if (boxes && (image == 1 || image == 2)) row.check = image == 2 ? 1 : 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

POINT list_cell_point(HWND list, int row, int column) {
    // Scrolling comes first, because it changes the client coordinates that the rectangle is given
    // in.
    SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    RECT r{};
    // The message reads its input from the rectangle it fills: the subitem index in `top`, the
    // wanted part in `left`. For column 0 LVIR_BOUNDS would cover the whole row, and its middle
    // could lie in another column, hence the label.
    r.top = column;
    r.left = column == 0 ? LVIR_LABEL : LVIR_BOUNDS;
    SendMessageA(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    // The label's text starts at its left; a point there is on it.
    int x = column == 0 ? r.left + 4 : (r.left + r.right) / 2;
    return POINT{x, (r.top + r.bottom) / 2};
}

POINT list_check_box_point(HWND list, int row) {
    SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    RECT r{};
    // As input, `left` names the part wanted; the reply overwrites it with the label's left edge.
    // An edge at 20 gives x = 12, the middle of an image spanning 4 to 20.
    r.left = LVIR_LABEL;
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    // The state image stands just left of the label, 16 pixels wide.
    return POINT{r.left - 8, (r.top + r.bottom) / 2};
}

} // namespace dawnrig::test
