// The test API's view of list views: their rows as a user reads them, and
// the points to click to reach a row's cell or check box.
#pragma once

#include "win32.h"

#include <string>
#include <vector>

namespace dawnrig::test {

struct ListRow {
    std::vector<std::string> cells; // one per column, in column order
    bool selected = false;
    bool focused = false;
    int check = -1; // -1 without a box, 0 empty, 1 ticked
};
// Every row of `list`, in order.
std::vector<ListRow> list_rows(HWND list);

// Where a row's cell, or its check box, is in `list`'s client
// coordinates; the row is scrolled into view first.
POINT list_cell_point(HWND list, int row, int column);
POINT list_check_box_point(HWND list, int row);

} // namespace dawnrig::test
