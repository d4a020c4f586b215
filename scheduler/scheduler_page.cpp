// The scheduler's page of the settings sheet: every event of the event
// file as a row with a check box, and the commands Add, Edit, Copy, Delete
// and Launch. The rows' records are kept packed in a store of the page's
// own, their texts asked for when shown; the file is rewritten from the
// rows, in their order, only on OK.
#include "scheduler/scheduler_page.h"

#include "frame/program.h"
#include "frame/settings.h"
#include "resources/resource.h"
#include "scheduler/descriptions.h"
#include "scheduler/engine.h"
#include "scheduler/event_editor.h"
#include "settings/settings_sheet.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Caption is a string resource ID and Width a width in pixels; OnInitDialog turns each entry into
// one list column.
struct Column {
    int Caption;
    int Width;
};

// The position in this table is the column's subitem index. SetRowTexts writes frequency, schedule
// and hot key to subitems 1, 2 and 3 by number, so reordering entries here means changing it too.
const Column Columns[] = {
    {IDS_COLUMN_EVENTS, 185},
    {IDS_COLUMN_FREQUENCY, 70},
    {IDS_COLUMN_SCHEDULER, 150},
    {IDS_COLUMN_HOT_KEY, 101},
};

struct ButtonGlyph {
    int Button;
    int Bitmap;
};

const ButtonGlyph Glyphs[] = {
    {IDC_EVENT_ADD, IDB_EVENT_ADD},       {IDC_EVENT_EDIT, IDB_EVENT_EDIT},
    {IDC_EVENT_COPY, IDB_EVENT_COPY},     {IDC_EVENT_DELETE, IDB_EVENT_DELETE},
    {IDC_EVENT_LAUNCH, IDB_EVENT_LAUNCH},
};

// The buttons that act on an existing row. Add is left out, so it stays enabled when the list is
// empty.
const int RowButtons[] = {IDC_EVENT_DELETE, IDC_EVENT_EDIT, IDC_EVENT_COPY, IDC_EVENT_LAUNCH};

HWND ListOf(HWND page) {
    return GetDlgItem(page, IDC_EVENT_LIST);
}

int RowCount(HWND list) {
    return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}

// The search starts before the first row (-1) and returns the first row that has every flag in
// `flags`, or -1 when there is none.
int NextRow(HWND list, UINT flags) {
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), flags));
}

// A record packed: its first 16 bytes as they are (the check box's state
// goes back into Enabled there, in place), then the rest as pairs of a run
// of zero bytes and a run of bytes copied, each run at most 255 long. The
// text fields are mostly zero padding, so a row costs tens of bytes, not
// the record's 664, and unpacks to the same bytes.
constexpr size_t PackedHead = 16;

// The zero bytes at the start of `n`, eight at a time where they can be.
size_t ZeroRun(const unsigned char* p, size_t n) {
    size_t k = 0;
    for (uint64_t word; k + sizeof word <= n; k += sizeof word) {
        std::memcpy(&word, p + k, sizeof word);
        if (word != 0) break;
    }
    while (k < n && p[k] == 0) ++k;
    return k;
}

// The bytes to copy at the start of `rest`, at most 255: up to a zero, or
// on past a lone zero between copied bytes, which is cheaper copied than
// a pair.
size_t CopiedRun(const unsigned char* p, size_t rest) {
    size_t limit = rest < 255 ? rest : 255;
    size_t copied = 0;
    while (copied < limit) {
        const void* zero = std::memchr(p + copied, 0, limit - copied);
        if (zero == nullptr) return limit;
        size_t k = static_cast<size_t>(static_cast<const unsigned char*>(zero) - p);
        if (k == 0 || k + 1 >= rest || p[k + 1] == 0) return k;
        copied = k + 1;
    }
    return copied;
}

void PackRecord(const EventRecord* record, std::string* store) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(record);
    store->append(reinterpret_cast<const char*>(bytes), PackedHead);
    size_t at = PackedHead;
    while (at < sizeof *record) {
        size_t rest = sizeof *record - at;
        size_t zeros = ZeroRun(bytes + at, rest < 255 ? rest : 255);
        size_t copied = CopiedRun(bytes + at + zeros, rest - zeros);
        char pair[2] = {static_cast<char>(zeros), static_cast<char>(copied)};
        store->append(pair, 2);
        store->append(reinterpret_cast<const char*>(bytes + at + zeros), copied);
        at += zeros + copied;
    }
}

void UnpackRecord(const unsigned char* packed, EventRecord* record) {
    auto* bytes = reinterpret_cast<unsigned char*>(record);
    std::memcpy(bytes, packed, PackedHead);
    packed += PackedHead;
    size_t at = PackedHead;
    while (at < sizeof *record) {
        size_t zeros = packed[0];
        size_t copied = packed[1];
        std::memset(bytes + at, 0, zeros);
        std::memcpy(bytes + at + zeros, packed + 2, copied);
        packed += 2 + copied;
        at += zeros + copied;
    }
}

// The page's store of packed records; a row's data is its record's offset
// there. A replaced or deleted row's bytes stay until the page closes.
std::string* StoreOf(HWND page) {
    return reinterpret_cast<std::string*>(GetWindowLongPtrA(page, DWLP_USER));
}

LPARAM StoreRecord(HWND page, const EventRecord* record) {
    std::string* store = StoreOf(page);
    auto at = static_cast<LPARAM>(store->size());
    PackRecord(record, store);
    return at;
}

const unsigned char* PackedOf(HWND page, LPARAM data) {
    return reinterpret_cast<const unsigned char*>(StoreOf(page)->data()) + data;
}

bool DataOfRow(HWND list, int row, LPARAM* data) {
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return false;
    *data = item.lParam;
    return true;
}

bool RecordOfRow(HWND list, int row, EventRecord* record) {
    LPARAM data;
    if (!DataOfRow(list, row, &data)) return false;
    UnpackRecord(PackedOf(GetParent(list), data), record);
    return true;
}

// While the page is open the check box, not the record, says whether the
// event is on.
int CheckOfRow(HWND list, int row) {
    UINT state = static_cast<UINT>(SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
    return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2u) ? 1 : 0;
}

// The engine runs an event of any nonzero Enabled, which a damaged file may
// hold: the check box shows it as on.
int IsRecordEnabled(const EventRecord* record) {
    return record->Enabled != 0 ? 1 : 0;
}

// A row's texts are asked for (LVN_GETDISPINFO) when shown, made from its
// record, not held beside it.
void RowText(const EventRecord* record, int column, char* text, int size) {
    char made[sizeof record->Description] = "";
    switch (column) {
    case 0:
        // A damaged file's description may fill its field with no
        // terminator; it is read within the field, as the engine reads a
        // command.
        lstrcpynA(made, record->Description, sizeof made);
        break;
    case 1:
        // A damaged record's frequency names nothing.
        if (record->Frequency >= OneTime && record->Frequency <= Periodically)
            LoadStringA(ProgramInstance, FrequencyNames[record->Frequency], made, 255);
        break;
    case 2: FormatScheduleText(record, made); break;
    case 3: FormatHotKeyText(record, made); break;
    }
    lstrcpynA(text, made, size);
}

void SetRowCheck(HWND list, const EventRecord* record, int row) {
    LVITEMA check = {};
    check.stateMask = LVIS_STATEIMAGEMASK;
    check.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(IsRecordEnabled(record) + 1));
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&check));
}

// Inserts the row or replaces the one there.
void PutEventRow(HWND list, UINT message, const EventRecord* record, int row) {
    HWND page = GetParent(list);
    if (StoreOf(page) == nullptr) return;
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row;
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.lParam = StoreRecord(page, record);
    if (message == LVM_SETITEMA) {
        // A replaced row is drawn again for its new data; its columns ask
        // already.
        SendMessageA(list, message, 0, reinterpret_cast<LPARAM>(&item));
        SetRowCheck(list, record, row);
        return;
    }
    // A new row takes its check box with it, which tells no change.
    item.mask |= LVIF_STATE;
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(IsRecordEnabled(record) + 1));
    row = static_cast<int>(SendMessageA(list, message, 0, reinterpret_cast<LPARAM>(&item)));
    item.mask = LVIF_TEXT;
    item.iItem = row;
    for (item.iSubItem = 1; item.iSubItem < static_cast<int>(sizeof Columns / sizeof Columns[0]); ++item.iSubItem)
        SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void InsertEventRow(HWND list, const EventRecord* record, int row) {
    PutEventRow(list, LVM_INSERTITEMA, record, row);
}

// The platform leaves the focus on a window it disables, so the page,
// which disables its buttons, hands it on to its next tab stop; only once
// all of them are disabled, or it could land on the next to go.
void EnableRowButtons(HWND page, bool enable) {
    for (int id : RowButtons)
        EnableWindow(GetDlgItem(page, id), enable);
    HWND focus = GetFocus();
    if (focus != nullptr && GetParent(focus) == page && !IsWindowEnabled(focus))
        SendMessageA(page, WM_NEXTDLGCTL, 0, FALSE);
}

// The row the page selected, or -1 for an empty list.
int SelectEventRow(HWND page, int row) {
    HWND list = ListOf(page);
    int count = RowCount(list);
    EnableRowButtons(page, count > 0);
    if (count == 0) return -1;
    if (row >= count || row == -1) row = count - 1;
    LVITEMA item = {};
    item.mask = LVIF_STATE;
    item.iItem = row;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return row;
}

// After a command the row it selected is shown; a change of a row that
// the user scrolled away from does not scroll back to it.
void ShowEventRow(HWND page, int row) {
    row = SelectEventRow(page, row);
    if (row >= 0) SendMessageA(ListOf(page), LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// The bytes that no field covers are zero.
EventRecord* MakeDefaultEvent() {
    auto* record = new (std::nothrow) EventRecord{};
    if (record == nullptr) return nullptr;
    SYSTEMTIME now;
    GetLocalTime(&now);
    record->EditorCommand = -1;
    record->Frequency = OneTime;
    record->Enabled = 1;
    record->HotKey = 0;
    // Every clock time starts at the present moment, so whichever frequency is chosen in the
    // editor begins with a valid date and time.
    record->OnceDate = record->OnceTime = record->DailyTime = record->WeeklyTime = record->MonthlyTime = now;
    record->HourlyMinute = now.wMinute;
    record->WeekDay = now.wDayOfWeek;
    record->MonthDay = now.wDay;
    // Period is a length of time, not a clock time, so it starts at 0 hours 15 minutes instead of
    // now.
    record->Period = SYSTEMTIME{};
    record->Period.wMinute = 15;
    return record;
}

// A copy of the selected row's record with its check box's state; null
// without a selection.
EventRecord* CopyOfSelectedRow(HWND list) {
    int row = NextRow(list, LVNI_SELECTED);
    if (row < 0) return nullptr;
    auto* copy = new (std::nothrow) EventRecord;
    if (copy == nullptr) return nullptr;
    if (!RecordOfRow(list, row, copy)) {
        delete copy;
        return nullptr;
    }
    copy->Enabled = CheckOfRow(list, row);
    return copy;
}

void ReplaceSelectedRow(HWND list, const EventRecord* record) {
    int row = NextRow(list, LVNI_SELECTED);
    if (row >= 0) PutEventRow(list, LVM_SETITEMA, record, row);
}

// Add, Edit and Copy: the editor on a record the command owns until it
// returns; on OK a row takes a packed copy.
void RunEditor(HWND page, EventRecord* record, int command) {
    if (record == nullptr) return;
    HWND list = ListOf(page);
    record->EditorCommand = command;
    INT_PTR result = DialogBoxParamA(ProgramInstance, MAKEINTRESOURCEA(IDD_EVENT_EDITOR), page, EventEditorProc,
                                     reinterpret_cast<LPARAM>(record));
    bool edit = command == IDC_EVENT_EDIT;
    if (result == IDOK && edit)
        ReplaceSelectedRow(list, record);
    else if (result == IDOK)
        InsertEventRow(list, record, RowCount(list));
    delete record;
    ShowEventRow(page, edit ? NextRow(list, LVNI_SELECTED | LVNI_FOCUSED) : -1);
}

void DeleteSelectedRow(HWND page) {
    HWND list = ListOf(page);
    int remembered = NextRow(list, LVNI_SELECTED | LVNI_FOCUSED);
    int row = NextRow(list, LVNI_SELECTED);
    if (row >= 0) SendMessageA(list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
    ShowEventRow(page, remembered);
}

// Launches the event as the row now holds it, including edits not yet written to the file.
void LaunchSelectedRow(HWND page) {
    EventRecord* copy = CopyOfSelectedRow(ListOf(page));
    if (copy == nullptr) return;
    LaunchEventCommand(copy);
    delete copy;
}

// The file takes the rows in list order; a row whose check box differs from
// its record takes the check as 1 or 0, kept in the row's record too, and
// the others stay as read, so a damaged file's odd Enabled is kept where
// the user left it alone. The engine reloads whatever happened.
void ApplyEventList(HWND page) {
    HWND list = ListOf(page);
    std::string* store = StoreOf(page);
    // A page that could not hold its rows leaves the file as it is.
    if (store == nullptr) return;
    int count = RowCount(list);
    std::unique_ptr<EventRecord[]> records(new (std::nothrow) EventRecord[static_cast<size_t>(count)]);
    std::vector<EventRecord*> order;
    if (records == nullptr && count > 0) return;
    order.reserve(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row) {
        LPARAM data;
        if (!DataOfRow(list, row, &data)) continue;
        EventRecord* record = &records[order.size()];
        UnpackRecord(PackedOf(page, data), record);
        int check = CheckOfRow(list, row);
        if (check != IsRecordEnabled(record)) {
            record->Enabled = check;
            std::memcpy(&(*store)[static_cast<size_t>(data) + offsetof(EventRecord, Enabled)], &check, sizeof check);
        }
        order.push_back(record);
    }
    ReplaceEventFile(order.data(), static_cast<int>(order.size()));
}

INT_PTR OnInitDialog(HWND page) {
    HWND list = ListOf(page);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    for (int i = 0; i < static_cast<int>(sizeof Columns / sizeof Columns[0]); ++i) {
        char caption[256];
        LoadStringA(ProgramInstance, static_cast<UINT>(Columns[i].Caption), caption, 255);
        LVCOLUMNA column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        column.fmt = LVCFMT_LEFT;
        column.cx = Columns[i].Width;
        column.pszText = caption;
        SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    // Without its store the page shows no rows.
    auto* store = new (std::nothrow) std::string;
    if (store == nullptr) return TRUE;
    SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(store));
    // The list lays itself out and sets its scroll bars once, not for
    // every row.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    EventRecord record;
    for (int index = 0; ReadEventRecord(index, &record); ++index)
        InsertEventRow(list, &record, index);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    SelectEventRow(page, 0);
    return TRUE;
}

// Serves the buttons, the row menu and the double click alike; an ID not listed does nothing.
INT_PTR OnCommand(HWND page, int id) {
    HWND list = ListOf(page);
    switch (id) {
    case IDC_EVENT_ADD: RunEditor(page, MakeDefaultEvent(), id); break;
    case IDC_EVENT_EDIT:
    case IDC_EVENT_COPY: RunEditor(page, CopyOfSelectedRow(list), id); break;
    case IDC_EVENT_DELETE: DeleteSelectedRow(page); break;
    case IDC_EVENT_LAUNCH: LaunchSelectedRow(page); break;
    }
    return PageAnswer(page, 0);
}

// The row under the pointer, or -1.
int RowAtCursor(HWND list) {
    LVHITTESTINFO hit = {};
    GetCursorPos(&hit.pt);
    // The cursor position comes in screen coordinates, while LVM_HITTEST expects those of the
    // list's client area.
    ScreenToClient(list, &hit.pt);
    return static_cast<int>(SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

void ShowRowMenu(HWND page) {
    HMENU menu = LoadMenuA(ProgramInstance, MAKEINTRESOURCEA(IDM_EVENT_LIST));
    if (menu == nullptr) return;
    // The popup belongs to `menu` and is destroyed with it, so it needs no DestroyMenu of its own.
    HMENU popup = GetSubMenu(menu, 0);
    SetMenuDefaultItem(popup, 0, TRUE);
    POINT at;
    GetCursorPos(&at);
    // With the page as owner, the chosen item arrives as a WM_COMMAND and is handled by OnCommand
    // like a button press.
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, page, nullptr);
    DestroyMenu(menu);
}

// The answer to the list's notification.
LRESULT OnListNotify(HWND page, const NMHDR* header) {
    HWND list = ListOf(page);
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
        if (!(info->item.mask & LVIF_TEXT) || info->item.pszText == nullptr || info->item.cchTextMax <= 0 ||
            StoreOf(page) == nullptr)
            break;
        EventRecord record;
        UnpackRecord(PackedOf(page, info->item.lParam), &record);
        RowText(&record, info->item.iSubItem, info->item.pszText, info->item.cchTextMax);
        break;
    }
    // The rows own nothing to free one by one.
    case LVN_DELETEALLITEMS: return TRUE;
    case LVN_ITEMCHANGED: {
        // The focused row is always the selected one, and the buttons
        // follow every change of a row.
        int focused = NextRow(list, LVNI_FOCUSED);
        if (focused >= 0) SelectEventRow(page, focused);
        break;
    }
    case NM_DBLCLK:
        if (RowAtCursor(list) >= 0) OnCommand(page, IDC_EVENT_EDIT);
        break;
    case NM_RCLICK:
        if (RowAtCursor(list) >= 0) ShowRowMenu(page);
        break;
    }
    return 0;
}

INT_PTR OnNotify(HWND page, const NMHDR* header) {
    switch (header->code) {
    case PSN_SETACTIVE: LastPage = 2; break;
    case PSN_APPLY: ApplyEventList(page); break;
    default:
        if (header->idFrom == IDC_EVENT_LIST) return PageAnswer(page, OnListNotify(page, header));
    }
    return PageAnswer(page, 0);
}

// 0 when the button has no glyph; OnDrawItem then draws the caption alone.
int GlyphOf(int button) {
    for (const ButtonGlyph& g : Glyphs)
        if (g.Button == button) return g.Bitmap;
    return 0;
}

// A push frame, the glyph with its black mapped to the face (white when
// disabled, for the embossed look), and the caption right of the glyph.
INT_PTR OnDrawItem(HWND page, const DRAWITEMSTRUCT* draw) {
    HDC dc = draw->hDC;
    bool pushed = (draw->itemState & ODS_SELECTED) != 0;
    bool disabled = (draw->itemState & ODS_DISABLED) != 0;
    RECT item = draw->rcItem;
    RECT content = item;
    if (pushed) OffsetRect(&content, 1, 1);
    // Pushed takes precedence over disabled when both are set.
    UINT frame = DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : disabled ? DFCS_INACTIVE : 0);
    DrawFrameControl(dc, &item, DFC_BUTTON, frame);
    if (draw->itemState & ODS_FOCUS) {
        RECT focus = draw->rcItem;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
    // Stays zero without a glyph, so that the caption's left edge below counts a width of 0.
    BITMAP bm = {};
    if (int glyph = GlyphOf(static_cast<int>(draw->CtlID))) {
        // The mapped bitmap is created anew for each paint because its colour depends on the
        // button's state and the system colours. It must be deleted after drawing, or every
        // repaint would leak one.
        COLORMAP map = {RGB(0, 0, 0), disabled ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE)};
        HBITMAP bitmap = CreateMappedBitmap(ProgramInstance, glyph, 0, &map, 1);
        GetObjectA(bitmap, sizeof bm, &bm);
        int x = content.left + 5;
        int y = (content.bottom - content.top) / 2 - bm.bmHeight / 2;
        DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, x, y, bm.bmWidth, bm.bmHeight,
                   DST_BITMAP | (disabled ? DSS_DISABLED : 0));
        DeleteObject(bitmap);
    }
    char text[256] = "";
    GetWindowTextA(draw->hwndItem, text, 256);
    // With the button's left at 0 and a glyph 16 wide, the glyph covers 5 to 20 and the caption is
    // centred in the space from 21 on.
    content.left = 2 * content.left + bm.bmWidth + 5;
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    // A highlight copy one pixel down and right goes first, then the shared DrawTextA below puts
    // the grey text over it. The transparent background keeps the second text from wiping out the
    // first.
    if (disabled) {
        SetBkMode(dc, TRANSPARENT);
        RECT raised = content;
        OffsetRect(&raised, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, text, -1, &raised, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawTextA(dc, text, -1, &content, format);
    return PageAnswer(page, 0);
}

} // namespace

INT_PTR CALLBACK SchedulerPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog(page);
    case WM_COMMAND: return OnCommand(page, LOWORD(wParam));
    case WM_NOTIFY: return OnNotify(page, reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM: return OnDrawItem(page, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_DESTROY:
        // The list, destroyed after the page, asks for nothing more.
        delete StoreOf(page);
        SetWindowLongPtrA(page, DWLP_USER, 0);
        return PageAnswer(page, 0);
    }
    return FALSE;
}
