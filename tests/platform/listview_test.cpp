// The "SysListView32" class in report view: rows inserted, set and read;
// every state change asked with LVN_ITEMCHANGING and told with
// LVN_ITEMCHANGED and the whole old and new states; clicks, the check
// boxes, the keyboard, hit tests, deletions and where the focus goes,
// the scroll bars, a list in a dialog, ten thousand rows, and the look.
#include "dawnrig_test.h"
#include "template_bytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using dawnrig::test::ListRow;
using Change = std::tuple<int, UINT, UINT>; // row, old state, new state
using Event = std::pair<UINT, int>;         // notification, row

// The state image index sits in bits 12 to 15 of an item's state, so index 1, an empty box, is
// 0x1000 and index 2, a ticked one, is 0x2000. Zero in those bits means no box at all, which is
// why a row of a list with check boxes is never expected with a state of plain 0.
constexpr UINT unchecked = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT checked = INDEXTOSTATEIMAGEMASK(2);
// Used as a state and as a mask. SetState(list, row, both, both) sets the two bits, and
// SetState(list, row, 0, both) clears them; in neither case do the check box bits change, as they
// are outside the mask.
constexpr UINT both = LVIS_SELECTED | LVIS_FOCUSED;

// One WM_NOTIFY, copied into plain values because the structure behind lParam belongs to the
// sender and can be relied on only during the call. Fields that a notification doesn't carry keep
// their defaults.
struct Note {
    UINT code = 0;
    // The row, or -1 where the notification names none. For LVN_KEYDOWN it holds the virtual key
    // instead, so that Events() can compare keys in the same way as rows.
    int item = -1;
    int subitem = 0;
    // The whole new state, as old below is the whole previous one, not just the bits that differ:
    // ticking a selected and focused row gives old 0x1003 and fresh 0x2003.
    UINT fresh = 0;
    UINT old = 0;
    UINT changed = 0;
    LPARAM param = 0;
    UINT keys = 0;
    POINT at{};
};

// What the parent window has been told, and how it is to answer. ParentProc gets no pointer to the
// fixture, so the two share this through one global. SetUp starts it afresh; a test that uses
// several lists must clear the notes or change the answers between them itself.
struct ParentState {
    std::vector<Note> notes;
    std::vector<std::pair<HWND, POINT>> context_menus;
    // The default is INT_MIN and not -1, because -1 is a value notifications do use for "no row"
    // and would then be refused by accident.
    int refuse_row = INT_MIN;  // LVN_ITEMCHANGING of this row is refused
    // Nonzero tells the list that the parent has dealt with the right click, so no WM_CONTEXTMENU
    // follows.
    LRESULT rclick_answer = 0; // to NM_RCLICK
    // TRUE asks the list not to send LVN_DELETEITEM for the single rows; 0 lets one come for each.
    LRESULT delete_all_answer = 0;
    // Answers LVN_GETDISPINFOA when set.
    std::function<void(NMLVDISPINFOA&)> display;
};
ParentState parent_state;

// The window procedure of the lists' parent. It turns each WM_NOTIFY into a Note, stores it, and
// then answers from parent_state. The answer matters as much as the record, since a nonzero one
// refuses a change, a context menu or the per-row deletion notices.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CONTEXTMENU) {
        // wParam is the window clicked and lParam the point in screen coordinates. GET_X_LPARAM
        // and GET_Y_LPARAM keep the sign, which LOWORD and HIWORD would lose for points left of or
        // above the origin.
        parent_state.context_menus.emplace_back(reinterpret_cast<HWND>(wp),
                                                POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        return 0;
    }
    if (msg != WM_NOTIFY) return DefWindowProcA(hwnd, msg, wp, lp);
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    Note n;
    n.code = hdr->code;
    // The code decides which structure lParam points to, so it must be looked at before any field
    // past the NMHDR is read.
    switch (hdr->code) {
    case NM_CLICK:
    case NM_DBLCLK:
    case NM_RCLICK:
    case LVN_ITEMACTIVATE: {
        auto* a = reinterpret_cast<NMITEMACTIVATE*>(lp);
        n.item = a->iItem;
        n.subitem = a->iSubItem;
        n.keys = a->uKeyFlags;
        n.at = a->ptAction;
        n.param = a->lParam;
        break;
    }
    case LVN_KEYDOWN: n.item = reinterpret_cast<NMLVKEYDOWN*>(lp)->wVKey; break;
    // These three carry only the NMHDR, so nothing past it may be read; their notes keep row -1.
    case NM_SETFOCUS:
    case NM_KILLFOCUS:
    case NM_RETURN: break;
    default:
        // Notification codes are negative numbers held in a UINT, so the range runs backwards:
        // LVN_FIRST is 0u - 100 and LVN_LAST 0u - 199. LVN_ITEMCHANGED, 0u - 101, is therefore
        // below LVN_FIRST and above LVN_LAST.
        if (hdr->code <= LVN_FIRST && hdr->code >= LVN_LAST) {
            auto* v = reinterpret_cast<NMLISTVIEW*>(lp);
            n.item = v->iItem;
            n.subitem = v->iSubItem;
            n.fresh = v->uNewState;
            n.old = v->uOldState;
            n.changed = v->uChanged;
            n.param = v->lParam;
        } else {
            n.item = -1;
        }
    }
    // This code lies in the list view range too, so the branch above has already read it as an
    // NMLISTVIEW. Its row, subitem and data are in the LVITEM it really carries, and are taken
    // from there to replace those values.
    if (hdr->code == LVN_GETDISPINFOA) {
        auto* d = reinterpret_cast<NMLVDISPINFOA*>(lp);
        n.item = d->item.iItem;
        n.subitem = d->item.iSubItem;
        n.param = d->item.lParam;
        // The callback writes its text into the buffer the list supplies in the item, so it must
        // run before this procedure returns.
        if (parent_state.display) parent_state.display(*d);
    }
    // Stored before the answer is chosen, so a change that is refused still leaves its
    // LVN_ITEMCHANGING in the notes, though no LVN_ITEMCHANGED comes after it.
    parent_state.notes.push_back(n);
    if (hdr->code == LVN_ITEMCHANGING && n.item == parent_state.refuse_row) return TRUE;
    if (hdr->code == NM_RCLICK) return parent_state.rclick_answer;
    if (hdr->code == LVN_DELETEALLITEMS) return parent_state.delete_all_answer;
    return 0;
}

// The changes that really took place, oldest first, as row, old state and new state. Those only
// asked for with LVN_ITEMCHANGING are left out, so a refused change yields an empty list.
std::vector<Change> Changes() {
    std::vector<Change> out;
    for (const Note& n : parent_state.notes)
        if (n.code == LVN_ITEMCHANGED) out.emplace_back(n.item, n.old, n.fresh);
    return out;
}

// The notifications of the given kinds, in order.
std::vector<Event> Events(std::initializer_list<UINT> codes) {
    std::vector<Event> out;
    // The notes are the outer loop, so the result keeps the order of arrival across different
    // codes, whatever order the caller lists the codes in.
    for (const Note& n : parent_state.notes)
        for (UINT c : codes)
            if (n.code == c) out.emplace_back(n.code, n.item);
    return out;
}

// Searches from the newest note back. The pointer goes into parent_state.notes, so it holds only
// until the next notification is stored or the notes are cleared; use it before sending the list
// anything else.
const Note* Last(UINT code) {
    for (auto it = parent_state.notes.rbegin(); it != parent_state.notes.rend(); ++it)
        if (it->code == code) return &*it;
    return nullptr;
}

// The search begins after the start row, so -1 makes it begin with row 0. The result is the lowest
// selected row, or -1 if there is none; in a list that allows several, the others must be asked
// for separately.
int Selected(HWND list) {
    return static_cast<int>(
        SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}
// Found like Selected() and -1 without one. The focused row need not be selected: a click below
// the rows drops the selection and leaves the focus where it was.
int Focused(HWND list) {
    return static_cast<int>(
        SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}
// The mask of all ones asks for every bit, the state image included, so the result compares
// directly with values such as unchecked | both.
UINT State(HWND list, int row) {
    return static_cast<UINT>(SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), ~0u));
}
// Only the bits in mask change; the others keep their value. Row -1 applies the change to every
// row of the list, which the tests use to clear the selection at once.
void SetState(HWND list, int row, UINT state, UINT mask) {
    LVITEMA item{};
    item.state = state;
    item.stateMask = mask;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}
// LVM_GETITEMRECT takes its LVIR_ code in the rectangle's left field and then overwrites the
// rectangle with the answer in client coordinates, so left must be set before the call.
RECT ItemRect(HWND list, int row, int code) {
    RECT r{};
    r.left = code;
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return r;
}
// The index of the first row shown under the header. It equals the vertical scroll position, as
// the list scrolls by whole rows.
int Top(HWND list) {
    return static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
}
std::vector<std::string> FirstCells(HWND list) {
    std::vector<std::string> out;
    for (const ListRow& r : dawnrig::test::list_rows(list))
        out.push_back(r.cells.at(0));
    return out;
}

// Gives each test a visible parent that records notifications, and helpers that build lists inside
// it. The usual path is MakeWithRows(), which calls Make() and Add() and then empties the notes,
// so that a test sees only what its own actions cause.
class ListViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        // Double clicks and typed searches depend on the time between inputs. On the virtual clock
        // the tests set that time with advance() rather than depending on how fast they run.
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        // A class name can be registered only once per process, so a second RegisterClassA would
        // fail. The static runs the registration for the first test alone and keeps its result for
        // the assertion in the later ones.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ParentProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
            wc.lpszClassName = "ListParent";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        parent = CreateWindowExA(0, "ListParent", "parent", WS_POPUP | WS_VISIBLE, 50, 50, 420, 300,
                                 nullptr, nullptr, nullptr, nullptr);
        LOGFONTA lf{};
        // A negative height asks for the character height without internal leading, here 11
        // pixels. The row heights of 14 and 17 that the tests expect, and so the seven rows on a
        // page, follow from this font.
        lf.lfHeight = -11;
        lstrcpyA(lf.lfFaceName, "MS Sans Serif");
        font = CreateFontIndirectA(&lf);
        // Done last, so that nothing sent while the parent window was being created is left among
        // the notes.
        parent_state = ParentState{};
    }
    void TearDown() override {
        // Before the font is deleted, because the lists were given its handle with WM_SETFONT and
        // don't own it.
        dawnrig::test::reset();
        DeleteObject(font);
    }

    // The scheduler's kind of list: one row selected at a time, shown
    // without the focus too, the whole row selecting, with check boxes.
    HWND Make(DWORD style = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
              DWORD ex = LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES, int width = 300,
              int height = 150) {
        HWND list = CreateWindowExA(
            WS_EX_CLIENTEDGE, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, 10,
            width, height, parent, reinterpret_cast<HMENU>(1016), nullptr, nullptr);
        // Set before any row is added, since the font decides the height of the rows and of the
        // header.
        SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The mask and the value are the same, so the styles in ex are turned on. With ex of 0 the
        // mask is 0 too, which stands for all styles, and the list ends up with none.
        SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
        // The widths add up to 240, less than the client area of the default 300 wide list. So no
        // horizontal bar appears, and there is a strip right of the last column which the hit
        // tests use.
        struct {
            const char* title;
            int format, width;
        } columns[] = {
            {"Event", LVCFMT_LEFT, 110}, {"Time", LVCFMT_LEFT, 80}, {"Runs", LVCFMT_RIGHT, 50}};
        int index = 0;
        for (auto& c : columns) {
            LVCOLUMNA col{};
            col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
            col.fmt = c.format;
            col.cx = c.width;
            col.pszText = const_cast<LPSTR>(c.title);
            // Column and subitem numbers start out equal. They part when a column is deleted, as
            // the remaining ones keep the subitem they were given.
            col.iSubItem = index;
            SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index++),
                         reinterpret_cast<LPARAM>(&col));
        }
        dawnrig::test::pump();
        return list;
    }

    // Inserts the label with its data first and then sets the two subitems, as a row can be
    // inserted only by its label. Returns the index the row really got.
    int Add(HWND list, const std::string& name, const char* time = "9:00", const char* runs = "1",
            LPARAM param = 0, int at = INT_MAX) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        // An index past the end appends, so the default of INT_MAX adds a row at the bottom
        // without asking for the count.
        item.iItem = at;
        item.pszText = const_cast<LPSTR>(name.c_str());
        item.lParam = param;
        int row = static_cast<int>(
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        const char* texts[] = {time, runs};
        for (int sub = 1; sub <= 2; ++sub) {
            LVITEMA s{};
            s.mask = LVIF_TEXT;
            // The returned index and not the requested one: a position past the end is brought
            // back, and a sorted list picks the place itself. With at, the texts could land in
            // another row.
            s.iItem = row;
            s.iSubItem = sub;
            s.pszText = const_cast<LPSTR>(texts[sub - 1]);
            SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&s));
        }
        return row;
    }

    // Row i gets the label "Row i" and the data 100 + i, so a row can still be recognised after
    // sorting or deleting has changed its index. The notes are emptied at the end; the answers in
    // parent_state stay as they are.
    HWND MakeWithRows(int rows, DWORD style = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                      DWORD ex = LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES) {
        HWND list = Make(style, ex);
        for (int i = 0; i < rows; ++i)
            Add(list, "Row " + std::to_string(i), "9:00", "1", 100 + i);
        dawnrig::test::pump();
        parent_state.notes.clear();
        return list;
    }

    void Click(HWND list, POINT p, int button = VK_LBUTTON) {
        dawnrig::test::advance(1000); // never a double click with the click before
        dawnrig::test::click(list, p.x, p.y, button);
    }

    HWND parent = nullptr;
    HFONT font = nullptr;
};

TEST_F(ListViewTest, InsertedRowsKeepTheirPlacesTextsAndData) {
    HWND list = Make();
    // The cases build on each other in one list. Alpha goes to 0; Beta asks for 7 and gets 1, the
    // end; Gamma at 0 pushes both down; Delta at 2 lands between Alpha and Beta.
    struct Case {
        const char* name;
        int at, index;
    } cases[] = {{"Alpha", 0, 0}, {"Beta", 7, 1}, {"Gamma", 0, 0}, {"Delta", 2, 2}};
    LPARAM param = 1;
    for (const Case& c : cases)
        EXPECT_EQ(Add(list, c.name, "8:00", "2", param++, c.at), c.index) << c.name;
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_EQ(FirstCells(list), (std::vector<std::string>{"Gamma", "Alpha", "Delta", "Beta"}));
    // The notification names the index the row got, so Beta is reported at 1 although 7 was asked
    // for.
    EXPECT_EQ(
        Events({LVN_INSERTITEM}),
        (std::vector<Event>{
            {LVN_INSERTITEM, 0}, {LVN_INSERTITEM, 1}, {LVN_INSERTITEM, 0}, {LVN_INSERTITEM, 2}}));
    EXPECT_TRUE(Changes().empty()) << "setting subitems tells nothing";

    std::vector<LPARAM> params;
    for (int row = 0; row < 4; ++row) {
        LVITEMA item{};
        item.mask = LVIF_PARAM | LVIF_STATE;
        item.iItem = row;
        // The state is returned only for the bits set here; with a mask of 0 it would come back as
        // 0 even with LVIF_STATE.
        item.stateMask = ~0u;
        ASSERT_TRUE(SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        params.push_back(item.lParam);
        EXPECT_EQ(item.state, unchecked) << "rows of a list with check boxes start unticked";
    }
    // The data were handed out as 1 to 4 in the order of insertion, so Gamma, Alpha, Delta and
    // Beta carry 3, 1, 4 and 2: each row's data moved along with it.
    EXPECT_EQ(params, (std::vector<LPARAM>{3, 1, 4, 2}));

    ListView_SetItemText(list, 1, 1, const_cast<LPSTR>("Mondays"));
    EXPECT_EQ(dawnrig::test::list_rows(list)[1].cells,
              (std::vector<std::string>{"Alpha", "Mondays", "2"}));
    // Room for two characters and the terminator. "Mondays" is cut to "Mo", and the returned
    // length of 2 counts what was copied, not what the cell holds.
    char small[3];
    LVITEMA text{};
    text.iSubItem = 1;
    text.pszText = small;
    text.cchTextMax = sizeof small;
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&text)), 2);
    EXPECT_STREQ(small, "Mo");

    LVITEMA bad{};
    bad.mask = LVIF_TEXT;
    bad.iSubItem = 1;
    bad.pszText = const_cast<LPSTR>("x");
    EXPECT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&bad)), -1)
        << "a row is inserted by its label";
    // The list has four rows, so index 9 doesn't exist. Setting and getting both fail there, while
    // inserting at such an index would append.
    bad.iItem = 9;
    EXPECT_FALSE(SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&bad)));
    EXPECT_FALSE(SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&bad)));
}

// A new label passes through the same question and report as a state change, but with LVIF_TEXT in
// the changed field. A refusal makes LVM_SETITEMA return FALSE and leaves the old text in place.
TEST_F(ListViewTest, ChangingALabelIsToldWithWhatChanged) {
    HWND list = MakeWithRows(2);
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = 1;
    item.pszText = const_cast<LPSTR>("Renamed");
    EXPECT_TRUE(SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    const Note* n = Last(LVN_ITEMCHANGED);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->item, 1);
    EXPECT_EQ(n->changed, static_cast<UINT>(LVIF_TEXT));
    EXPECT_EQ(n->param, 101);
    // Set after the first rename has gone through, so that only row 0 is refused. Row 1 keeps its
    // new name, which shows that the refusal touches a single row.
    parent_state.refuse_row = 0;
    item.iItem = 0;
    EXPECT_FALSE(SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(FirstCells(list), (std::vector<std::string>{"Row 0", "Renamed"}));
}

TEST_F(ListViewTest, EveryStateChangeIsAskedThenToldWithTheOldAndNewStates) {
    // In each case before sets the scene unobserved, act is the change under test, and told is the
    // exact list of changes expected, in order. The states are whole ones, so the check box bits
    // appear in changes that only concern the selection.
    struct Case {
        const char* what;
        std::function<void(HWND)> before;
        std::function<void(HWND)> act;
        std::vector<Change> told;
        int refuse = INT_MIN;
    } cases[] = {
        {"selecting and focusing a row",
         [](HWND) {},
         [](HWND l) { SetState(l, 1, both, both); },
         {{1, unchecked, unchecked | both}}},
        {"moving the selection: the old row loses the focus, then the selection",
         [](HWND l) { SetState(l, 0, both, both); },
         [](HWND l) { SetState(l, 2, both, both); },
         {{0, unchecked | both, unchecked | LVIS_SELECTED},
          {0, unchecked | LVIS_SELECTED, unchecked},
          {2, unchecked, unchecked | both}}},
        {"ticking a row",
         [](HWND) {},
         [](HWND l) { ListView_SetCheckState(l, 1, TRUE); },
         {{1, unchecked, checked}}},
        {"ticking the selected row keeps its selection",
         [](HWND l) { SetState(l, 1, both, both); },
         [](HWND l) { ListView_SetCheckState(l, 1, TRUE); },
         {{1, unchecked | both, checked | both}}},
        {"deselecting every row at once",
         [](HWND l) { SetState(l, 2, both, both); },
         [](HWND l) { SetState(l, -1, 0, LVIS_SELECTED); },
         {{2, unchecked | both, unchecked | LVIS_FOCUSED}}},
        {"asking for the state a row has",
         [](HWND l) { SetState(l, 0, both, both); },
         [](HWND l) { SetState(l, 0, both, both); },
         {}},
        {"a change the parent refuses",
         [](HWND) {},
         [](HWND l) { SetState(l, 1, both, both); },
         {},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND list = MakeWithRows(3);
        c.before(list);
        // Emptied after the scene is set, and the refusal is switched on after it too; otherwise
        // the preparation would be counted, or refused itself.
        parent_state.notes.clear();
        parent_state.refuse_row = c.refuse;
        c.act(list);
        EXPECT_EQ(Changes(), c.told);
        // Each change was asked first, with the same states.
        std::vector<Change> asked;
        for (const Note& n : parent_state.notes)
            if (n.code == LVN_ITEMCHANGING) asked.emplace_back(n.item, n.old, n.fresh);
        // Looks each reported change up among the questions. Questions without a report are
        // allowed, as the refused case needs: it is asked and then comes to nothing.
        for (const Change& told : c.told)
            EXPECT_NE(std::find(asked.begin(), asked.end(), told), asked.end());
        // The changed field must name the state and not the text, and the data must be that of the
        // row reported: 100 plus the index, as MakeWithRows() gave it.
        for (const Note& n : parent_state.notes)
            if (n.code == LVN_ITEMCHANGED) {
                EXPECT_EQ(n.changed, static_cast<UINT>(LVIF_STATE));
                EXPECT_EQ(n.param, 100 + n.item);
            }
        if (c.refuse != INT_MIN) {
            EXPECT_EQ(State(list, c.refuse), unchecked);
        }
        DestroyWindow(list);
    }
}

// LVM_GETNEXTITEM leaves out the row it starts from, so from row 1 the next selected one is 3 and
// from row 3 there is none. LVNI_ABOVE turns the search towards row 0, where it ends with -1.
TEST_F(ListViewTest, RowsAreFoundByTheirStates) {
    // Without LVS_SINGLESEL, so that selecting row 3 leaves row 1 selected as well and there are
    // two rows to step between.
    HWND list = MakeWithRows(5, LVS_REPORT | LVS_SHOWSELALWAYS);
    SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
    SetState(list, 3, both, both);
    struct Case {
        int start;
        UINT flags;
        int found;
    } cases[] = {
        {-1, LVNI_SELECTED, 1},
        {1, LVNI_SELECTED, 3},
        {3, LVNI_SELECTED, -1},
        {-1, LVNI_FOCUSED, 3},
        {-1, LVNI_ALL, 0},
        {2, LVNI_ALL, 3},
        {4, LVNI_ALL, -1},
        {2, LVNI_BELOW, 3},
        {2, LVNI_ABOVE, 1},
        {0, LVNI_ABOVE, -1},
        {4, LVNI_ABOVE | LVNI_SELECTED, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListView_GetNextItem(list, c.start, c.flags), c.found)
            << c.start << " " << c.flags;
    EXPECT_EQ(ListView_GetSelectedCount(list), 2u) << "without LVS_SINGLESEL";
    LVFINDINFOA find{};
    find.flags = LVFI_PARAM;
    find.lParam = 102;
    EXPECT_EQ(ListView_FindItem(list, -1, &find), 2);
    // The partial search matches the beginning of a label and ignores case, so "row 4" finds "Row
    // 4". Like the search by data, it starts at -1 to take in row 0.
    find.flags = LVFI_STRING | LVFI_PARTIAL;
    find.psz = "row 4";
    EXPECT_EQ(ListView_FindItem(list, -1, &find), 4);
}

// The rows holding the focus and the selection, as their own states tell.
struct Holders {
    int focused = -1;
    std::vector<int> selected;
    // Compares the focus and then the selected rows in order. Both functions that fill a Holders
    // go from the lowest row to the highest, so equal sets give equal vectors.
    bool operator==(const Holders&) const = default;
};
// Reads the state of each row in turn. It is slow but independent of anything the list remembers
// about its focus and selection, which makes it the measure for HoldersFound().
Holders HoldersByState(HWND list) {
    Holders h;
    for (int i = 0; i < ListView_GetItemCount(list); ++i) {
        if (State(list, i) & LVIS_FOCUSED) h.focused = i;
        if (State(list, i) & LVIS_SELECTED) h.selected.push_back(i);
    }
    return h;
}
// The same, as the list answers when asked for them.
Holders HoldersFound(HWND list) {
    Holders h;
    h.focused = Focused(list);
    // Each answer is the start of the next search. As the start row is left out, the loop moves on
    // every time and ends when the list answers -1.
    for (int i = Selected(list); i >= 0; i = ListView_GetNextItem(list, i, LVNI_SELECTED))
        h.selected.push_back(i);
    return h;
}
// Lets GoogleTest print both sides in words when two Holders differ; without it a failure would
// show only raw bytes.
std::ostream& operator<<(std::ostream& out, const Holders& h) {
    out << "focus " << h.focused << ", selected";
    for (int i : h.selected)
        out << " " << i;
    return out;
}

// The list answers for the focus and the selection without walking its
// rows: what it answers must follow every change of the rows.
TEST_F(ListViewTest, TheFocusAndSelectionFoundFollowEveryChangeOfTheRows) {
    // All cases start from six rows with 1 and 3 selected and the focus on 3. Inserting at 0 moves
    // everything down by one, to focus 4 and selection 2 and 4; inserting at 5 is below and
    // changes nothing.
    struct Case {
        const char* change;
        std::function<void(HWND)> make;
        Holders after;
    } cases[] = {
        {"insert above the focus", [&](HWND l) { Add(l, "new", "9:00", "1", 0, 0); }, {4, {2, 4}}},
        {"insert below the focus", [&](HWND l) { Add(l, "new", "9:00", "1", 0, 5); }, {3, {1, 3}}},
        {"delete above the focus", [](HWND l) { ListView_DeleteItem(l, 0); }, {2, {0, 2}}},
        {"delete a selected row above", [](HWND l) { ListView_DeleteItem(l, 1); }, {2, {2}}},
        {"delete the focused row", [](HWND l) { ListView_DeleteItem(l, 3); }, {3, {1}}},
        {"delete the last, focused row",
         [](HWND l) {
             // Only the focus moves to row 5, as the mask leaves the selection out. When that last
             // row goes, the focus falls back to 4, the new last row, and the selection stays at 1
             // and 3.
             SetState(l, 5, LVIS_FOCUSED, LVIS_FOCUSED);
             ListView_DeleteItem(l, 5);
         },
         {4, {1, 3}}},
        {"sort in reverse",
         [](HWND l) {
             // The comparison gets the rows' data, 100 to 105, and puts the larger first, so row i
             // ends up at 5 - i. The focus on 3 is then found at 2, and the selected rows 1 and 3
             // at 4 and 2.
             ListView_SortItems(
                 l, [](LPARAM a, LPARAM b, LPARAM) -> int { return static_cast<int>(b - a); }, 0);
         },
         {2, {2, 4}}},
        {"select every row", [](HWND l) { SetState(l, -1, LVIS_SELECTED, LVIS_SELECTED); },
         {3, {0, 1, 2, 3, 4, 5}}},
        {"deselect and unfocus every row", [](HWND l) { SetState(l, -1, 0, both); }, {-1, {}}},
        {"delete all, then fill again",
         [&](HWND l) {
             // Nothing remembered may survive here. If the old focus of 3 or the old count of two
             // were kept, the new rows would seem to hold a focus or selection that their states
             // don't show.
             ListView_DeleteAllItems(l);
             for (int i = 0; i < 3; ++i)
                 Add(l, "again " + std::to_string(i));
         },
         {-1, {}}},
        {"focus moves to another row",
         [](HWND l) { SetState(l, 0, LVIS_FOCUSED, LVIS_FOCUSED); },
         {0, {1, 3}}},
        {"the focused row loses its focus", [](HWND l) { SetState(l, 3, 0, LVIS_FOCUSED); },
         {-1, {1, 3}}},
    };
    for (const Case& c : cases) {
        HWND list = MakeWithRows(6, LVS_REPORT | LVS_SHOWSELALWAYS);
        SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
        SetState(list, 3, both, both);
        c.make(list);
        // Three ways to the same fact: the rows' own states against the expected ones, the list's
        // searches against those states, and the selected count the list gives against the number
        // of rows.
        EXPECT_EQ(HoldersByState(list), c.after) << c.change;
        EXPECT_EQ(HoldersFound(list), HoldersByState(list)) << c.change;
        EXPECT_EQ(ListView_GetSelectedCount(list), c.after.selected.size()) << c.change;
        // Upwards, the focus is found above the row below it, and not from itself.
        if (c.after.focused >= 0 && c.after.focused + 1 < ListView_GetItemCount(list)) {
            EXPECT_EQ(ListView_GetNextItem(list, c.after.focused + 1, LVNI_FOCUSED | LVNI_ABOVE),
                      c.after.focused) << c.change;
        }
        // From the focused row downwards nothing is found, as the start is left out and only one
        // row has the focus. Where the focus is -1 the search covers the whole list and must find
        // nothing either.
        EXPECT_EQ(ListView_GetNextItem(list, c.after.focused, LVNI_FOCUSED), -1) << c.change;
        DestroyWindow(list);
    }
}

// The press and the release are sent apart to show what belongs to which: the press sets the
// focus, the selection and the keyboard focus, and NM_CLICK waits for the release.
TEST_F(ListViewTest, AClickSelectsTheRowAtThePressAndTellsTheParentAtTheRelease) {
    HWND list = MakeWithRows(3);
    POINT row1 = dawnrig::test::list_cell_point(list, 1, 0);
    dawnrig::test::mouse_down(list, row1.x, row1.y);
    EXPECT_EQ(Changes(), (std::vector<Change>{{1, unchecked, unchecked | both}}));
    EXPECT_EQ(Last(NM_CLICK), nullptr) << "not before the release";
    EXPECT_EQ(GetFocus(), list);
    EXPECT_NE(Last(NM_SETFOCUS), nullptr);
    dawnrig::test::mouse_up(list, row1.x, row1.y);
    ASSERT_NE(Last(NM_CLICK), nullptr);
    EXPECT_EQ(Last(NM_CLICK)->item, 1);
    EXPECT_EQ(Last(NM_CLICK)->param, 101);

    // Each case starts with row 1 selected and focused, and clicks elsewhere. A click that hits no
    // row reports -1 and takes only the selection away; the subitem is still told from the column
    // under the point.
    struct Case {
        const char* what;
        DWORD ex;
        POINT at;
        std::vector<Change> told;
        int clicked, subitem;
    } cases[] = {
        {"a subitem of another row, with the whole row selecting",
         LVS_EX_FULLROWSELECT,
         dawnrig::test::list_cell_point(list, 2, 1),
         {{1, unchecked | both, unchecked | LVIS_SELECTED},
          {1, unchecked | LVIS_SELECTED, unchecked},
          {2, unchecked, unchecked | both}},
         2,
         1},
        {"below the last row: the selection goes, the focus stays",
         LVS_EX_FULLROWSELECT,
         {60, 120},
         {{1, unchecked | both, unchecked | LVIS_FOCUSED}},
         -1,
         0},
        {"a subitem, where only the label selects",
         0,
         dawnrig::test::list_cell_point(list, 2, 1),
         {{1, unchecked | both, unchecked | LVIS_FOCUSED}},
         -1,
         1},
        {"beside the label's text, where only the label selects",
         0,
         {100, dawnrig::test::list_cell_point(list, 2, 0).y},
         {{1, unchecked | both, unchecked | LVIS_FOCUSED}},
         -1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mask of all ones replaces every extended style at once, so LVS_EX_FULLROWSELECT is
        // also turned off again for the cases that do without it.
        SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, ~0u, c.ex | LVS_EX_CHECKBOXES);
        // Row 1 is cleared along with the others and then set again, so the old states expected in
        // the table don't depend on where the case before left the selection.
        SetState(list, -1, 0, both);
        SetState(list, 1, both, both);
        parent_state.notes.clear();
        Click(list, c.at);
        EXPECT_EQ(Changes(), c.told);
        ASSERT_NE(Last(NM_CLICK), nullptr);
        EXPECT_EQ(Last(NM_CLICK)->item, c.clicked);
        EXPECT_EQ(Last(NM_CLICK)->subitem, c.subitem);
    }
}

TEST_F(ListViewTest, TheCheckBoxFollowsClicksOnItAndSpaceAndLeavesTheSelection) {
    HWND list = MakeWithRows(3);
    SetState(list, 0, both, both);
    SetFocus(list);
    parent_state.notes.clear();
    // The cases run one after another on the same list and each starts from the ticks the last one
    // left: row 2 is ticked and cleared, then row 0, and the refused click leaves row 1 as it was.
    // That is why no box is ticked at the end.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<Change> told;
        int refuse = INT_MIN;
    } cases[] = {
        {"a click on another row's box",
         [&] { Click(list, dawnrig::test::list_check_box_point(list, 2)); },
         {{2, unchecked, checked}}},
        {"and another",
         [&] { Click(list, dawnrig::test::list_check_box_point(list, 2)); },
         {{2, checked, unchecked}}},
        {"Space, on the focused row",
         [] { dawnrig::test::press_key(VK_SPACE); },
         {{0, unchecked | both, checked | both}}},
        {"Space again",
         [] { dawnrig::test::press_key(VK_SPACE); },
         {{0, checked | both, unchecked | both}}},
        {"a click the parent refuses",
         [&] { Click(list, dawnrig::test::list_check_box_point(list, 1)); },
         {},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parent_state.notes.clear();
        // INT_MIN in all but the last case, so the refusal applies to that one click alone.
        parent_state.refuse_row = c.refuse;
        c.act();
        EXPECT_EQ(Changes(), c.told);
        // Row 0 was selected and focused before the first case. A click on the box of row 2 must
        // change that box and nothing else.
        EXPECT_EQ(Selected(list), 0);
        EXPECT_EQ(Focused(list), 0);
    }
    // The notes are emptied before each case, so this is the click of the last one, whose tick was
    // refused. NM_CLICK comes all the same.
    ASSERT_NE(Last(NM_CLICK), nullptr);
    EXPECT_EQ(Last(NM_CLICK)->item, 1) << "the click on a box is a click on its row";
    std::vector<int> checks;
    for (const ListRow& r : dawnrig::test::list_rows(list))
        checks.push_back(r.check);
    EXPECT_EQ(checks, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(ListView_GetCheckState(list, 1), 0u);
}

// Without a focus the first arrow key goes to row 0, so three presses of Down reach row 2. Page
// Down first goes to the last row in view, 6, and only then scrolls: the second press reaches 12
// with row 6 on top. Page Up mirrors this, going to the top row first.
TEST_F(ListViewTest, KeysMoveTheFocusAndTheSelectionAndScrollThemIntoView) {
    const int page = 7; // rows that fit under the header
    struct Case {
        std::vector<UINT> keys;
        int focused, top;
    } cases[] = {
        {{VK_DOWN}, 0, 0},
        {{VK_UP}, 0, 0},
        {{VK_DOWN, VK_DOWN, VK_DOWN}, 2, 0},
        {{VK_DOWN, VK_DOWN, VK_UP}, 0, 0},
        {{VK_END}, 29, 30 - page},
        {{VK_END, VK_HOME}, 0, 0},
        {{VK_NEXT}, page - 1, 0},
        {{VK_NEXT, VK_NEXT}, 2 * (page - 1), page - 1},
        {{VK_NEXT, VK_NEXT, VK_PRIOR}, page - 1, page - 1},
        {{VK_NEXT, VK_NEXT, VK_PRIOR, VK_PRIOR}, 0, 0},
        {{VK_END, VK_DOWN, VK_NEXT}, 29, 30 - page},
        {{VK_DOWN, VK_DOWN, VK_NEXT}, page - 1, 0},
        {{VK_END, VK_UP, VK_UP, VK_PRIOR}, 30 - page, 30 - page},
    };
    for (const Case& c : cases) {
        // Labels a failure by the number of keys and the row expected: three keys that end on row
        // 2 give 302.
        SCOPED_TRACE(c.keys.size() * 100 + c.focused);
        HWND list = MakeWithRows(30);
        // Every expected top row is worked out from the page size, so the test stops here if the
        // font or the header makes it another.
        ASSERT_EQ(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0), page);
        SetFocus(list);
        parent_state.notes.clear();
        for (UINT k : c.keys)
            dawnrig::test::press_key(k);
        EXPECT_EQ(Focused(list), c.focused);
        EXPECT_EQ(Selected(list), c.focused);
        // Selected() has found the lowest selected row; this search goes on below it and must find
        // no second one.
        EXPECT_EQ(ListView_GetNextItem(list, c.focused, LVNI_SELECTED), -1) << "one row only";
        EXPECT_EQ(Top(list), c.top);
        std::vector<Event> keys;
        for (UINT k : c.keys)
            keys.emplace_back(LVN_KEYDOWN, static_cast<int>(k));
        // Each key press is told to the parent, also those that move nothing, such as Down on the
        // last row.
        EXPECT_EQ(Events({LVN_KEYDOWN}), keys);
        DestroyWindow(list);
    }
}

// One letter typed repeatedly steps through the rows that begin with it: b goes to bell, Brunch
// and Backup, at 1, 2 and 4, and then back to 1. Different letters typed without a pause make a
// longer beginning, so "br" ends on Brunch.
TEST_F(ListViewTest, TypingGoesToTheNextRowStartingSo) {
    HWND list = Make();
    for (const char* name : {"Alarm", "bell", "Brunch", "Chime", "Backup"})
        Add(list, name);
    SetFocus(list);
    // The steps share one list, and each goes on from the row the last one reached. The 2000
    // milliseconds before a step end the typing so far, so "c" is searched alone and not as
    // "bbbbc". When nothing begins with the text, as with "x", the focus stays.
    struct Step {
        const char* typed;
        DWORD pause;
        int focused;
    } steps[] = {
        {"b", 0, 1},    {"b", 0, 2},     {"b", 0, 4},    {"b", 0, 1},
        {"c", 2000, 3}, {"br", 2000, 2}, {"x", 2000, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        dawnrig::test::advance(s.pause);
        // press_key() takes virtual key codes, and for letters these are the codes of the
        // capitals, hence the conversion.
        for (const char* p = s.typed; *p; ++p)
            dawnrig::test::press_key(static_cast<UINT>(std::toupper(*p)));
        EXPECT_EQ(Focused(list), s.focused);
        EXPECT_EQ(Selected(list), s.focused);
    }
}

// All four labels start with the byte D0, and only the second byte tells rows 0, 2 and 3 from row
// 1. A search made on the first byte alone would therefore move to a wrong row, so the list has to
// wait for the whole letter.
TEST_F(ListViewTest, ALetterOfSeveralBytesTypedAgainStepsThroughTheRowsItStarts) {
    HWND list = Make();
    // Zhuk, zvon, Zhaba, Zhe: Zhe is two bytes, as its WM_CHARs come.
    for (const char* name :
         {"\xd0\x96\xd1\x83\xd0\xba", "\xd0\xb7\xd0\xb2", "\xd0\x96\xd0\xb0", "\xd0\x96"})
        Add(list, name);
    SetFocus(list);
    int before = Focused(list);
    // The same letter typed four times goes to rows 0, 2 and 3 and then around to 0 again, as a
    // single-byte letter does. Before the first one nothing has the focus, so before starts at -1.
    for (int expected : {0, 2, 3, 0}) {
        SendMessageA(list, WM_CHAR, 0xD0, 0);
        EXPECT_EQ(Focused(list), before) << "nothing before the letter's last byte";
        SendMessageA(list, WM_CHAR, 0x96, 0);
        EXPECT_EQ(Focused(list), expected);
        before = expected;
    }
}

// LVM_HITTEST names the part of the row that would react to a click, while LVM_SUBITEMHITTEST
// names the column. They may disagree: over a subitem where only the label selects, the first
// finds no row and the second still gives column 2.
TEST_F(ListViewTest, HitTestsNameThePartOfTheRowUnderThePoint) {
    struct Case {
        const char* what;
        DWORD ex;
        std::function<POINT(HWND)> at;
        UINT flags;
        int item;
        int subitem; // by LVM_SUBITEMHITTEST
    } cases[] = {
        {"the label", LVS_EX_CHECKBOXES,
         [](HWND l) { return dawnrig::test::list_cell_point(l, 1, 0); }, LVHT_ONITEMLABEL, 1, 0},
        {"the check box", LVS_EX_CHECKBOXES,
         [](HWND l) { return dawnrig::test::list_check_box_point(l, 2); }, LVHT_ONITEMSTATEICON, 2,
         0},
        {"below the last row", LVS_EX_CHECKBOXES,
         [](HWND) {
             return POINT{40, 110};
         },
         LVHT_NOWHERE, -1, -1},
        {"below the list", LVS_EX_CHECKBOXES,
         [](HWND) {
             return POINT{40, 400};
         },
         LVHT_BELOW, -1, -1},
        {"right of the list", LVS_EX_CHECKBOXES,
         [](HWND) {
             return POINT{400, 30};
         },
         LVHT_TORIGHT, -1, -1},
        {"left of the list, above it", LVS_EX_CHECKBOXES,
         [](HWND) {
             return POINT{-5, -5};
         },
         LVHT_TOLEFT | LVHT_ABOVE, -1, -1},
        {"a subitem, where only the label selects", LVS_EX_CHECKBOXES,
         [](HWND l) { return dawnrig::test::list_cell_point(l, 1, 2); }, LVHT_NOWHERE, -1, 2},
        {"a subitem, with the whole row selecting", LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
         [](HWND l) { return dawnrig::test::list_cell_point(l, 1, 2); }, LVHT_ONITEMLABEL, 1, 2},
        {"past the label's text", LVS_EX_CHECKBOXES,
         [](HWND l) {
             return POINT{100, dawnrig::test::list_cell_point(l, 0, 0).y};
         },
         LVHT_NOWHERE, -1, 0},
        {"past the last column", LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
         [](HWND l) {
             // The three columns end at 240, so 260 is inside the list but right of them all. Even
             // with the whole row selecting, no row is hit there.
             return POINT{260, dawnrig::test::list_cell_point(l, 0, 0).y};
         },
         LVHT_NOWHERE, -1, -1},
        {"left of the label, without boxes", 0,
         [](HWND l) {
             return POINT{1, dawnrig::test::list_cell_point(l, 0, 0).y};
         },
         LVHT_NOWHERE, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND list = MakeWithRows(3, LVS_REPORT | LVS_SINGLESEL, c.ex);
        LVHITTESTINFO info{};
        // The point is worked out only now, because the place of a label or a box depends on the
        // list just made with this case's styles.
        info.pt = c.at(list);
        EXPECT_EQ(SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.item);
        EXPECT_EQ(info.flags, c.flags);
        EXPECT_EQ(info.iItem, c.item);
        // A fresh structure, as the first call has written its result into info; only the point is
        // carried over.
        LVHITTESTINFO sub{};
        sub.pt = info.pt;
        SendMessageA(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&sub));
        EXPECT_EQ(sub.iSubItem, c.subitem);
        DestroyWindow(list);
    }
}

// Deleting the focused row passes the focus to the row that moves into its place, or to the new
// last row if there is none, but doesn't select it. So after row 1 goes, "Row 2" has the focus at
// index 1 and nothing is selected.
TEST_F(ListViewTest, DeletingARowTellsItsDataAndLeavesTheFocusInItsPlace) {
    HWND list = MakeWithRows(4);
    SetState(list, 1, both, both);
    parent_state.notes.clear();
    EXPECT_TRUE(ListView_DeleteItem(list, 1));
    const Note* n = Last(LVN_DELETEITEM);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->item, 1);
    EXPECT_EQ(n->param, 101);
    EXPECT_EQ(FirstCells(list), (std::vector<std::string>{"Row 0", "Row 2", "Row 3"}));
    EXPECT_EQ(Selected(list), -1) << "the selection is not handed on";
    EXPECT_EQ(Focused(list), 1) << "the row that took the place";

    SetState(list, 2, both, both);
    EXPECT_TRUE(ListView_DeleteItem(list, 2));
    EXPECT_EQ(Focused(list), 1) << "the new last row";
    EXPECT_FALSE(ListView_DeleteItem(list, 5));

    // The keys go on from the focus.
    SetFocus(list);
    // The focus is on row 1 without a selection. Up takes it to row 0 and selects that row, so the
    // keys start from the focus and not from a selection.
    dawnrig::test::press_key(VK_UP);
    EXPECT_EQ(Selected(list), 0);

    // LVN_DELETEALLITEMS comes first and names no row. Its answer decides whether the data of each
    // row is then told as well; the rows are deleted either way.
    struct Case {
        LRESULT answer;
        std::vector<Event> told;
    } cases[] = {
        {0,
         {{LVN_DELETEALLITEMS, -1}, {LVN_DELETEITEM, 0}, {LVN_DELETEITEM, 1}, {LVN_DELETEITEM, 2}}},
        {TRUE, {{LVN_DELETEALLITEMS, -1}}},
    };
    for (const Case& c : cases) {
        HWND l = MakeWithRows(3);
        parent_state.delete_all_answer = c.answer;
        EXPECT_TRUE(ListView_DeleteAllItems(l));
        EXPECT_EQ(Events({LVN_DELETEALLITEMS, LVN_DELETEITEM}), c.told);
        EXPECT_EQ(ListView_GetItemCount(l), 0);
        DestroyWindow(l);
    }
    parent_state.delete_all_answer = 0;
}

// Scrolled to the end, a deleted row brings the top row down: every row
// shown moves and is drawn where it now is, as a full repaint draws it.
TEST_F(ListViewTest, DeletingAtTheEndRedrawsTheRowsThatMoveDown) {
    for (int rows : {10, 10000}) {
        SCOPED_TRACE(rows);
        HWND list = Make();
        // Drawing is off while the rows are added, so that ten thousand insertions don't each
        // update the window.
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        for (int i = 0; i < rows; ++i)
            Add(list, "Row " + std::to_string(i));
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        SetFocus(list);
        dawnrig::test::press_key(VK_END);
        // With seven rows on a page, ten rows put row 3 on top. After the last is deleted, nine
        // remain and row 2 must come to the top, or an empty line would be left at the bottom.
        ASSERT_EQ(Top(list), rows - 7);
        EXPECT_TRUE(ListView_DeleteItem(list, rows - 1));
        dawnrig::test::pump();
        EXPECT_EQ(Top(list), rows - 8);
        // The picture after the list's own partial redraw, compared below with one after the whole
        // window was invalidated. A row left undrawn at its old place would make the two differ.
        dawnrig::test::WindowPixels shown = dawnrig::test::window_pixels(list);
        InvalidateRect(list, nullptr, TRUE);
        dawnrig::test::pump();
        EXPECT_TRUE(dawnrig::test::window_pixels(list).pixels == shown.pixels);
        DestroyWindow(list);
    }
}

// The list sends LVN_DELETEITEM for each row when it is destroyed too, so a parent that keeps a
// pointer in a row's data can free it in one place.
TEST_F(ListViewTest, DestroyingTheListTellsTheDataOfEveryRow) {
    HWND list = MakeWithRows(3);
    DestroyWindow(list);
    std::vector<LPARAM> freed;
    for (const Note& n : parent_state.notes)
        if (n.code == LVN_DELETEITEM) freed.push_back(n.param);
    EXPECT_EQ(freed, (std::vector<LPARAM>{100, 101, 102}));
}

// A cell of LPSTR_TEXTCALLBACKA holds no text: the parent is asked, with
// the row's data, each time the text is read or drawn, and its answer may
// fill a record's whole text field. A cell given a text again holds it.
TEST_F(ListViewTest, TextsLeftToTheParentAreAskedForEachTimeTheyAreRead) {
    HWND list = Make();
    std::string long_text(260, 'w');
    // The answer names the row's data and the subitem, such as "r5c2", so each text shows which
    // question it came from. One cell gets 260 characters instead: lstrcpynA copies at most
    // cchTextMax - 1, so finding it whole proves the buffer has room for at least 261.
    parent_state.display = [&](NMLVDISPINFOA& d) {
        std::string text = d.item.lParam == 7 && d.item.iSubItem == 2
                               ? long_text
                               : "r" + std::to_string(d.item.lParam) + "c" + std::to_string(d.item.iSubItem);
        lstrcpynA(d.item.pszText, text.c_str(), d.item.cchTextMax);
    };
    for (LPARAM param : {5, 7}) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = INT_MAX;
        item.pszText = LPSTR_TEXTCALLBACKA;
        item.lParam = param;
        int row = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        // The label and subitem 2 are left to the parent. Subitem 1 is never set, which is
        // different: it is empty and the parent isn't asked about it.
        ListView_SetItemText(list, row, 2, LPSTR_TEXTCALLBACKA);
    }
    // The cells asked about, by the row's data and the subitem. The data is what a parent would
    // look its record up with, so it must come with each question.
    auto asked = [] {
        std::vector<std::pair<int, int>> cells;
        for (const Note& n : parent_state.notes)
            if (n.code == LVN_GETDISPINFOA) cells.emplace_back(static_cast<int>(n.param), n.subitem);
        return cells;
    };
    EXPECT_EQ(dawnrig::test::list_rows(list)[0].cells, (std::vector<std::string>{"r5c0", "", "r5c2"}))
        << "a cell never set is empty";
    EXPECT_EQ(dawnrig::test::list_rows(list)[1].cells, (std::vector<std::string>{"r7c0", "", long_text}));
    parent_state.notes.clear();
    dawnrig::test::list_rows(list);
    EXPECT_EQ(asked(), (std::vector<std::pair<int, int>>{{5, 0}, {5, 2}, {7, 0}, {7, 2}}))
        << "nothing is kept from an answer";

    // The rows are drawn from the answers too.
    parent_state.notes.clear();
    InvalidateRect(list, nullptr, TRUE);
    // Paints at once instead of waiting for the message loop, so the questions asked while drawing
    // are already among the notes on the next line.
    UpdateWindow(list);
    EXPECT_EQ(asked(), (std::vector<std::pair<int, int>>{{5, 0}, {5, 2}, {7, 0}, {7, 2}}));

    // Three cells get texts of their own and are no longer asked about. The empty string counts as
    // such a text, so of the four cells only subitem 2 of the first row and the label of the
    // second remain.
    ListView_SetItemText(list, 0, 0, const_cast<LPSTR>("Held"));
    ListView_SetItemText(list, 1, 1, const_cast<LPSTR>("Own"));
    ListView_SetItemText(list, 1, 2, const_cast<LPSTR>(""));
    parent_state.notes.clear();
    auto rows = dawnrig::test::list_rows(list);
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"Held", "", "r5c2"}));
    EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"r7c0", "Own", ""}));
    EXPECT_EQ(asked(), (std::vector<std::pair<int, int>>{{5, 2}, {7, 0}}));
    ListView_SetItemText(list, 0, 0, LPSTR_TEXTCALLBACKA);
    EXPECT_EQ(dawnrig::test::list_rows(list)[0].cells[0], "r5c0") << "a held text can be given back";
}

// Row 0 is selected before each right click, so the click must move the selection, or clear it
// below the rows. NM_RCLICK comes with the row, and WM_CONTEXTMENU follows only if the parent
// answered 0.
TEST_F(ListViewTest, ARightClickSelectsTheRowThenAsksForTheContextMenu) {
    struct Case {
        const char* what;
        std::function<POINT(HWND)> at;
        LRESULT answer;
        int clicked;
        bool menu;
    } cases[] = {
        {"on a row", [](HWND l) { return dawnrig::test::list_cell_point(l, 2, 1); }, 0, 2, true},
        {"on a row, the parent showing its own menu",
         [](HWND l) { return dawnrig::test::list_cell_point(l, 2, 1); }, TRUE, 2, false},
        {"below the rows",
         [](HWND) {
             return POINT{50, 110};
         },
         0, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND list = MakeWithRows(3);
        SetState(list, 0, both, both);
        parent_state.notes.clear();
        parent_state.context_menus.clear();
        parent_state.rclick_answer = c.answer;
        POINT p = c.at(list);
        Click(list, p, VK_RBUTTON);
        EXPECT_EQ(Selected(list), c.clicked);
        ASSERT_NE(Last(NM_RCLICK), nullptr);
        EXPECT_EQ(Last(NM_RCLICK)->item, c.clicked);
        EXPECT_EQ(Last(NM_CLICK), nullptr);
        ASSERT_EQ(parent_state.context_menus.size(), c.menu ? 1u : 0u);
        if (c.menu) {
            // The click is given in the list's client coordinates, while WM_CONTEXTMENU carries
            // screen coordinates, so the point must be converted before the two are compared.
            POINT screen = p;
            ClientToScreen(list, &screen);
            EXPECT_EQ(parent_state.context_menus[0].first, list);
            EXPECT_EQ(parent_state.context_menus[0].second.x, screen.x);
            EXPECT_EQ(parent_state.context_menus[0].second.y, screen.y);
        }
        DestroyWindow(list);
    }
}

// The first click is told as NM_CLICK and the second as NM_DBLCLK with an LVN_ITEMACTIVATE for the
// row. On the empty part below the rows the first two still come, with row -1, but nothing is
// activated.
TEST_F(ListViewTest, ADoubleClickOnARowActivatesIt) {
    HWND list = MakeWithRows(3);
    POINT p = dawnrig::test::list_cell_point(list, 1, 1);
    dawnrig::test::double_click(list, p.x, p.y);
    EXPECT_EQ(Events({NM_CLICK, NM_DBLCLK, LVN_ITEMACTIVATE}),
              (std::vector<Event>{{NM_CLICK, 1}, {NM_DBLCLK, 1}, {LVN_ITEMACTIVATE, 1}}));
    // The first press selects and focuses the row in one change; the second finds it so and
    // changes nothing.
    EXPECT_EQ(Changes().size(), 1u);
    parent_state.notes.clear();
    // Without the pause, the next press could still belong to the double click before it.
    dawnrig::test::advance(1000);
    dawnrig::test::double_click(list, 50, 110);
    EXPECT_EQ(Events({NM_CLICK, NM_DBLCLK, LVN_ITEMACTIVATE}),
              (std::vector<Event>{{NM_CLICK, -1}, {NM_DBLCLK, -1}}));
    // Enter, outside a dialog, is the list's own.
    SetState(list, 2, both, both);
    parent_state.notes.clear();
    dawnrig::test::press_key(VK_RETURN);
    // NM_RETURN carries no row, so its note has -1. The activation after it names the focused row.
    EXPECT_EQ(Events({NM_RETURN, LVN_ITEMACTIVATE}),
              (std::vector<Event>{{NM_RETURN, -1}, {LVN_ITEMACTIVATE, 2}}));
}

// The vertical bar counts rows and the horizontal one pixels. A bar isn't needed when the page is
// larger than the distance from nMin to nMax: three rows give 0 to 2 with a page of 7.
TEST_F(ListViewTest, TheScrollBarsCoverTheRowsAndColumnsAndTheHeaderFollows) {
    HWND few = MakeWithRows(3);
    SCROLLINFO v{sizeof v, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(few, SB_VERT, &v);
    EXPECT_GT(static_cast<int>(v.nPage), v.nMax - v.nMin) << "three rows need no bar";
    SCROLLINFO h{sizeof h, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(few, SB_HORZ, &h);
    EXPECT_GT(static_cast<int>(h.nPage), h.nMax - h.nMin);

    HWND list = MakeWithRows(30);
    GetScrollInfo(list, SB_VERT, &v);
    EXPECT_EQ(v.nMin, 0);
    EXPECT_EQ(v.nMax, 29);
    EXPECT_EQ(v.nPage, 7u);
    // The steps go on from each other. A page moves 7 rows, from 1 to 8, and the last position is
    // 30 - 7 = 23. A wheel notch moves three rows, from 5 to 8 and back. Row 20 is made visible at
    // the bottom of the page, so the top becomes 20 - 7 + 1 = 14.
    struct Step {
        const char* what;
        std::function<void()> act;
        int top;
    } steps[] = {
        {"a line down", [&] { SendMessageA(list, WM_VSCROLL, SB_LINEDOWN, 0); }, 1},
        {"a page down", [&] { SendMessageA(list, WM_VSCROLL, SB_PAGEDOWN, 0); }, 8},
        {"to the bottom", [&] { SendMessageA(list, WM_VSCROLL, SB_BOTTOM, 0); }, 23},
        {"past the bottom", [&] { SendMessageA(list, WM_VSCROLL, SB_LINEDOWN, 0); }, 23},
        {"the thumb dragged",
         [&] { SendMessageA(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5), 0); }, 5},
        {"the wheel towards the user",
         [&] { SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0); }, 8},
        {"and away", [&] { SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0); }, 5},
        {"a row made visible", [&] { ListView_EnsureVisible(list, 20, FALSE); }, 14},
        {"a row above made visible", [&] { ListView_EnsureVisible(list, 2, FALSE); }, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(Top(list), s.top);
        GetScrollInfo(list, SB_VERT, &v);
        EXPECT_EQ(v.nPos, s.top);
        // Row 0 lies above the view by now, and its rectangle is still given, with a top that may
        // be negative. The distance between the rows must remain 17 pixels for each.
        EXPECT_EQ(ItemRect(list, s.top, LVIR_BOUNDS).top,
                  ItemRect(list, 0, LVIR_BOUNDS).top + s.top * 17)
            << "rows follow";
    }

    // Columns wider than the list scroll sideways, the header with them.
    for (int c = 0; c < 3; ++c)
        ListView_SetColumnWidth(list, c, 200);
    RECT client;
    GetClientRect(list, &client);
    GetScrollInfo(list, SB_HORZ, &h);
    // Three columns of 200 pixels cover 0 to 599, and the page is the width of the client area.
    // That width is read after the columns were widened, when the vertical bar already takes its
    // part.
    EXPECT_EQ(h.nMax, 599);
    EXPECT_EQ(static_cast<int>(h.nPage), client.right);
    SendMessageA(list, WM_HSCROLL, SB_PAGERIGHT, 0);
    GetScrollInfo(list, SB_HORZ, &h);
    EXPECT_EQ(h.nPos, client.right);
    HWND header = ListView_GetHeader(list);
    POINT origin{0, 0};
    // Finds where the header window's own left edge lies in the list. The header is moved left as
    // a window by the scrolled distance, so its captions stay over their columns.
    MapWindowPoints(header, list, &origin, 1);
    EXPECT_EQ(origin.x, -client.right);
    EXPECT_EQ(ItemRect(list, 0, LVIR_BOUNDS).left, -client.right);
}

TEST_F(ListViewTest, ColumnsAreInsertedSetAndSizedInTheHeaderToo) {
    HWND list = MakeWithRows(3);
    HWND header = ListView_GetHeader(list);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 3);
    char text[32] = "";
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    col.pszText = text;
    col.cchTextMax = sizeof text;
    ASSERT_TRUE(ListView_GetColumn(list, 2, &col));
    EXPECT_STREQ(text, "Runs");
    EXPECT_EQ(col.cx, 50);
    EXPECT_EQ(col.fmt, LVCFMT_RIGHT);
    EXPECT_EQ(col.iSubItem, 2);

    // Only the text is in the mask now, so the width of 50 must survive the new caption; it is
    // read back from the header, which has to agree with the list.
    col.mask = LVCF_TEXT;
    col.pszText = const_cast<LPSTR>("Times run");
    EXPECT_TRUE(ListView_SetColumn(list, 2, &col));
    HDITEMA hd{};
    hd.mask = HDI_TEXT | HDI_WIDTH;
    hd.pszText = text;
    hd.cchTextMax = sizeof text;
    SendMessageA(header, HDM_GETITEMA, 2, reinterpret_cast<LPARAM>(&hd));
    EXPECT_STREQ(text, "Times run");
    EXPECT_EQ(hd.cxy, 50);

    EXPECT_TRUE(ListView_SetColumnWidth(list, 1, 120));
    EXPECT_EQ(ListView_GetColumnWidth(list, 1), 120);
    SendMessageA(header, HDM_GETITEMA, 1, reinterpret_cast<LPARAM>(&hd));
    EXPECT_EQ(hd.cxy, 120);
    // Fitted to the widest text, or to the caption too.
    Add(list, "A much longer name of an event than the others");
    EXPECT_TRUE(ListView_SetColumnWidth(list, 0, LVSCW_AUTOSIZE));
    int fitted = ListView_GetColumnWidth(list, 0);
    EXPECT_GT(fitted, 110);
    // The fitted width is the widest label's text, the space in front of the label, where the
    // check box is, and 4 pixels more.
    EXPECT_EQ(fitted,
              ListView_GetStringWidth(list, "A much longer name of an event than the others") +
                  ItemRect(list, 0, LVIR_LABEL).left - ItemRect(list, 0, LVIR_BOUNDS).left + 4);
    // Column 2 holds only the text "1", so fitting to the cells makes it narrower than its
    // caption. LVSCW_AUTOSIZE_USEHEADER counts the caption as well.
    EXPECT_TRUE(ListView_SetColumnWidth(list, 2, LVSCW_AUTOSIZE));
    EXPECT_LT(ListView_GetColumnWidth(list, 2), 20);
    EXPECT_TRUE(ListView_SetColumnWidth(list, 2, LVSCW_AUTOSIZE_USEHEADER));
    EXPECT_GE(ListView_GetColumnWidth(list, 2), ListView_GetStringWidth(list, "Times run") + 12);

    // With "Time" gone, the second column must show the runs, "1", and not the "9:00" that its new
    // position might suggest.
    EXPECT_TRUE(ListView_DeleteColumn(list, 1));
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(dawnrig::test::list_rows(list)[0].cells, (std::vector<std::string>{"Row 0", "1"}))
        << "the remaining column shows its own subitem";
    EXPECT_FALSE(ListView_DeleteColumn(list, 5));
}

TEST_F(ListViewTest, WithoutAHeaderTheRowsStartAtTheTop) {
    HWND with = MakeWithRows(1);
    HWND without = MakeWithRows(1, LVS_REPORT | LVS_NOCOLUMNHEADER);
    EXPECT_GT(ItemRect(with, 0, LVIR_BOUNDS).top, 0);
    EXPECT_EQ(ItemRect(without, 0, LVIR_BOUNDS).top, 0);
    // The header window exists even with LVS_NOCOLUMNHEADER; it is hidden and takes no height, so
    // row 0 starts at 0.
    EXPECT_FALSE(IsWindowVisible(ListView_GetHeader(without)));
    EXPECT_TRUE(IsWindowVisible(ListView_GetHeader(with)));
}

// The font alone gives 14 pixels and the check boxes raise that to 17, the height the scrolling
// tests count with. Rows follow without a gap: the second starts where the first ends.
TEST_F(ListViewTest, RowsAreAsHighAsTheFontAndTheCheckBoxesNeed) {
    struct Case {
        DWORD ex;
        int height;
    } cases[] = {{0, 14}, {LVS_EX_CHECKBOXES, 17}};
    for (const Case& c : cases) {
        HWND list = MakeWithRows(2, LVS_REPORT, c.ex);
        RECT r = ItemRect(list, 0, LVIR_BOUNDS);
        EXPECT_EQ(r.bottom - r.top, c.height);
        EXPECT_EQ(ItemRect(list, 1, LVIR_BOUNDS).top, r.bottom);
        DestroyWindow(list);
    }
}

TEST_F(ListViewTest, TurningOnCheckBoxesGivesEveryRowAnEmptyBox) {
    HWND list = MakeWithRows(2, LVS_REPORT, 0);
    // No state image yet. Turning the style on sets index 1 for the rows already there, and the
    // parent isn't told of it as a change.
    EXPECT_EQ(State(list, 0) & LVIS_STATEIMAGEMASK, 0u);
    ListView_SetExtendedListViewStyleEx(list, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    EXPECT_EQ(ListView_GetExtendedListViewStyle(list), static_cast<DWORD>(LVS_EX_CHECKBOXES));
    for (const ListRow& r : dawnrig::test::list_rows(list))
        EXPECT_EQ(r.check, 0);
    EXPECT_TRUE(Changes().empty());
}

TEST_F(ListViewTest, GridLinesRuleTheRowsAndTheColumnsDownToTheBottom) {
    HWND list = MakeWithRows(2, LVS_REPORT, LVS_EX_GRIDLINES);
    dawnrig::test::pump();
    const COLORREF grid = GetSysColor(COLOR_3DFACE), window = GetSysColor(COLOR_WINDOW);
    RECT row = ItemRect(list, 0, LVIR_BOUNDS);
    // A row's line is drawn on the last pixel inside its rectangle, whose bottom is exclusive, so
    // it is at bottom - 1 and the pixel above it still has the window's colour.
    EXPECT_EQ(dawnrig::test::pixel(list, 60, row.bottom - 1), grid);
    EXPECT_EQ(dawnrig::test::pixel(list, 60, row.bottom - 2), window);
    // The first column covers x from 0 to 109, so its line is at 109. At y 120 there are no rows
    // any more, which shows that the column lines go on to the bottom.
    EXPECT_EQ(dawnrig::test::pixel(list, 109, 120), grid)
        << "the first column's edge, below the rows";
    EXPECT_EQ(dawnrig::test::pixel(list, 108, 120), window);
}

TEST_F(ListViewTest, SortingAndSortedListsOrderTheRows) {
    HWND list = MakeWithRows(4);
    ListView_SortItems(
        list, [](LPARAM a, LPARAM b, LPARAM) -> int { return static_cast<int>(b - a); }, 0);
    EXPECT_EQ(FirstCells(list), (std::vector<std::string>{"Row 3", "Row 2", "Row 1", "Row 0"}));
    // With LVS_SORTASCENDING the list places each new row by its label, ignoring case, even though
    // Add() asks for the end. The shorter "Alarm" comes before "alarm 2".
    HWND sorted = Make(LVS_REPORT | LVS_SORTASCENDING);
    for (const char* name : {"chime", "Alarm", "bell", "alarm 2"})
        Add(sorted, name);
    EXPECT_EQ(FirstCells(sorted), (std::vector<std::string>{"Alarm", "alarm 2", "bell", "chime"}));
}

// The selected row has the highlight colour only while the list has the keyboard focus. Without
// it, the row is grey with LVS_SHOWSELALWAYS and looks like any other without that style; a
// disabled list is grey all over.
TEST_F(ListViewTest, TheSelectionIsHighlightedWhileFocusedAndGreyWithout) {
    const COLORREF window = GetSysColor(COLOR_WINDOW), highlight = GetSysColor(COLOR_HIGHLIGHT),
                   face = GetSysColor(COLOR_3DFACE);
    struct Case {
        const char* look;
        DWORD style;
        bool focused, enabled;
        COLORREF selected_row, other_row;
    } cases[] = {
        {"focused", LVS_SHOWSELALWAYS, true, true, highlight, window},
        {"unfocused, shown always", LVS_SHOWSELALWAYS, false, true, face, window},
        {"unfocused", 0, false, true, window, window},
        {"disabled", LVS_SHOWSELALWAYS, false, false, face, face},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        HWND list = MakeWithRows(3, LVS_REPORT | LVS_SINGLESEL | c.style);
        SetState(list, 1, both, both);
        if (c.focused) SetFocus(list);
        if (!c.enabled) EnableWindow(list, FALSE);
        dawnrig::test::pump();
        // Between the label's text and the next column: only the row's colour.
        RECT r = ItemRect(list, 1, LVIR_LABEL);
        int y = (r.top + r.bottom) / 2;
        EXPECT_EQ(dawnrig::test::pixel(list, r.right - 3, y), c.selected_row);
        // One row further down, as the rows are 17 pixels high with check boxes; this is row 2,
        // which isn't selected.
        EXPECT_EQ(dawnrig::test::pixel(list, r.right - 3, y + 17), c.other_row);
        EXPECT_EQ(dawnrig::test::pixel(list, 200, 130), c.enabled ? window : face)
            << "below the rows";
        // The focus rectangle inverts the row's colour.
        EXPECT_EQ(dawnrig::test::pixel(list, r.left, r.top) == (c.selected_row ^ 0x00FFFFFF), c.focused)
            << "the dotted focus rectangle";
        DestroyWindow(list);
    }
}

// Measures the drawn text by its pixels, as the list doesn't report where it cut a label. The
// expected traits are room kept free at the right edge and, at the text's end, ink only near the
// bottom line.
TEST_F(ListViewTest, ATextTooLongForItsColumnEndsWithAnEllipsis) {
    HWND list = Make(LVS_REPORT, 0);
    Add(list, "Wake up and ring the bell", "9:00", "123456789");
    dawnrig::test::pump();
    // The right-aligned count keeps off the next column and the edge.
    RECT cell{};
    // LVM_GETSUBITEMRECT takes the subitem in top and the LVIR_ code in left, and overwrites both
    // with the rectangle.
    cell.top = 2;
    cell.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
    // Counts the pixels of the text colour in the rectangle; to and y1 are exclusive. The cells
    // are unselected, so text is drawn in COLOR_WINDOWTEXT.
    auto ink = [&](int from, int to, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = from; x < to; ++x)
                n += dawnrig::test::pixel(list, x, y) == GetSysColor(COLOR_WINDOWTEXT);
        return n;
    };
    EXPECT_GT(ink(cell.left, cell.right, cell.top, cell.bottom), 0);
    EXPECT_EQ(ink(cell.right - 6, cell.right, cell.top, cell.bottom), 0);
    RECT first = ItemRect(list, 0, LVIR_LABEL);
    EXPECT_EQ(ink(first.right - 2, first.right + 6, first.top, first.bottom), 0);
    // The label's text ends in dots on the line, with nothing above them.
    int last = first.left;
    // Finds the rightmost column of pixels with ink. It must be within 12 pixels of the label's
    // edge, so the text is cut as late as possible; the last seven columns are then checked for
    // dots.
    for (int x = first.left; x < first.right; ++x)
        if (ink(x, x + 1, first.top, first.bottom) > 0) last = x;
    EXPECT_GT(last, first.right - 12);
    EXPECT_EQ(ink(last - 6, last + 1, first.top + 1, first.top + 8), 0);
    EXPECT_GT(ink(last - 6, last + 1, first.top + 8, first.bottom), 0);
}

// A dialog template in memory: the control as the scheduler page has it.

std::vector<int> dialog_commands;

// Fills the list while the dialog is being set up and afterwards only records command ids. It
// doesn't close the dialog on IDOK, so the test can go on after Enter.
INT_PTR CALLBACK EventsProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: {
        HWND list = GetDlgItem(dlg, 1016);
        ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
        LVCOLUMNA col{};
        col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        col.cx = 120;
        col.pszText = const_cast<LPSTR>("Event");
        ListView_InsertColumn(list, 0, &col);
        for (const char* name : {"Wake", "Lunch", "Home"}) {
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.iItem = INT_MAX;
            item.pszText = const_cast<LPSTR>(name);
            ListView_InsertItem(list, &item);
        }
        // TRUE leaves it to the dialog manager to give the focus to the first tab stop, which the
        // test expects to be the list.
        return TRUE;
    }
    case WM_COMMAND: dialog_commands.push_back(LOWORD(wp)); return TRUE;
    }
    return FALSE;
}

// The list must claim the arrows and letters for itself, or the dialog manager would use them to
// move between controls and to press buttons. Enter is left to the dialog, which turns it into the
// default button's IDOK.
TEST_F(ListViewTest, InADialogTheListTakesTheArrowsAndTheDialogKeepsEnter) {
    dawnrig::test::TemplateBytes t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 200, 120, "Events", 3);
    t.item(WC_LISTVIEWA, "",
           LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 7, 150, 80,
           1016);
    t.item("button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 95, 50, 14, IDOK);
    t.item("button", "&Help", BS_PUSHBUTTON | WS_TABSTOP, 60, 95, 50, 14, 9);
    dialog_commands.clear();
    HWND dlg =
        CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.get(), nullptr, EventsProc, 0);
    ASSERT_NE(dlg, nullptr);
    dawnrig::test::pump();
    HWND list = GetDlgItem(dlg, 1016);
    ASSERT_EQ(GetFocus(), list) << "the first tab stop";
    RECT r = ItemRect(list, 0, LVIR_BOUNDS);
    EXPECT_EQ(r.bottom - r.top, 17) << "the dialog's font, with boxes";
    dawnrig::test::press_key(VK_DOWN);
    dawnrig::test::press_key(VK_DOWN);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(Selected(list), 1);
    // H is both the mnemonic of the Help button and the first letter of "Home". The list gets it:
    // the selection goes from row 1 to 2, and no command is sent.
    dawnrig::test::press_key('H');
    EXPECT_EQ(Selected(list), 2) << "letters go to the list, not to mnemonics";
    EXPECT_TRUE(dialog_commands.empty());
    dawnrig::test::press_key(VK_SPACE);
    EXPECT_EQ(ListView_GetCheckState(list, 2), 1u);
    dawnrig::test::press_key(VK_RETURN);
    EXPECT_EQ(dialog_commands, (std::vector<int>{IDOK}));
    dawnrig::test::press_key(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));
    EXPECT_TRUE(dawnrig::test::save_window_png(dlg, dawnrig::test::artifact_dir() +
                                                        "/listview_dialog.png"));
    DestroyWindow(dlg);
}

// Answers FALSE to everything, so each message gets the dialog's default handling; the test fills
// the list from outside.
INT_PTR CALLBACK PlainProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// An empty list, its columns as wide as its client area.
TEST_F(ListViewTest, InADialogABorderIsTheClientEdgeAndColumnsThatFitShowNoBar) {
    const int edge = GetSystemMetrics(SM_CXEDGE);
    // The columns are made exactly as wide as the space inside the client edge, which needs no
    // bar, and one pixel wider, which does. A WS_BORDER alone must come out as the same sunken
    // edge as with WS_EX_CLIENTEDGE, not as a line in addition to it.
    struct Case {
        DWORD style, ex_style;
        int beyond; // the columns' width past what the client edge leaves
        bool bar;
    } cases[] = {
        {WS_BORDER, WS_EX_CLIENTEDGE, 0, false}, // as the scheduler page's list
        {WS_BORDER, WS_EX_CLIENTEDGE, 1, true},
        {WS_BORDER, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ex_style << " " << c.beyond);
        dawnrig::test::TemplateBytes t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 200, 120, "Events", 1);
        t.item(WC_LISTVIEWA, "", LVS_REPORT | c.style, 7, 7, 150, 80, 1016, c.ex_style);
        HWND dlg =
            CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.get(), nullptr, PlainProc, 0);
        ASSERT_NE(dlg, nullptr);
        HWND list = GetDlgItem(dlg, 1016);
        RECT frame;
        GetWindowRect(list, &frame);
        // A RECT is laid out as two points, so both corners are converted from screen to dialog
        // coordinates in one call. The pixels below are read in the dialog, as the border is
        // outside the list's client area.
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&frame), 2);
        const int width = frame.right - frame.left - 2 * edge + c.beyond;
        for (int k = 0; k < 2; ++k) {
            LVCOLUMNA col{};
            col.mask = LVCF_WIDTH | LVCF_TEXT;
            // The second column takes what the first leaves, so an odd width loses no pixel: 301
            // becomes 150 and 151. The one pixel that decides about the bar depends on this.
            col.cx = k == 0 ? width / 2 : width - width / 2;
            col.pszText = const_cast<LPSTR>(k == 0 ? "Events" : "Hot key");
            SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(k),
                         reinterpret_cast<LPARAM>(&col));
        }
        dawnrig::test::pump();
        const int mid = (frame.top + frame.bottom) / 2;
        // The sunken edge and then the list, with no black line between.
        EXPECT_EQ(dawnrig::test::pixel(dlg, frame.left, mid), GetSysColor(COLOR_3DSHADOW));
        EXPECT_EQ(dawnrig::test::pixel(dlg, frame.left + 1, mid), GetSysColor(COLOR_3DDKSHADOW));
        EXPECT_EQ(dawnrig::test::pixel(dlg, frame.left + edge, mid), GetSysColor(COLOR_WINDOW));
        // Where a bar's trough would be, past its left arrow.
        COLORREF low =
            dawnrig::test::pixel(dlg, frame.left + edge + GetSystemMetrics(SM_CXHSCROLL) + 20,
                                 frame.bottom - edge - GetSystemMetrics(SM_CYHSCROLL) / 2);
        EXPECT_EQ(low != GetSysColor(COLOR_WINDOW), c.bar);
        DestroyWindow(dlg);
    }
}

// The scroll range must hold the row numbers without being cut: nMax is 9999, and End puts row
// 9993 on top, so that the last page shows rows 9993 to 9999.
TEST_F(ListViewTest, TenThousandRowsAreAllReachable) {
    HWND list = Make();
    // Drawing is held back until all rows are in, and only then turned on again.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < 10000; ++i)
        Add(list, "Event " + std::to_string(i), "12:00", "3", i);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    dawnrig::test::pump();
    EXPECT_EQ(ListView_GetItemCount(list), 10000);
    SCROLLINFO v{sizeof v, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(list, SB_VERT, &v);
    EXPECT_EQ(v.nMax, 9999);
    SetFocus(list);
    dawnrig::test::press_key(VK_END);
    EXPECT_EQ(Selected(list), 9999);
    EXPECT_EQ(Top(list), 10000 - 7);
    EXPECT_EQ(dawnrig::test::list_rows(list)[9999].cells[0], "Event 9999");
}

// Saves pictures for a person to look at and checks only that they were written. The rows are
// chosen to show much at once: ticked and empty boxes, a selected row, a label too long for its
// column and right-aligned numbers.
TEST_F(ListViewTest, TheLooksRenderForTheEye) {
    struct Look {
        const char* file;
        bool focused, enabled;
    } looks[] = {{"listview_focused.png", true, true},
                 {"listview_unfocused.png", false, true},
                 {"listview_disabled.png", false, false}};
    for (const Look& l : looks) {
        HWND list = Make(LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                         LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES, 300, 120);
        Add(list, "Wake up", "7:00", "12");
        Add(list, "Take the pills", "8:30", "3");
        Add(list, "Lunch with a rather long name", "12:15", "140");
        Add(list, "Backup", "23:00", "7");
        for (int row : {0, 1, 3})
            ListView_SetCheckState(list, row, TRUE);
        // Set before the keyboard focus is given or the list disabled, so the three pictures show
        // the same selection in its three looks.
        SetState(list, 1, both, both);
        if (l.focused) SetFocus(list);
        if (!l.enabled) EnableWindow(list, FALSE);
        dawnrig::test::pump();
        EXPECT_TRUE(
            dawnrig::test::save_window_png(list, dawnrig::test::artifact_dir() + "/" + l.file));
        DestroyWindow(list);
    }
}

} // namespace
