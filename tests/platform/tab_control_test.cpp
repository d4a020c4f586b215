// The tab control: its items, the selection by click and by key with the
// parent asked first, TCM_SETCURSEL without a word, the geometry of the row
// and the panel (TCM_GETITEMRECT, TCM_HITTEST, TCM_ADJUSTRECT), owner drawing
// and the classic look in each state.
#include "dawnrig_test.h"
#include "test_resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives a tab control through messages, clicks and keys, and checks both its answers and what its
// parent hears. The parent's window procedure is a free function, so it shares state with the
// tests through file-level variables: it appends to notes and draws and answers TCN_SELCHANGING
// with refuse_change. SetUp resets all three, and Make clears notes again once its items are in.
// Tests clear notes between steps where they compare the whole list, order included.
std::vector<std::string> notes; // what the parent heard
LRESULT refuse_change = 0;      // the answer to TCN_SELCHANGING
// The fields are copied because the DRAWITEMSTRUCT is good only while WM_DRAWITEM is being
// handled.
struct Draw {
    UINT type, id, item, state;
    ULONG_PTR data;
};
std::vector<Draw> draws;

// Key codes come out in decimal, so VK_RIGHT reads "key 39". A code without a name here is kept as
// a signed number, NM_KILLFOCUS as "code -8", so an unexpected notification breaks a comparison
// instead of passing unseen.
std::string Note(const NMHDR& n) {
    switch (n.code) {
    case TCN_SELCHANGING: return "changing";
    case TCN_SELCHANGE: return "change";
    case TCN_KEYDOWN: return "key " + std::to_string(reinterpret_cast<const NMTCKEYDOWN&>(n).wVKey);
    case NM_CLICK: return "click";
    case NM_RCLICK: return "rclick";
    }
    return "code " + std::to_string(static_cast<int>(n.code));
}

// Records first and answers after, so a refused change is still in notes. WM_LBUTTONDOWN is
// recorded to show a press that the control did not take for itself.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const NMHDR*>(lp);
        notes.push_back(Note(*n));
        EXPECT_EQ(wp, n->idFrom);
        return n->code == TCN_SELCHANGING ? refuse_change : 0;
    }
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        draws.push_back(Draw{d->CtlType, d->CtlID, d->itemID, d->itemState, d->itemData});
        // TRUE says the item was drawn, though nothing is painted; the test needs just the
        // recorded fields.
        return TRUE;
    }
    case WM_LBUTTONDOWN: notes.push_back("parent down"); return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

class TabControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        notes.clear();
        draws.clear();
        refuse_change = 0;
        // A second RegisterClassA of the same name would fail, so the first test does it and the
        // stored result lets later ones assert it too.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ParentProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
            wc.lpszClassName = "TabParent";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        parent = CreateWindowExA(0, "TabParent", "parent", WS_POPUP | WS_VISIBLE, 40, 40, 400, 240,
                                 nullptr, nullptr, nullptr, nullptr);
        LOGFONTA lf{};
        lf.lfHeight = -11;
        lstrcpyA(lf.lfFaceName, "MS Sans Serif");
        font = CreateFontIndirectA(&lf);
    }
    // A control does not own the font or image list it is given, so both are freed here, after the
    // reset rather than before it. There is a list only if the test called WithIcons.
    void TearDown() override {
        dawnrig::test::reset();
        DeleteObject(font);
        if (images != nullptr) ImageList_Destroy(images);
    }

    // Inserting at the current count appends, so the labels keep their order and the first becomes
    // the selected tab. The place and the id 77 are fixed: a second control in one test overlaps
    // the first, which does not matter for reading rectangles but would for clicks and pixels.
    HWND Make(std::vector<const char*> labels, DWORD style = 0, int w = 300, int h = 120) {
        HWND tab = CreateWindowExA(0, WC_TABCONTROLA, "",
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, 10, w, h, parent,
                                   reinterpret_cast<HMENU>(INT_PTR{77}), nullptr, nullptr);
        SendMessageA(tab, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        for (const char* label : labels) {
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<char*>(label);
            TabCtrl_InsertItem(tab, TabCtrl_GetItemCount(tab), &item);
        }
        dawnrig::test::pump();
        notes.clear();
        return tab;
    }

    // In the control's client coordinates. The two pixels by which a selected tab is drawn larger
    // are not included.
    RECT ItemRect(HWND tab, int i) {
        RECT r{};
        EXPECT_TRUE(TabCtrl_GetItemRect(tab, i, &r));
        return r;
    }

    void ClickItem(HWND tab, int i) {
        RECT r = ItemRect(tab, i);
        dawnrig::test::click(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    std::string Text(HWND tab, int i) {
        char text[32] = "";
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        TabCtrl_GetItem(tab, i, &item);
        return text;
    }

    // Gives the items images 0, 1, 0 and so on, both made from the same icon. ImageList_AddIcon
    // copies the picture, so the icon can be destroyed at once. TCIF_IMAGE alone in the mask
    // leaves label and data as they were.
    void WithIcons(HWND tab) {
        images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 1);
        for (int id : {IDI_WATCH, IDI_WATCH}) {
            HICON icon = static_cast<HICON>(
                LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0));
            ImageList_AddIcon(images, icon);
            DestroyIcon(icon);
        }
        TabCtrl_SetImageList(tab, images);
        for (int i = 0; i < TabCtrl_GetItemCount(tab); ++i) {
            TCITEMA item{};
            item.mask = TCIF_IMAGE;
            item.iImage = i % 2;
            TabCtrl_SetItem(tab, i, &item);
        }
    }

    HWND parent = nullptr;
    HFONT font = nullptr;
    HIMAGELIST images = nullptr;
};

using Notes = std::vector<std::string>;

TEST_F(TabControlTest, ItemsAreInsertedReadChangedAndDeleted) {
    HWND tab = Make({});
    EXPECT_EQ(TabCtrl_GetCurSel(tab), -1);
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<char*>("Three");
    item.lParam = 33;
    EXPECT_EQ(TabCtrl_InsertItem(tab, 0, &item), 0);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 0) << "the first item is selected";
    item.pszText = const_cast<char*>("One");
    item.lParam = 11;
    EXPECT_EQ(TabCtrl_InsertItem(tab, 0, &item), 0);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 1) << "the selection moves with its item";
    item.pszText = const_cast<char*>("Two");
    item.lParam = 22;
    EXPECT_EQ(TabCtrl_InsertItem(tab, 1, &item), 1);
    item.pszText = const_cast<char*>("Four");
    EXPECT_EQ(TabCtrl_InsertItem(tab, 9, &item), 3) << "past the end appends";
    EXPECT_EQ(TabCtrl_InsertItem(tab, 0, nullptr), -1);
    EXPECT_EQ(TabCtrl_GetItemCount(tab), 4);
    EXPECT_EQ((std::vector<std::string>{Text(tab, 0), Text(tab, 1), Text(tab, 2), Text(tab, 3)}),
              (std::vector<std::string>{"One", "Two", "Three", "Four"}));
    // "One" at 0 and "Two" at 1 each pushed the selected "Three" along, from 0 to 1 to 2; "Four"
    // went in behind it and did not.
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 2);

    char small[3];
    TCITEMA got{};
    got.mask = TCIF_TEXT | TCIF_PARAM | TCIF_IMAGE | TCIF_STATE;
    got.pszText = small;
    got.cchTextMax = sizeof small;
    got.dwStateMask = TCIS_HIGHLIGHTED;
    EXPECT_TRUE(TabCtrl_GetItem(tab, 1, &got));
    EXPECT_STREQ(small, "Tw") << "cut to the buffer";
    EXPECT_EQ(got.lParam, 22);
    EXPECT_EQ(got.iImage, -1);
    EXPECT_EQ(got.dwState, 0u);
    EXPECT_FALSE(TabCtrl_GetItem(tab, 4, &got));

    TCITEMA change{};
    change.mask = TCIF_IMAGE | TCIF_STATE;
    change.iImage = 5;
    change.dwState = TCIS_HIGHLIGHTED;
    change.dwStateMask = TCIS_HIGHLIGHTED;
    EXPECT_TRUE(TabCtrl_SetItem(tab, 1, &change));
    // The mask still asks for text, now with a buffer of no length; the other fields must be
    // filled all the same.
    got.cchTextMax = 0;
    TabCtrl_GetItem(tab, 1, &got);
    EXPECT_EQ(got.iImage, 5);
    EXPECT_EQ(got.dwState, static_cast<DWORD>(TCIS_HIGHLIGHTED));
    EXPECT_EQ(got.lParam, 22) << "what was not named stays";
    EXPECT_FALSE(TabCtrl_SetItem(tab, 7, &change));

    // Removing "One" shifts the selected "Three" from 2 to 1. Removing "Three" itself then leaves
    // nothing selected: no neighbour takes over.
    EXPECT_TRUE(TabCtrl_DeleteItem(tab, 0));
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 1);
    EXPECT_TRUE(TabCtrl_DeleteItem(tab, 1));
    EXPECT_EQ(TabCtrl_GetCurSel(tab), -1) << "the selected item went";
    EXPECT_FALSE(TabCtrl_DeleteItem(tab, 5));
    EXPECT_TRUE(TabCtrl_DeleteAllItems(tab));
    EXPECT_EQ(TabCtrl_GetItemCount(tab), 0);
    EXPECT_TRUE(notes.empty()) << "none of this is the user's doing";
}

TEST_F(TabControlTest, TheProgramSelectsWithoutAWord) {
    HWND tab = Make({"One", "Two", "Three"});
    // TCM_SETCURSEL answers with the previous selection, here 0, and with -1 for an index out of
    // range, which leaves the selection alone.
    EXPECT_EQ(TabCtrl_SetCurSel(tab, 2), 0);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 2);
    EXPECT_EQ(TabCtrl_GetCurFocus(tab), 2);
    EXPECT_EQ(TabCtrl_SetCurSel(tab, 3), -1);
    EXPECT_EQ(TabCtrl_SetCurSel(tab, -1), -1);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 2);
    EXPECT_TRUE(notes.empty());
    // TCM_SETCURFOCUS selects as the user does.
    TabCtrl_SetCurFocus(tab, 1);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 1);
    EXPECT_EQ(notes, (Notes{"changing", "change"}));
}

TEST_F(TabControlTest, AClickSelectsItsTabOnceTheParentAgrees) {
    HWND tab = Make({"One", "Two", "Three"});
    ClickItem(tab, 2);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 2);
    EXPECT_EQ(notes, (Notes{"changing", "change", "click"}));
    EXPECT_EQ(GetFocus(), tab) << "the click brings the focus";
    notes.clear();
    ClickItem(tab, 2);
    EXPECT_EQ(notes, (Notes{"click"})) << "already selected";
    notes.clear();
    refuse_change = TRUE;
    ClickItem(tab, 0);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 2);
    EXPECT_EQ(notes, (Notes{"changing", "click"}));
    notes.clear();
    refuse_change = 0;
    // The selected tab stands over its neighbours' edges.
    RECT selected = ItemRect(tab, 2);
    dawnrig::test::click(tab, selected.left - 1, selected.top + 4);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 2);
    // Off the tabs the control lets the point through to its parent.
    notes.clear();
    dawnrig::test::click(tab, 280, 60);
    EXPECT_EQ(notes, (Notes{"parent down"}));
    dawnrig::test::click(tab, 10, 10, VK_RBUTTON);
    EXPECT_EQ(notes.back(), "rclick");
}

TEST_F(TabControlTest, ArrowKeysMoveTheSelectionWhileTheControlHasTheFocus) {
    HWND tab = Make({"One", "Two", "Three"});
    SetFocus(tab);
    notes.clear();
    // The steps build on each other: each starts at the tab where the last one ended. At either
    // end an arrow key stays put without asking the parent, so there is no wrapping; VK_DOWN is
    // reported but moves nothing in a single row.
    struct Step {
        UINT key;
        int selected;
        Notes heard;
    } steps[] = {
        {VK_RIGHT, 1, {"key 39", "changing", "change"}},
        {VK_RIGHT, 2, {"key 39", "changing", "change"}},
        {VK_RIGHT, 2, {"key 39"}},
        {VK_HOME, 0, {"key 36", "changing", "change"}},
        {VK_LEFT, 0, {"key 37"}},
        {VK_END, 2, {"key 35", "changing", "change"}},
        {VK_LEFT, 1, {"key 37", "changing", "change"}},
        {VK_DOWN, 1, {"key 40"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        dawnrig::test::press_key(s.key);
        EXPECT_EQ(TabCtrl_GetCurSel(tab), s.selected);
        EXPECT_EQ(notes, s.heard);
        notes.clear();
    }
    refuse_change = TRUE;
    dawnrig::test::press_key(VK_RIGHT);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 1);
    // Without DLGC_WANTARROWS a dialog would take the arrow keys to move between its controls.
    EXPECT_EQ(SendMessageA(tab, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

TEST_F(TabControlTest, ButtonsMoveTheFocusWithTheArrowsAndSelectWithSpace) {
    HWND tab = Make({"One", "Two", "Three"}, TCS_BUTTONS);
    SetFocus(tab);
    notes.clear();
    // With TCS_BUTTONS the focus and the selection part: the arrow moves just the focus, and the
    // parent is not asked until VK_SPACE, 32 in decimal.
    dawnrig::test::press_key(VK_RIGHT);
    EXPECT_EQ(TabCtrl_GetCurFocus(tab), 1);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 0);
    dawnrig::test::press_key(VK_SPACE);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 1);
    EXPECT_EQ(notes, (Notes{"key 39", "key 32", "changing", "change"}));
    // Buttons sit side by side a little apart, without a panel.
    RECT a = ItemRect(tab, 0), b = ItemRect(tab, 1);
    EXPECT_EQ(a.top, 0);
    EXPECT_EQ(b.left - a.right, 3);
    EXPECT_TRUE(
        dawnrig::test::save_png(parent, dawnrig::test::artifact_dir() + "/tabs_buttons.png"));
}

TEST_F(TabControlTest, TabsLieSideBySideAboveThePanel) {
    HWND tab = Make({"One", "Two", "A longer label"});
    RECT one = ItemRect(tab, 0), two = ItemRect(tab, 1), three = ItemRect(tab, 2);
    EXPECT_EQ(one.left, 2) << "room for the selected tab to widen";
    EXPECT_EQ(one.top, 2) << "and to rise";
    EXPECT_EQ(two.left, one.right);
    EXPECT_EQ(three.left, two.right);
    EXPECT_EQ(one.bottom, two.bottom);
    EXPECT_GT(three.right - three.left, two.right - two.left);
    EXPECT_EQ(TabCtrl_GetRowCount(tab), 1);

    // The display area lies inside the panel's edge under the row; the
    // other way round gives the window back.
    RECT client;
    GetClientRect(tab, &client);
    RECT display = client;
    // FALSE turns the window rectangle into the display area. With a client of 300 by 120 and a
    // row ending at 20 the result is 4, 24, 296, 116.
    TabCtrl_AdjustRect(tab, FALSE, &display);
    EXPECT_EQ(display.left, 4);
    EXPECT_EQ(display.top, one.bottom + 4);
    EXPECT_EQ(display.right, client.right - 4);
    EXPECT_EQ(display.bottom, client.bottom - 4);
    TabCtrl_AdjustRect(tab, TRUE, &display);
    EXPECT_TRUE(EqualRect(&display, &client));

    // An image widens each tab by its width and a gap, and the row grows
    // to the taller of the image and the text.
    int height = one.bottom - one.top;
    WithIcons(tab);
    RECT with_icon = ItemRect(tab, 1);
    EXPECT_EQ((with_icon.right - with_icon.left) - (two.right - two.left), 16 + 3);
    EXPECT_EQ(with_icon.bottom - with_icon.top, std::max(height, 16 + 7));

    TCHITTESTINFO hit{};
    // Eight pixels in from the left is on the 16 pixel icon; eight in from the right, tried next,
    // is on the label.
    hit.pt = POINT{with_icon.left + 8, (with_icon.top + with_icon.bottom) / 2};
    EXPECT_EQ(TabCtrl_HitTest(tab, &hit), 1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEMICON));
    hit.pt.x = with_icon.right - 8;
    EXPECT_EQ(TabCtrl_HitTest(tab, &hit), 1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEMLABEL));
    hit.pt = POINT{250, 80};
    EXPECT_EQ(TabCtrl_HitTest(tab, &hit), -1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_NOWHERE));

    // Fixed widths, and the padding.
    HWND fixed = Make({"One", "A longer label"}, TCS_FIXEDWIDTH);
    TabCtrl_SetItemSize(fixed, 70, 24);
    EXPECT_EQ(ItemRect(fixed, 0).right - ItemRect(fixed, 0).left, 70);
    EXPECT_EQ(ItemRect(fixed, 1).right - ItemRect(fixed, 1).left, 70);
    EXPECT_EQ(ItemRect(fixed, 1).bottom - ItemRect(fixed, 1).top, 24);
    HWND padded = Make({"One"});
    int before = ItemRect(padded, 0).right - ItemRect(padded, 0).left;
    TabCtrl_SetPadding(padded, 10, 3);
    // Both sides grow from a default of 6 to 10, so the tab widens by 2 * 4 = 8.
    EXPECT_EQ(ItemRect(padded, 0).right - ItemRect(padded, 0).left, before + 8);
}

TEST_F(TabControlTest, OwnerDrawnTabsAreDrawnByTheParent) {
    HWND tab = Make({}, TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH);
    TabCtrl_SetItemSize(tab, 60, 20);
    // Index 9 is past the end, so each item is appended: 5 belongs to tab 0, which becomes
    // selected, and 6 to tab 1.
    for (LPARAM data : {5, 6}) {
        TCITEMA item{};
        item.mask = TCIF_PARAM;
        item.lParam = data;
        TabCtrl_InsertItem(tab, 9, &item);
    }
    // Drops what was recorded while the tabs were made, so that one full repaint gives one entry
    // per tab.
    draws.clear();
    InvalidateRect(tab, nullptr, TRUE);
    dawnrig::test::pump();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].type, static_cast<UINT>(ODT_TAB));
    EXPECT_EQ(draws[0].id, 77u);
    EXPECT_EQ(draws[0].item, 1u) << "the selected tab last, over the others";
    EXPECT_EQ(draws[0].state, 0u);
    EXPECT_EQ(draws[0].data, 6u);
    EXPECT_EQ(draws[1].item, 0u);
    EXPECT_EQ(draws[1].state, static_cast<UINT>(ODS_SELECTED));
}

TEST_F(TabControlTest, TheClassicLook) {
    HWND tab = Make({"General", "Alarm", "Chime"});
    TabCtrl_SetCurSel(tab, 1);
    dawnrig::test::pump();
    const COLORREF face = GetSysColor(COLOR_3DFACE), light = GetSysColor(COLOR_3DHILIGHT),
                   dark = GetSysColor(COLOR_3DDKSHADOW), shadow = GetSysColor(COLOR_3DSHADOW);
    // The selected tab is drawn two pixels beyond its rectangle, so with a row top of 2 its top
    // edge is on row 0, while its neighbours' stays on row 2.
    RECT first = ItemRect(tab, 0), selected = ItemRect(tab, 1), last = ItemRect(tab, 2);
    int panel = first.bottom;
    int x = (first.left + first.right) / 2, sx = (selected.left + selected.right) / 2;
    // Each entry is one point in client coordinates. The fixed ones follow from the default size
    // of 300 by 120: column 299 and row 119 are the outermost, and column 298 is the inner line of
    // the right edge.
    struct Pixel {
        const char* what;
        int x, y;
        COLORREF colour;
    } pixels[] = {
        {"a tab's top edge", x, first.top, light},
        {"above it, the background", x, first.top - 1, face},
        {"the selected tab's top edge, two pixels higher", sx, selected.top - 2, light},
        {"its left edge reaches past its neighbour's right one", selected.left - 2,
         selected.top + 3, light},
        {"a tab's right edge", last.right - 1, last.top + 4, dark},
        {"inside it", last.right - 2, last.top + 4, shadow},
        {"its top right corner", last.right - 2, last.top + 1, dark},
        {"a tab's top left corner", first.left + 1, first.top + 1, light},
        {"the corner's outside", first.left, first.top, face},
        {"a tab's left edge", first.left, first.top + 4, light},
        {"the panel's top edge under a tab", x, panel, light},
        {"no edge under the selected tab: it joins the panel", sx, panel, face},
        {"the panel's left edge", 0, panel + 10, light},
        {"its right edge", 299, panel + 10, dark},
        {"its bottom edge", 150, 119, dark},
        {"inside it", 298, panel + 10, shadow},
        {"the panel", 150, 60, face},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(dawnrig::test::pixel(tab, p.x, p.y), p.colour) << p.what;
    // Counts pixels of exactly this colour, right and bottom exclusive. It sees what was last
    // painted, so pump must run after each change and before the count.
    auto count = [&](COLORREF colour, RECT area) {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int xx = area.left; xx < area.right; ++xx)
                n += dawnrig::test::pixel(tab, xx, y) == colour;
        return n;
    };
    // Inside the selected tab's edges.
    RECT label = selected;
    EXPECT_GT(count(GetSysColor(COLOR_BTNTEXT), label), 20) << "the label";
    std::string dir = dawnrig::test::artifact_dir();
    EXPECT_TRUE(dawnrig::test::save_png(tab, dir + "/tabs.png"));

    // The focus: a dotted rectangle round the selected tab's label.
    int dark_before = count(GetSysColor(COLOR_BTNTEXT), label);
    SetFocus(tab);
    dawnrig::test::pump();
    EXPECT_GT(count(GetSysColor(COLOR_BTNTEXT), label), dark_before + 20);
    EXPECT_TRUE(dawnrig::test::save_png(tab, dir + "/tabs_focused.png"));

    // Disabled: the labels grey and embossed.
    SetFocus(parent);
    EnableWindow(tab, FALSE);
    dawnrig::test::pump();
    EXPECT_EQ(count(GetSysColor(COLOR_BTNTEXT), label), 0);
    EXPECT_GT(count(GetSysColor(COLOR_3DSHADOW), label), 20);
    EXPECT_TRUE(dawnrig::test::save_png(tab, dir + "/tabs_disabled.png"));

    EnableWindow(tab, TRUE);
    WithIcons(tab);
    TabCtrl_HighlightItem(tab, 2, TRUE);
    dawnrig::test::pump();
    // The rectangle is read anew because the icons have widened the tabs; label is out of date
    // from here on.
    EXPECT_GT(count(GetSysColor(COLOR_HIGHLIGHT), ItemRect(tab, 2)), 20);
    EXPECT_TRUE(dawnrig::test::save_png(tab, dir + "/tabs_icons.png"));
}

} // namespace
