// The "SysHeader32" class: items inserted, set (through HDN_ITEMCHANGING,
// which may refuse, and HDN_ITEMCHANGED) and read; its layout; a press on
// a caption with HDS_BUTTONS; dragging a divider; and the same header in a
// list view, whose columns follow it and whose parent hears it.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the common header control with simulated mouse input and messages, then compares return
// values, pixels, widths and the notifications its parent receives. The fixture makes a parent
// window whose procedure logs header notifications, and list-view column clicks, into one global
// record, and can answer TRUE to one chosen code to refuse it. Tests build a header or a list
// view, clear the log, act, and then read the log as a sequence of codes or look up the latest
// note of one code. The log and the refused code outlive a window, so clearing the log after
// set-up and before the action is part of the pattern.
struct HeaderNote {
    UINT code;
    int item;
    int width; // the item's HDI_WIDTH in the notification, or -1
};

// Global because a window procedure has no way to the fixture by itself. With refuse at 0 no
// header notification is refused, as their codes are near the top of the unsigned range.
struct HeaderParent {
    std::vector<HeaderNote> notes;
    UINT refuse = 0; // a code answered TRUE
} watcher;

// Logs a notification first and answers it afterwards, so a refused one still appears in the log.
// Messages other than WM_NOTIFY get the default handling.
LRESULT CALLBACK WatcherProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_NOTIFY) return DefWindowProcA(hwnd, msg, wp, lp);
    // The cast is made before the kind is known. That works for reading the code, because each
    // notification structure begins with an NMHDR; the fields beyond it are read after the range
    // check.
    auto* nm = reinterpret_cast<NMHEADERA*>(lp);
    UINT code = nm->hdr.code;
    // Header codes count down from HDN_FIRST as unsigned numbers, so the first is the largest and
    // the last the smallest, and the comparisons look reversed.
    if (code <= HDN_FIRST && code >= HDN_LAST) {
        // The item pointer may be null, and cxy means something only when the mask has HDI_WIDTH,
        // hence -1 for both other cases.
        int width = nm->pitem != nullptr && (nm->pitem->mask & HDI_WIDTH) ? nm->pitem->cxy : -1;
        watcher.notes.push_back(HeaderNote{code, nm->iItem, width});
    } else if (code == LVN_COLUMNCLICK) {
        watcher.notes.push_back(HeaderNote{code, reinterpret_cast<NMLISTVIEW*>(lp)->iSubItem, -1});
    }
    return code == watcher.refuse ? TRUE : 0;
}

// Oldest first, so that comparing with an expected list checks the order of the notifications as
// well as their number.
std::vector<UINT> Codes() {
    std::vector<UINT> out;
    for (const HeaderNote& n : watcher.notes)
        out.push_back(n.code);
    return out;
}

// Searches from the newest note back. The pointer leads into the log itself, so it is good only
// until the log is next added to or cleared; null means the code was not heard.
const HeaderNote* Last(UINT code) {
    for (auto it = watcher.notes.rbegin(); it != watcher.notes.rend(); ++it)
        if (it->code == code) return &*it;
    return nullptr;
}

class HeaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        // A second registration of the same class name would fail, so the static runs it once per
        // process and keeps the result for later tests.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = WatcherProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
            wc.lpszClassName = "HeaderParent";
            return RegisterClassA(&wc) != 0;
        }();
        // A fatal failure here skips the test body, but TearDown still runs, with the font still
        // null.
        ASSERT_TRUE(registered);
        parent = CreateWindowExA(0, "HeaderParent", "parent", WS_POPUP | WS_VISIBLE, 50, 50, 400,
                                 200, nullptr, nullptr, nullptr, nullptr);
        LOGFONTA lf{};
        lf.lfHeight = -11;
        lstrcpyA(lf.lfFaceName, "MS Sans Serif");
        font = CreateFontIndirectA(&lf);
        // Drops what the creation above may have logged and, above all, a refusal left by an
        // earlier test: some end with refuse still set.
        watcher = HeaderParent{};
    }
    void TearDown() override {
        dawnrig::test::reset();
        DeleteObject(font);
    }

    // Gives a header 300 wide with three items: Event from 0 to 100, Time from 100 to 180 and Runs
    // from 180 to 240, with lParam 10, 11 and 12. The space from 240 to 300 belongs to no item.
    // The coordinates in the tests rest on these numbers.
    HWND Make(DWORD style = HDS_BUTTONS | HDS_FULLDRAG) {
        HWND h = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 300, 19,
                                 parent, reinterpret_cast<HMENU>(7), nullptr, nullptr);
        SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        struct {
            const char* text;
            int width, format;
        } items[] = {{"Event", 100, HDF_LEFT}, {"Time", 80, HDF_CENTER}, {"Runs", 60, HDF_RIGHT}};
        int i = 0;
        for (auto& it : items) {
            HDITEMA item{};
            item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_LPARAM;
            // The structure serves for reading text back too, so its pointer is not const; an
            // insertion just reads from it.
            item.pszText = const_cast<LPSTR>(it.text);
            item.cxy = it.width;
            item.fmt = it.format | HDF_STRING;
            item.lParam = 10 + i;
            Header_InsertItem(h, i++, &item);
        }
        // Waiting messages are handled before the log is cleared, so notes from the set-up cannot
        // turn up among those of the test.
        dawnrig::test::pump();
        watcher.notes.clear();
        return h;
    }

    static int Width(HWND h, int i) {
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        Header_GetItem(h, i, &item);
        return item.cxy;
    }

    HWND parent = nullptr;
    HFONT font = nullptr;
};

TEST_F(HeaderTest, ItemsAreInsertedSetAndRead) {
    HWND h = Make();
    EXPECT_EQ(Header_GetItemCount(h), 3);
    HDITEMA late{};
    late.mask = HDI_TEXT | HDI_WIDTH;
    late.pszText = const_cast<LPSTR>("Next");
    late.cxy = 40;
    EXPECT_EQ(Header_InsertItem(h, 99, &late), 3) << "past the end: appended";
    // Pushes the others up by one; deleting item 0 below brings them back, so Time is at index 1
    // again for the reads that follow.
    EXPECT_EQ(Header_InsertItem(h, 0, &late), 0);
    EXPECT_EQ(Header_GetItemCount(h), 5);
    EXPECT_TRUE(Header_DeleteItem(h, 0));
    EXPECT_FALSE(Header_DeleteItem(h, 9));

    char text[8];
    HDITEMA got{};
    got.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_LPARAM;
    got.pszText = text;
    // The count includes the terminating null, so 4 leaves room for three letters of "Time".
    got.cchTextMax = 4;
    ASSERT_TRUE(Header_GetItem(h, 1, &got));
    EXPECT_STREQ(text, "Tim") << "cut to the buffer";
    EXPECT_EQ(got.cxy, 80);
    EXPECT_EQ(got.fmt, HDF_CENTER | HDF_STRING);
    EXPECT_EQ(got.lParam, 11);

    RECT r{};
    ASSERT_TRUE(Header_GetItemRect(h, 2, &r));
    // The widths before it add up to the left edge: 100 + 80 = 180, and 180 + 60 = 240 is the
    // right one.
    EXPECT_EQ(r.left, 180);
    EXPECT_EQ(r.right, 240);
    EXPECT_EQ(r.bottom, 19);

    struct Case {
        UINT refuse;
        int width;
        std::vector<UINT> told;
    } cases[] = {
        {0, 120, {HDN_ITEMCHANGINGA, HDN_ITEMCHANGEDA}},
        {HDN_ITEMCHANGINGA, 80, {HDN_ITEMCHANGINGA}},
    };
    for (const Case& c : cases) {
        // This runs under the refusal of the case before, so a refusing case must come last or the
        // width would not go back. The mask in got includes the text, so the caption becomes "Tim"
        // as well.
        Header_SetItem(h, 1, &got); // back to 80
        watcher.notes.clear();
        watcher.refuse = c.refuse;
        HDITEMA set{};
        set.mask = HDI_WIDTH;
        set.cxy = 120;
        EXPECT_EQ(Header_SetItem(h, 1, &set), c.refuse == 0);
        EXPECT_EQ(Width(h, 1), c.width);
        // Fatal on a mismatch, so that the first note is known to exist when it is read below.
        ASSERT_EQ(Codes(), c.told);
        EXPECT_EQ(watcher.notes[0].item, 1);
        // The note carries the width asked for, 120, even where the refusal leaves the item at 80.
        EXPECT_EQ(watcher.notes[0].width, 120);
    }
}

TEST_F(HeaderTest, TheLayoutTakesTheTopOfTheRectangleAsHighAsTheFont) {
    struct Case {
        DWORD style;
        int height;
    } cases[] = {{HDS_BUTTONS, 19}, {HDS_BUTTONS | HDS_HIDDEN, 0}};
    // The header takes a strip off the top of the area: 19 high, it moves the top from 10 to 29,
    // while a hidden one takes nothing and leaves it at 10. The width is 205 - 5 = 200.
    for (const Case& c : cases) {
        HWND h = Make(c.style);
        RECT area{5, 10, 205, 110};
        WINDOWPOS pos{};
        HDLAYOUT layout{&area, &pos};
        ASSERT_TRUE(Header_Layout(h, &layout));
        EXPECT_EQ(pos.x, 5);
        EXPECT_EQ(pos.y, 10);
        EXPECT_EQ(pos.cx, 200);
        EXPECT_EQ(pos.cy, c.height);
        EXPECT_EQ(area.top, 10 + c.height);
        EXPECT_EQ(area.bottom, 110);
        DestroyWindow(h);
    }
}

TEST_F(HeaderTest, APressedCaptionLooksPushedInAndClicksWhenReleasedOnIt) {
    const COLORREF white = GetSysColor(COLOR_3DHILIGHT), shadow = GetSysColor(COLOR_3DSHADOW);
    struct Case {
        const char* what;
        DWORD style;
        POINT release;
        bool pushed;
        std::vector<UINT> told;
    } cases[] = {
        {"released on it", HDS_BUTTONS, {140, 8}, true, {HDN_ITEMCLICKA}},
        {"dragged off and released", HDS_BUTTONS, {250, 8}, true, {}},
        {"without HDS_BUTTONS", 0, {140, 8}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND h = Make(c.style);
        // The pixel at 100, 0 is the top left corner of the second item, where the bevel is light
        // when raised and dark when pushed in.
        EXPECT_EQ(dawnrig::test::pixel(h, 100, 0), white) << "raised";
        // 130 is well inside the second item, away from the dividers at 100 and 180. A release at
        // 140 is still on it, while 250 is past the last item, which ends at 240.
        dawnrig::test::mouse_down(h, 130, 8);
        EXPECT_EQ(dawnrig::test::pixel(h, 100, 0), c.pushed ? shadow : white);
        dawnrig::test::mouse_move(h, c.release.x, c.release.y);
        dawnrig::test::mouse_up(h, c.release.x, c.release.y);
        EXPECT_EQ(dawnrig::test::pixel(h, 100, 0), white);
        ASSERT_EQ(Codes(), c.told);
        if (!c.told.empty()) {
            EXPECT_EQ(watcher.notes[0].item, 1);
        }
        // A press that ends off the item must give the mouse back too, or later input would still
        // go to this header.
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(h);
    }
}

// With HDS_FULLDRAG each of the two moves brings a track note and a change of width, and the
// release just ends the tracking. Without it the moves are merely tracked, and the one change
// comes after the end note. A refused start stops the sequence at its first note.
TEST_F(HeaderTest, DraggingADividerResizesItsItem) {
    struct Case {
        const char* what;
        DWORD style;
        UINT refuse;
        std::vector<UINT> told;
        int width;
    } cases[] = {
        {"live, with HDS_FULLDRAG",
         HDS_BUTTONS | HDS_FULLDRAG,
         0,
         {HDN_BEGINTRACKA, HDN_TRACKA, HDN_ITEMCHANGINGA, HDN_ITEMCHANGEDA, HDN_TRACKA,
          HDN_ITEMCHANGINGA, HDN_ITEMCHANGEDA, HDN_ENDTRACKA},
         130},
        {"at the release, without",
         HDS_BUTTONS,
         0,
         {HDN_BEGINTRACKA, HDN_TRACKA, HDN_TRACKA, HDN_ENDTRACKA, HDN_ITEMCHANGINGA,
          HDN_ITEMCHANGEDA},
         130},
        {"the parent refusing the drag", HDS_BUTTONS, HDN_BEGINTRACKA, {HDN_BEGINTRACKA}, 100},
        {"the parent refusing the width",
         HDS_BUTTONS,
         HDN_ITEMCHANGINGA,
         {HDN_BEGINTRACKA, HDN_TRACKA, HDN_TRACKA, HDN_ENDTRACKA, HDN_ITEMCHANGINGA},
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND h = Make(c.style);
        watcher.refuse = c.refuse;
        // The press is one pixel right of the divider at 100, and that offset is kept through the
        // drag: a release at 131 gives a width of 130, not 131.
        dawnrig::test::mouse_down(h, 101, 8); // on the first divider
        dawnrig::test::mouse_move(h, 115, 8);
        dawnrig::test::mouse_move(h, 131, 8);
        dawnrig::test::mouse_up(h, 131, 8);
        EXPECT_EQ(Codes(), c.told);
        EXPECT_EQ(Width(h, 0), c.width);
        // The next item moves along with the divider and does not give up width to it.
        EXPECT_EQ(Width(h, 1), 80);
        // A drag refused at its start has no end note. Where there is one, it tells 130 even if
        // the parent then refuses that width.
        if (const HeaderNote* end = Last(HDN_ENDTRACKA)) {
            EXPECT_EQ(end->width, 130);
        }
        EXPECT_EQ(Last(HDN_ITEMCLICKA), nullptr) << "a drag is no click";
        DestroyWindow(h);
    }
}

TEST_F(HeaderTest, AListViewsColumnsFollowItsHeaderAndItsParentHearsIt) {
    HWND list = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
                                WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 10, 10, 300,
                                120, parent, reinterpret_cast<HMENU>(1016), nullptr, nullptr);
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (int i = 0; i < 2; ++i) {
        LVCOLUMNA col{};
        col.mask = LVCF_WIDTH | LVCF_TEXT;
        col.cx = 100;
        col.pszText = const_cast<LPSTR>(i == 0 ? "Event" : "Time");
        ListView_InsertColumn(list, i, &col);
    }
    dawnrig::test::pump();
    HWND header = ListView_GetHeader(list);
    // The header is a child of the list, so its notes go there first; what the log gets has been
    // passed on by the list.
    watcher.notes.clear();
    dawnrig::test::mouse_down(header, 100, 8);
    dawnrig::test::mouse_move(header, 140, 8);
    dawnrig::test::mouse_up(header, 140, 8);
    EXPECT_EQ(ListView_GetColumnWidth(list, 0), 140);
    EXPECT_NE(Last(HDN_BEGINTRACKA), nullptr) << "handed on by the list";
    EXPECT_NE(Last(HDN_ITEMCHANGEDA), nullptr);

    watcher.notes.clear();
    // The refusal has to travel back the same way, from the parent through the list to the header.
    // Were it lost, the drag to 60 would narrow the column.
    watcher.refuse = HDN_BEGINTRACKA;
    dawnrig::test::mouse_down(header, 140, 8);
    dawnrig::test::mouse_move(header, 60, 8);
    dawnrig::test::mouse_up(header, 60, 8);
    EXPECT_EQ(ListView_GetColumnWidth(list, 0), 140) << "the parent keeps the width";
    watcher.refuse = 0;

    watcher.notes.clear();
    dawnrig::test::advance(1000);
    // After the first drag the second column runs from 140 to 240, so 200 is on it and the note
    // should name column 1.
    dawnrig::test::click(header, 200, 8);
    ASSERT_NE(Last(LVN_COLUMNCLICK), nullptr);
    EXPECT_EQ(Last(LVN_COLUMNCLICK)->item, 1);

    // Without sorting headers the captions are no buttons.
    DestroyWindow(list);
    list =
        CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOSORTHEADER,
                        10, 10, 300, 120, parent, nullptr, nullptr, nullptr);
    LVCOLUMNA col{};
    col.mask = LVCF_WIDTH;
    col.cx = 100;
    ListView_InsertColumn(list, 0, &col);
    dawnrig::test::pump();
    watcher.notes.clear();
    dawnrig::test::advance(1000);
    dawnrig::test::click(ListView_GetHeader(list), 50, 8);
    EXPECT_EQ(Last(LVN_COLUMNCLICK), nullptr);
    EXPECT_EQ(Last(HDN_ITEMCLICKA), nullptr);
}

// Expects the fitted width to be that of the longest text in the column, caption included, plus
// 12. The text is measured through the list itself, so the expectation follows its font.
TEST_F(HeaderTest, ADoubleClickOnADividerFitsTheListsColumnToItsWidestTextOrCaption) {
    HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 390,
                                120, parent, reinterpret_cast<HMENU>(1016), nullptr, nullptr);
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const char* captions[] = {"Event", "When", "A long caption", "Key"};
    const char* cells[] = {"Backup", "Thursday, April 30, 2026 at 9:00", "1", "None"};
    for (int i = 0; i < 4; ++i) {
        LVCOLUMNA col{};
        col.mask = LVCF_WIDTH | LVCF_TEXT;
        col.cx = 60;
        col.pszText = const_cast<LPSTR>(captions[i]);
        ListView_InsertColumn(list, i, &col);
    }
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<LPSTR>(cells[0]);
    // The row must exist before the texts of its other columns can be set; the insertion itself
    // gives the text of column 0.
    ListView_InsertItem(list, &item);
    for (int i = 1; i < 4; ++i)
        ListView_SetItemText(list, 0, i, const_cast<LPSTR>(cells[i]));
    dawnrig::test::pump();
    HWND header = ListView_GetHeader(list);
    struct Case {
        const char* what;
        int column;
        const char* widest;
    } cases[] = {{"a cell wider than the caption", 1, cells[1]},
                 {"a caption wider than the cells", 2, captions[2]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        watcher.notes.clear();
        // Read afresh for each case, because fitting column 1 moves the divider of column 2.
        RECT r{};
        Header_GetItemRect(header, c.column, &r);
        dawnrig::test::advance(1000);
        dawnrig::test::double_click(header, r.right, 8);
        ASSERT_NE(Last(HDN_DIVIDERDBLCLICKA), nullptr) << "handed on by the list";
        EXPECT_EQ(Last(HDN_DIVIDERDBLCLICKA)->item, c.column);
        int fitted = ListView_GetStringWidth(list, c.widest) + 12;
        EXPECT_EQ(ListView_GetColumnWidth(list, c.column), fitted);
        // The list's own width and the header's item are asked separately, since the two could
        // disagree.
        Header_GetItemRect(header, c.column, &r);
        EXPECT_EQ(r.right - r.left, fitted) << "the header shows it too";
    }
    EXPECT_EQ(ListView_GetColumnWidth(list, 0), 60) << "the others keep theirs";
    EXPECT_EQ(ListView_GetColumnWidth(list, 3), 60);
}

// The box around the pixels of `colour` within `area` of `h`; empty when
// there are none.
RECT InkBox(HWND h, const RECT& area, COLORREF colour) {
    // Starts inside out, with left at the area's right edge and so on, so the first match sets all
    // four sides. One pixel at 5, 3 gives left 5, top 3, right 6, bottom 4: right and bottom lie
    // just outside the ink.
    RECT box{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (dawnrig::test::pixel(h, x, y) == colour) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    // Without a match right stays at or below left, and the result is all zeros, which the callers
    // can test for.
    return box.right > box.left ? box : RECT{0, 0, 0, 0};
}

// Inside an item's bevel.
RECT Inside(RECT item) {
    // An item from 100, 0 to 180, 19 becomes 102, 2 to 178, 17. The bevel uses the same grey and
    // white as a disabled caption, so leaving it in would spoil the boxes.
    InflateRect(&item, -2, -2);
    return item;
}

// Each caption's ink stands inside its item, clear of the bevel and placed
// by its format, a long one cut at its item's end; a pressed caption moves
// a pixel down and right, and a disabled header's captions are grey with a
// white copy below and right.
TEST_F(HeaderTest, TheCaptionsRenderForTheEye) {
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT), grey = GetSysColor(COLOR_3DSHADOW),
                   white = GetSysColor(COLOR_3DHILIGHT);
    HWND h = Make();
    HDITEMA longer{};
    longer.mask = HDI_TEXT | HDI_WIDTH;
    longer.pszText = const_cast<LPSTR>("A caption too long for its place");
    longer.cxy = 50;
    // The fourth item runs from 240 to 290, still within the header's 300, so its cut caption can
    // be seen whole.
    Header_InsertItem(h, 3, &longer);
    dawnrig::test::pump();
    std::vector<RECT> items, captions;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        RECT item{};
        ASSERT_TRUE(Header_GetItemRect(h, i, &item));
        RECT caption = InkBox(h, Inside(item), ink);
        ASSERT_LT(caption.left, caption.right) << "no caption";
        EXPECT_GE(caption.left, item.left + 6);
        EXPECT_LE(caption.right, item.right - 6);
        // Compares the gap above the ink with the gap below it, allowing a difference of 3.
        EXPECT_NEAR(caption.top - item.top, item.bottom - caption.bottom, 3)
            << "centred from top to bottom";
        items.push_back(item);
        captions.push_back(caption);
    }
    EXPECT_LE(captions[0].left, items[0].left + 7) << "HDF_LEFT";
    EXPECT_NEAR(captions[1].left - items[1].left, items[1].right - captions[1].right, 2)
        << "HDF_CENTER";
    EXPECT_GE(captions[2].right, items[2].right - 7) << "HDF_RIGHT";

    dawnrig::test::mouse_down(h, 130, 8);
    EXPECT_TRUE(dawnrig::test::save_png(h, dawnrig::test::artifact_dir() + "/header_pressed.png"));
    RECT pressed = InkBox(h, Inside(items[1]), ink);
    // The box from the raised state is moved to where the pressed caption should be, then moved
    // back below, because the disabled captions are compared with it again.
    OffsetRect(&captions[1], 1, 1);
    EXPECT_TRUE(EqualRect(&pressed, &captions[1])) << "pushed in by a pixel";
    OffsetRect(&captions[1], -1, -1);
    dawnrig::test::mouse_up(h, 130, 8);

    EnableWindow(h, FALSE);
    dawnrig::test::pump();
    EXPECT_TRUE(dawnrig::test::save_png(h, dawnrig::test::artifact_dir() + "/header_disabled.png"));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // An empty box has right at 0, so this says that no pixel of the normal text colour is
        // left.
        EXPECT_EQ(InkBox(h, Inside(items[i]), ink).right, 0) << "no black caption";
        RECT shade = InkBox(h, Inside(items[i]), grey);
        RECT light = InkBox(h, Inside(items[i]), white);
        // The grey box must match in full, so the white copy may not cover the outer edges of the
        // grey ink.
        EXPECT_TRUE(EqualRect(&shade, &captions[i])) << "grey where the caption was";
        // The right and bottom are the sides where a copy moved down and right stands out from
        // under the grey, so those are compared.
        EXPECT_EQ(light.right, captions[i].right + 1) << "a white copy to the right";
        EXPECT_EQ(light.bottom, captions[i].bottom + 1) << "and below";
    }
}

} // namespace
