// PropertySheetA: a modal sheet of three pages, made when first shown, told
// of activation, leaving, applying and cancelling in the platform's order;
// the keyboard (Ctrl+Tab, Tab, Enter, Esc, mnemonics), clicks on the tabs,
// the owner and its timer while the sheet is open, the return values, the
// records' sizes, the PSM_* messages and the classic look.
#include "dawnrig_test.h"
#include "image_resource.h"
#include "test_resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The tests drive real sheets from inside PropertySheetA's modal loop: Run queues a lambda, the
// sheet opens, and the lambda clicks, types and checks once the loop is idle. PageProc serves
// every page; it writes what it is told into heard and replies from answers. Heard() hands that
// list over and empties it, so each comparison covers just the events since the one before. These
// records are globals because the window procedures have no pointer to the fixture, and SetUp
// clears them. A lambda must close its sheet, or PropertySheetA does not return.
constexpr DWORD standard_flags = PSH_PROPSHEETPAGE | PSH_USEICONID | PSH_NOAPPLYNOW;

// What the pages heard, as "page:event", pages numbered from 1, and what
// they answer.
std::vector<std::string> heard;
// Keyed by page number and notification code. A missing entry answers 0, which accepts whatever is
// asked.
std::map<std::pair<int, UINT>, LRESULT> answers;
std::map<int, std::function<void(HWND)>> on_init;
std::map<int, const PROPSHEETPAGEA*> records; // WM_INITDIALOG's, by page
int owner_ticks = 0;

HINSTANCE Module() {
    return GetModuleHandleA(nullptr);
}

// Reads back the number that WM_INITDIALOG stored. Page numbers start at 1 but the sheet's indexes
// start at 0, so index 1 is the page heard as "2:".
int PageOf(HWND page) {
    return static_cast<int>(GetWindowLongPtrA(page, DWLP_USER));
}

std::string Name(UINT code) {
    switch (code) {
    case PSN_SETACTIVE: return "setactive";
    case PSN_KILLACTIVE: return "killactive";
    case PSN_APPLY: return "apply";
    case PSN_RESET: return "reset";
    case PSN_QUERYCANCEL: return "querycancel";
    case PSN_HELP: return "help";
    }
    // Notification codes are negative numbers kept in a UINT. The cast prints them as such and not
    // as values above four billion.
    return "notify " + std::to_string(static_cast<int>(code));
}

INT_PTR CALLBACK PageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: {
        // A page's WM_INITDIALOG carries its PROPSHEETPAGE record, and the record's lParam holds
        // the page number. Later messages carry no record, so the number is saved in the window.
        auto* psp = reinterpret_cast<PROPSHEETPAGEA*>(lp);
        int n = static_cast<int>(psp->lParam);
        SetWindowLongPtrA(page, DWLP_USER, n);
        records[n] = psp;
        heard.push_back(std::to_string(n) + ":init");
        if (on_init.count(n)) on_init[n](page);
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* n = reinterpret_cast<PSHNOTIFY*>(lp);
        int p = PageOf(page);
        std::string event = std::to_string(p) + ":" + Name(n->hdr.code);
        // For these two the lParam tells how the sheet was left. An apply has 1 for OK and 0 for
        // Apply; a reset has 1 for the close box and 0 for Cancel or Esc.
        if (n->hdr.code == PSN_APPLY || n->hdr.code == PSN_RESET)
            event += "(" + std::to_string(n->lParam) + ")";
        heard.push_back(event);
        auto it = answers.find({p, n->hdr.code});
        // A dialog procedure's return value just says that the message was handled; the real
        // answer goes into DWLP_MSGRESULT. It is written even when it is 0, or an earlier answer
        // would still stand there.
        SetWindowLongPtrA(page, DWLP_MSGRESULT, it != answers.end() ? it->second : 0);
        return TRUE;
    }
    case WM_COMMAND:
        heard.push_back(std::to_string(PageOf(page)) + ":command " + std::to_string(LOWORD(wp)));
        return TRUE;
    case PSM_QUERYSIBLINGS:
        heard.push_back(std::to_string(PageOf(page)) + ":siblings " + std::to_string(wp));
        // The page whose number is in lp answers 77 and the others answer 0. A non-zero answer
        // ends the round of questions.
        SetWindowLongPtrA(page, DWLP_MSGRESULT, PageOf(page) == static_cast<int>(lp) ? 77 : 0);
        return TRUE;
    }
    return FALSE;
}

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER) {
        ++owner_ticks;
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// The three pages as the program gives them.
struct Pages {
    // The records hold resource ids and plain pointers, and they own nothing. A copy can be
    // changed without touching the original.
    PROPSHEETPAGEA page[3] = {};
    Pages() {
        const int templates[] = {IDD_PAGE_ONE, IDD_PAGE_TWO, IDD_PAGE_THREE};
        const int icons[] = {IDI_WATCH, IDI_LAYERS, IDI_MASKED};
        for (int i = 0; i < 3; ++i) {
            page[i].dwSize = sizeof(PROPSHEETPAGEA);
            page[i].dwFlags = PSP_USEICONID;
            page[i].hInstance = Module();
            page[i].pszTemplate = MAKEINTRESOURCEA(templates[i]);
            page[i].pszIcon = MAKEINTRESOURCEA(icons[i]);
            page[i].pfnDlgProc = PageProc;
            page[i].lParam = i + 1;
        }
    }
};

// The header points at the fixture's own pages and owner window, so a test changes header or pages
// first and then calls Run. Both are rebuilt for each test, but changes made inside a test last
// through all its openings.
class PropertySheetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        // Timers run on this clock, so a test decides by advance_clock when a tick falls due.
        dawnrig::test::use_virtual_clock(dawnrig::test::make_time(2000, 1, 3, 9, 0, 0));
        heard.clear();
        answers.clear();
        on_init.clear();
        records.clear();
        owner_ticks = 0;
        // A static local registers the class once in the process; registering the same name again
        // would fail.
        static bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = OwnerProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
            wc.lpszClassName = "SheetOwner";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        owner = CreateWindowExA(0, "SheetOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                                700, 500, nullptr, nullptr, nullptr, nullptr);
        header.dwSize = sizeof header;
        header.dwFlags = standard_flags;
        header.hwndParent = owner;
        header.hInstance = Module();
        header.pszIcon = MAKEINTRESOURCEA(IDI_LAYERS);
        header.pszCaption = "Alarm Settings";
        header.nPages = 3;
        header.nStartPage = 0;
        header.ppsp = pages.page;
    }
    void TearDown() override { dawnrig::test::reset(); }

    // Runs the sheet; `step` acts in it once its loop is idle.
    INT_PTR Run(std::function<void(HWND)> step) {
        // Queued before the sheet is opened, because PropertySheetA does not come back until the
        // sheet is closed.
        dawnrig::test::when_modal_idle(std::move(step));
        INT_PTR result = PropertySheetA(&header);
        // A sheet that failed to open has not run its step. Left in the queue, the step would act
        // in the next modal loop.
        dawnrig::test::drop_modal_steps();
        return result;
    }

    HWND owner = nullptr;
    Pages pages;
    PROPSHEETHEADERA header{};
};

HWND Tab(HWND sheet) {
    return PropSheet_GetTabControl(sheet);
}

int Current(HWND sheet) {
    // Goes by the page's window and not by the tab control, so tests can compare this index with
    // the selected tab and notice when the two disagree.
    return PropSheet_HwndToIndex(sheet, PropSheet_GetCurrentPageHwnd(sheet));
}

void ClickTab(HWND sheet, int i) {
    RECT r{};
    // The rectangle is in the tab control's client coordinates, the same ones in which the click
    // is made. The middle of the tab keeps clear of its edges.
    TabCtrl_GetItemRect(Tab(sheet), i, &r);
    dawnrig::test::click(Tab(sheet), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void Chord(std::initializer_list<UINT> held, UINT key) {
    // The held keys stay down while the other key is pressed and are then released, so no modifier
    // leaks into the next step.
    for (UINT k : held)
        dawnrig::test::key_down(k);
    dawnrig::test::press_key(key);
    for (UINT k : held)
        dawnrig::test::key_up(k);
}

void ClickButton(HWND sheet, int id) {
    // The point (10, 10) lies well inside a button of 75 by 23 pixels.
    dawnrig::test::click(GetDlgItem(sheet, id), 10, 10);
}

std::vector<std::string> Heard() {
    // Exchanging the list for an empty one makes reading it also clear it. A bare call to Heard()
    // therefore discards the events so far.
    return std::exchange(heard, {});
}

using Events = std::vector<std::string>;

TEST_F(PropertySheetTest, PagesAreMadeWhenFirstShownAndKeptUntilTheSheetCloses) {
    HWND first = nullptr, second = nullptr;
    INT_PTR result = Run([&](HWND sheet) {
        EXPECT_EQ(Heard(), (Events{"1:init", "1:setactive"}));
        EXPECT_EQ(PropSheet_IndexToHwnd(sheet, 1), nullptr) << "not shown yet";
        EXPECT_EQ(PropSheet_IndexToHwnd(sheet, 2), nullptr);
        first = PropSheet_GetCurrentPageHwnd(sheet);
        ASSERT_NE(first, nullptr);
        // Pages are children of the sheet and not of the tab control, though they lie on top of
        // it.
        EXPECT_EQ(GetParent(first), sheet);
        DWORD style = static_cast<DWORD>(GetWindowLongA(first, GWL_STYLE));
        // WS_CAPTION and WS_DISABLED are in the mask to show that they are absent: a page has to
        // be a bare, enabled child whatever its template asked for.
        EXPECT_EQ(style & (WS_CHILD | DS_CONTROL | WS_CAPTION | WS_DISABLED | WS_VISIBLE),
                  static_cast<DWORD>(WS_CHILD | DS_CONTROL | WS_VISIBLE));
        // This style lets the dialog manager go into the page when it looks for the next control.
        EXPECT_TRUE(GetWindowLongA(first, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);

        ClickTab(sheet, 1);
        EXPECT_EQ(Heard(), (Events{"1:killactive", "2:init", "2:setactive"}));
        second = PropSheet_GetCurrentPageHwnd(sheet);
        EXPECT_FALSE(IsWindowVisible(first));
        EXPECT_TRUE(IsWindowVisible(second));

        ClickTab(sheet, 0);
        EXPECT_EQ(Heard(), (Events{"2:killactive", "1:setactive"})) << "made once";
        EXPECT_EQ(PropSheet_GetCurrentPageHwnd(sheet), first);
        EXPECT_TRUE(IsWindow(second));
        EXPECT_FALSE(IsWindowVisible(second));
        ClickButton(sheet, IDOK);
    });
    EXPECT_GT(result, 0);
    // The active page is first asked whether it may be left; then the pages made so far are told
    // to apply. The third page was never shown, so it hears nothing.
    EXPECT_EQ(Heard(), (Events{"1:killactive", "1:apply(1)", "2:apply(1)"}));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(second));
}

TEST_F(PropertySheetTest, APageIsInitialisedWithTheSheetsCopyOfItsRecord) {
    header.nStartPage = 1;
    Run([&](HWND sheet) {
        // The start index is 1, so the page made is number 2.
        const PROPSHEETPAGEA* got = records[2];
        ASSERT_NE(got, nullptr);
        // The sheet keeps a copy, so a page that writes to the record it was given does not change
        // the program's own.
        EXPECT_NE(got, &pages.page[1]);
        EXPECT_EQ(got->dwSize, sizeof(PROPSHEETPAGEA));
        EXPECT_EQ(got->lParam, 2);
        EXPECT_EQ(got->pszTemplate, MAKEINTRESOURCEA(IDD_PAGE_TWO));
        EXPECT_EQ(got->pfnDlgProc, &PageProc);
        ClickButton(sheet, IDCANCEL);
    });
}

TEST_F(PropertySheetTest, OkAppliesEveryPageMadeDuringThisOpeningAndNoOther) {
    header.nStartPage = 1;
    INT_PTR result = Run([&](HWND sheet) {
        ClickTab(sheet, 2);
        Heard();
        ClickButton(sheet, IDOK);
    });
    EXPECT_EQ(result, 1);
    // Page 1 was never shown in this opening and is left out.
    EXPECT_EQ(Heard(), (Events{"3:killactive", "2:apply(1)", "3:apply(1)"}));
    // A second opening makes its pages again and applies only those.
    result = Run([&](HWND sheet) {
        Heard();
        ClickButton(sheet, IDOK);
    });
    EXPECT_EQ(result, 1);
    // Page 3 was made in the first opening but not in this one. Nothing about made pages carries
    // over, although the header is the same.
    EXPECT_EQ(Heard(), (Events{"2:killactive", "2:apply(1)"}));
}

TEST_F(PropertySheetTest, CancelEscAndTheCloseBoxApplyNothing) {
    struct Case {
        const char* how;
        std::function<void(HWND)> act;
        // The lParam expected with PSN_RESET, in the form PageProc writes it.
        const char* reset;
    } cases[] = {
        {"Cancel", [](HWND s) { ClickButton(s, IDCANCEL); }, "(0)"},
        {"Esc", [](HWND) { dawnrig::test::press_key(VK_ESCAPE); }, "(0)"},
        {"the close box", [](HWND s) { SendMessageA(s, WM_CLOSE, 0, 0); }, "(1)"},
        {"Esc on a page's control",
         [](HWND) {
             // Tab moves the focus from the tabs into the page, so this Esc starts from a control
             // inside the page and must still reach the sheet.
             dawnrig::test::press_key(VK_TAB);
             dawnrig::test::press_key(VK_ESCAPE);
         },
         "(0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        INT_PTR result = Run([&](HWND sheet) {
            // Visiting the second page and coming back leaves two pages made, with the first one
            // active.
            ClickTab(sheet, 1);
            ClickTab(sheet, 0);
            Heard();
            c.act(sheet);
        });
        EXPECT_EQ(result, 0);
        std::string reset = c.reset;
        // Only the active page is asked whether to cancel, but every page made is told to reset.
        // There is no killactive on this way out.
        EXPECT_EQ(Heard(), (Events{"1:querycancel", "1:reset" + reset, "2:reset" + reset}));
    }
}

TEST_F(PropertySheetTest, AnAnswerToQueryCancelKeepsTheSheetOpen) {
    // A non-zero answer to this question forbids the cancelling.
    answers[{1, PSN_QUERYCANCEL}] = TRUE;
    bool open_after = false;
    INT_PTR result = Run([&](HWND sheet) {
        Heard();
        dawnrig::test::press_key(VK_ESCAPE);
        open_after = IsWindowVisible(sheet) != FALSE;
        EXPECT_EQ(Heard(), (Events{"1:querycancel"}));
        // The refusal has to be withdrawn before the second try, or the sheet would stay open and
        // Run would not return.
        answers.clear();
        ClickButton(sheet, IDCANCEL);
    });
    EXPECT_TRUE(open_after);
    EXPECT_EQ(result, 0);
}

TEST_F(PropertySheetTest, ARefusedKillActiveKeepsThePage) {
    // A non-zero answer means that the page does not let itself be left.
    answers[{1, PSN_KILLACTIVE}] = TRUE;
    INT_PTR result = Run([&](HWND sheet) {
        Heard();
        ClickTab(sheet, 1);
        EXPECT_EQ(TabCtrl_GetCurSel(Tab(sheet)), 0) << "the tab stays";
        EXPECT_EQ(Current(sheet), 0);
        Chord({VK_CONTROL}, VK_TAB);
        EXPECT_EQ(Current(sheet), 0);
        EXPECT_FALSE(PropSheet_SetCurSel(sheet, nullptr, 2));
        // The active page is asked before the next one is made, so after a refusal the other pages
        // still have no window.
        EXPECT_EQ(PropSheet_IndexToHwnd(sheet, 1), nullptr);
        EXPECT_EQ(PropSheet_IndexToHwnd(sheet, 2), nullptr);
        ClickButton(sheet, IDOK);
        EXPECT_TRUE(IsWindowVisible(sheet)) << "OK is refused too";
        // One entry for each attempt: the click, Ctrl+Tab, PropSheet_SetCurSel and OK. No apply
        // follows the refused OK.
        EXPECT_EQ(Heard(),
                  (Events{"1:killactive", "1:killactive", "1:killactive", "1:killactive"}));
        answers.clear();
        ClickButton(sheet, IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Heard(), (Events{"1:killactive", "1:apply(1)"}));
}

TEST_F(PropertySheetTest, APageRefusingActivationPassesItOnOrNamesAnother) {
    // An answer of -1 declines activation and leaves the choice of another page to the sheet.
    answers[{2, PSN_SETACTIVE}] = -1;
    Run([&](HWND sheet) {
        Heard();
        ClickTab(sheet, 1);
        EXPECT_EQ(Current(sheet), 2) << "on to the next page";
        EXPECT_EQ(TabCtrl_GetCurSel(Tab(sheet)), 2);
        // The second page has to be made before it can be asked, so its init is heard although it
        // is not the page that ends up showing.
        EXPECT_EQ(Heard(),
                  (Events{"1:killactive", "2:init", "2:setactive", "3:init", "3:setactive"}));
        // Going from index 2 down to 1, the search carries on downwards to 0, where the step
        // before went upwards from 1 to 2.
        ClickTab(sheet, 1);
        EXPECT_EQ(Current(sheet), 0) << "going back, the one before";
        EXPECT_EQ(Heard(), (Events{"3:killactive", "2:setactive", "1:setactive"}));
        // An answer other than 0 or -1 is taken as the resource id of the page to show.
        answers[{2, PSN_SETACTIVE}] = IDD_PAGE_THREE;
        ClickTab(sheet, 1);
        EXPECT_EQ(Current(sheet), 2) << "by the template's id";
        EXPECT_EQ(Heard(), (Events{"1:killactive", "2:setactive", "3:setactive"}));
        ClickButton(sheet, IDCANCEL);
    });
}

TEST_F(PropertySheetTest, TheStartPageIsTheOneAskedForOrElseTheFirst) {
    // A start index past the last page falls back to the first, and -1 becomes a huge UINT that
    // does the same. With PSH_USEPSTARTPAGE the name is looked up among the page titles, and an
    // unknown name also gives the first page.
    struct Case {
        DWORD flags;
        UINT start;
        LPCSTR name;
        int shown;
    } cases[] = {
        {0, 2, nullptr, 2},
        {0, 3, nullptr, 0},
        {0, 77, nullptr, 0},
        {0, static_cast<UINT>(-1), nullptr, 0},
        {PSH_USEPSTARTPAGE, 0, "Chime", 1},
        {PSH_USEPSTARTPAGE, 0, "scheduler", 2},
        {PSH_USEPSTARTPAGE, 0, "Nowhere", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : std::to_string(c.start));
        header.dwFlags = standard_flags | c.flags;
        // The index and the name share one union in the header, so setting one overwrites the
        // other.
        if (c.name != nullptr)
            header.pStartPage = c.name;
        else
            header.nStartPage = c.start;
        int shown = -1;
        Run([&](HWND sheet) {
            shown = Current(sheet);
            EXPECT_EQ(TabCtrl_GetCurSel(Tab(sheet)), shown);
            ClickButton(sheet, IDCANCEL);
        });
        EXPECT_EQ(shown, c.shown);
        // The start page must also be the first one made, with no detour through page 1.
        EXPECT_EQ(heard.front(), std::to_string(c.shown + 1) + ":init");
        heard.clear();
    }
}

TEST_F(PropertySheetTest, CtrlTabAndCtrlShiftTabGoRoundThePages) {
    // The steps run in one sheet, and each starts where the last one ended. From index 0, Ctrl+Tab
    // goes to 1, 2 and round to 0; with Shift it goes back round to 2 and then 1. Ctrl+Page Up
    // goes on to 0 and Ctrl+Page Down to 1.
    struct Step {
        std::initializer_list<UINT> held;
        UINT key;
        int page;
    } steps[] = {
        {{VK_CONTROL}, VK_TAB, 1},           {{VK_CONTROL}, VK_TAB, 2},
        {{VK_CONTROL}, VK_TAB, 0},           {{VK_CONTROL, VK_SHIFT}, VK_TAB, 2},
        {{VK_CONTROL, VK_SHIFT}, VK_TAB, 1}, {{VK_CONTROL}, VK_PRIOR, 0},
        {{VK_CONTROL}, VK_NEXT, 1},
    };
    Run([&](HWND sheet) {
        for (const Step& s : steps) {
            Chord(s.held, s.key);
            EXPECT_EQ(Current(sheet), s.page);
            EXPECT_EQ(TabCtrl_GetCurSel(Tab(sheet)), s.page);
            EXPECT_EQ(GetFocus(), Tab(sheet)) << "the focus stays on the tabs";
        }
        // From a page's control the focus goes into the next page.
        dawnrig::test::press_key(VK_TAB);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_PAGE_HOURLY);
        Chord({VK_CONTROL}, VK_TAB);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_PAGE_RUN);
        ClickButton(sheet, IDCANCEL);
    });
}

TEST_F(PropertySheetTest, ClicksOnTheTabsShowTheirPagesAndLeaveTheFocusOnTheTabs) {
    Run([&](HWND sheet) {
        for (int i : {2, 1, 0, 2}) {
            ClickTab(sheet, i);
            EXPECT_EQ(Current(sheet), i);
            for (int j = 0; j < 3; ++j) {
                // A page not shown so far has no window and is skipped. Of those that do, just the
                // current one may be visible.
                if (HWND page = PropSheet_IndexToHwnd(sheet, j)) {
                    EXPECT_EQ(IsWindowVisible(page) != FALSE, j == i) << i << " " << j;
                }
            }
            EXPECT_EQ(GetFocus(), Tab(sheet));
        }
        // A click off the tabs, on the panel, changes nothing.
        RECT r;
        // The bottom right corner of the client area belongs to the display panel, away from the
        // tabs.
        GetClientRect(Tab(sheet), &r);
        dawnrig::test::click(Tab(sheet), r.right - 3, r.bottom - 3);
        EXPECT_EQ(Current(sheet), 2);
        ClickButton(sheet, IDCANCEL);
    });
}

TEST_F(PropertySheetTest, TheOwnerIsDisabledAndItsTimerKeepsFiringWhileTheSheetIsOpen) {
    SetTimer(owner, 3, 500, nullptr);
    bool owner_enabled = true;
    // The step returns true to be called again at the next idle moment and false when it is done.
    // PropertySheetA is called directly below because Run takes a step that runs once.
    dawnrig::test::while_modal_idle([&](HWND sheet) {
        // Turns false the first time the owner is found disabled, and stays false after that.
        owner_enabled = owner_enabled && IsWindowEnabled(owner);
        // Each round moves the clock by one timer period: ticks 0 to 3 advance it, and at 4 the
        // sheet is cancelled. The owner's timer must fire inside the sheet's loop, or this would
        // go on for ever.
        if (owner_ticks < 4) {
            dawnrig::test::advance_clock(500);
            return true;
        }
        ClickButton(sheet, IDCANCEL);
        return false;
    });
    EXPECT_EQ(PropertySheetA(&header), 0);
    EXPECT_EQ(owner_ticks, 4);
    EXPECT_FALSE(owner_enabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // A disabled window cannot be activated, so the owner has to be enabled again before the sheet
    // goes away if the activation is to return to it.
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(PropertySheetTest, TabGoesThroughThePageThenTheButtonsThenTheTabs) {
    Run([&](HWND sheet) {
        HWND tab = Tab(sheet);
        ASSERT_EQ(GetFocus(), tab) << "the sheet opens with the focus on the tabs";
        std::vector<int> order;
        // Six presses make one full round: three stops in the page, OK, Cancel, and the tabs
        // again, written as -1. IDC_PAGE_DAILY is on this page too but is not a stop of its own.
        for (int i = 0; i < 6; ++i) {
            dawnrig::test::press_key(VK_TAB);
            order.push_back(GetFocus() == tab ? -1 : GetDlgCtrlID(GetFocus()));
        }
        EXPECT_EQ(order, (std::vector<int>{IDC_PAGE_ONCE, IDC_PAGE_BEEP, IDC_PAGE_TRY, IDOK,
                                           IDCANCEL, -1}));
        // Going backwards from the tabs leads to the last button, so the ring closes in both
        // directions.
        Chord({VK_SHIFT}, VK_TAB);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);
        ClickButton(sheet, IDCANCEL);
    });
}

TEST_F(PropertySheetTest, EnterIsOkAndMnemonicsReachThePagesControls) {
    INT_PTR result = Run([&](HWND sheet) {
        HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        Heard();
        // The focus is still on the tabs here. The letter belongs to a control inside the page, so
        // the search for mnemonics must go down into the page's children.
        Chord({VK_MENU}, 'B');
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_PAGE_BEEP), BST_CHECKED);
        Chord({VK_MENU}, 'T');
        Chord({VK_MENU}, 'D');
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_PAGE_DAILY), BST_CHECKED);
        // The controls report to their own page with WM_COMMAND and not to the sheet, so PageProc
        // hears them under page 1.
        EXPECT_EQ(Heard(), (Events{"1:command " + std::to_string(IDC_PAGE_BEEP),
                                   "1:command " + std::to_string(IDC_PAGE_TRY),
                                   "1:command " + std::to_string(IDC_PAGE_DAILY)}));
        dawnrig::test::press_key(VK_RETURN);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Heard(), (Events{"1:killactive", "1:apply(1)"}));
}

TEST_F(PropertySheetTest, ApplyWaitsForAChangeAndAppliesWithoutClosing) {
    // Without PSH_NOAPPLYNOW in the flags the sheet has an Apply button.
    header.dwFlags = PSH_PROPSHEETPAGE;
    INT_PTR result = Run([&](HWND sheet) {
        HWND apply = GetDlgItem(sheet, ID_APPLY_NOW);
        ASSERT_NE(apply, nullptr);
        EXPECT_FALSE(IsWindowEnabled(apply));
        HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        PropSheet_Changed(sheet, page);
        EXPECT_TRUE(IsWindowEnabled(apply));
        // The button goes grey again when the last changed page takes its change back.
        PropSheet_UnChanged(sheet, page);
        EXPECT_FALSE(IsWindowEnabled(apply));
        // The mark belongs to the page and not to the active tab, so it must survive the switch to
        // the second page.
        PropSheet_Changed(sheet, page);
        ClickTab(sheet, 1);
        Heard();
        ClickButton(sheet, ID_APPLY_NOW);
        // Both pages made are told to apply, not just the changed one. The 0 says that the sheet
        // stays open.
        EXPECT_EQ(Heard(), (Events{"2:killactive", "1:apply(0)", "2:apply(0)"}));
        EXPECT_TRUE(IsWindowVisible(sheet));
        EXPECT_FALSE(IsWindowEnabled(apply)) << "nothing is changed any more";
        ClickButton(sheet, IDCANCEL);
    });
    // Cancel alone would return 0, but the earlier Apply had already kept something, and the
    // result has to tell the program so.
    EXPECT_EQ(result, 1) << "the applied changes were kept";
    // The pages hear the usual reset even so; the earlier Apply does not spare them.
    EXPECT_EQ(Heard(), (Events{"2:querycancel", "1:reset(0)", "2:reset(0)"}));
}

TEST_F(PropertySheetTest, AnInvalidPageKeepsTheSheetOpenOnItselfOrOnThePageThatWasActive) {
    // The second page refuses while the third is active. PSNRET_INVALID moves the sheet to the
    // refusing page, index 1; PSNRET_INVALID_NOCHANGEPAGE leaves it on index 2.
    struct Case {
        LRESULT answer;
        int stays_on;
    } cases[] = {{PSNRET_INVALID, 1}, {PSNRET_INVALID_NOCHANGEPAGE, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        answers.clear();
        answers[{2, PSN_APPLY}] = c.answer;
        int on = -1;
        bool open = false;
        Run([&](HWND sheet) {
            ClickTab(sheet, 1);
            ClickTab(sheet, 2);
            Heard();
            ClickButton(sheet, IDOK);
            open = IsWindowVisible(sheet) != FALSE;
            on = Current(sheet);
            // Cleared while the sheet is open, so that the Cancel after it meets the default
            // answers.
            answers.clear();
            ClickButton(sheet, IDCANCEL);
        });
        EXPECT_TRUE(open);
        EXPECT_EQ(on, c.stays_on);
        // Pages are asked in order and the first refusal stops the round, so there is no apply for
        // page 3.
        Events expected{"3:killactive", "1:apply(1)", "2:apply(1)"};
        // Heard only when the sheet really switches to the refusing page.
        if (c.stays_on == 1) expected.insert(expected.end(), {"2:setactive"});
        // The question goes to the page that is active by then: page 2 in the first case and page
        // 3 in the second. All three pages were made, so all three are reset.
        expected.insert(expected.end(), {std::to_string(c.stays_on + 1) + ":querycancel",
                                         "1:reset(0)", "2:reset(0)", "3:reset(0)"});
        EXPECT_EQ(Heard(), expected) << "the third page is not asked to apply";
    }
}

TEST_F(PropertySheetTest, TheRecordsSizesAreChecked) {
    // The accepted sizes are those of the published versions of the records. A size that lies
    // between two versions or beyond the newest is refused, and so is a size of zero.
    struct Case {
        const char* what;
        DWORD header_size;
        DWORD page_size;
        bool opens;
    } cases[] = {
        {"the full header and page", sizeof(PROPSHEETHEADERA), sizeof(PROPSHEETPAGEA), true},
        {"the first versions", PROPSHEETHEADERA_V1_SIZE, PROPSHEETPAGEA_V1_SIZE, true},
        {"pages of each version", sizeof(PROPSHEETHEADERA), PROPSHEETPAGEA_V2_SIZE, true},
        {"and of the third", sizeof(PROPSHEETHEADERA), PROPSHEETPAGEA_V3_SIZE, true},
        {"no size", 0, sizeof(PROPSHEETPAGEA), false},
        {"a header between versions", PROPSHEETHEADERA_V1_SIZE + 8, sizeof(PROPSHEETPAGEA), false},
        {"a header too long", sizeof(PROPSHEETHEADERA) + 8, sizeof(PROPSHEETPAGEA), false},
        {"a page too short", sizeof(PROPSHEETHEADERA), PROPSHEETPAGEA_V1_SIZE - 8, false},
        {"pages without a size", sizeof(PROPSHEETHEADERA), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.header_size) + "/" +
                     std::to_string(c.page_size));
        // The pages lie one after the other, each as long as it says.
        std::vector<unsigned char> bytes(3 * std::max<size_t>(c.page_size, 8));
        for (int i = 0; i < 3; ++i) {
            PROPSHEETPAGEA p = pages.page[i];
            p.dwSize = c.page_size;
            // The sheet finds the next record by adding dwSize, so the records are packed at
            // exactly that distance. No more than that is copied, or a short record would spill
            // into its neighbour. The minimum of 8 leaves room for the size field in the row where
            // the size is 0.
            std::memcpy(bytes.data() + i * std::max<size_t>(c.page_size, 8), &p,
                        std::min<size_t>(sizeof p, std::max<size_t>(c.page_size, 8)));
        }
        header.dwSize = c.header_size;
        header.ppsp = reinterpret_cast<LPCPROPSHEETPAGEA>(bytes.data());
        bool opened = false;
        INT_PTR result = Run([&](HWND sheet) {
            opened = true;
            ClickButton(sheet, IDOK);
        });
        EXPECT_EQ(opened, c.opens);
        // A sheet that could not be opened returns -1, which the program can tell from the 0 of a
        // cancelled one.
        EXPECT_EQ(result, c.opens ? 1 : -1);
        EXPECT_TRUE(IsWindowEnabled(owner));
        heard.clear();
    }
    EXPECT_EQ(PropertySheetA(nullptr), -1);
}

TEST_F(PropertySheetTest, APageRecordMayCarryTheProgramsOwnBytesAfterIt) {
    // The record comes first, so a pointer to it is also a pointer to the whole struct; the cast
    // in the step below relies on that.
    struct Extended {
        PROPSHEETPAGEA page;
        char note[16];
    } extended[3];
    for (int i = 0; i < 3; ++i) {
        extended[i].page = pages.page[i];
        // The size counts the note as well, so the sheet's copy takes the note along.
        extended[i].page.dwSize = sizeof(Extended);
        std::snprintf(extended[i].note, sizeof extended[i].note, "note %d", i + 1);
    }
    header.ppsp = &extended[0].page;
    // The third record is found at twice sizeof(Extended) from the first. A sheet that stepped by
    // its own idea of the record's size would land in the wrong place.
    header.nStartPage = 2;
    std::string note;
    Run([&](HWND sheet) {
        note = reinterpret_cast<const Extended*>(records[3])->note;
        ClickButton(sheet, IDCANCEL);
    });
    EXPECT_EQ(note, "note 3");
}

TEST_F(PropertySheetTest, ASheetThatCannotBeMadeReturnsMinusOne) {
    // Each function spoils one thing in an otherwise good header or page array.
    struct Case {
        const char* what;
        std::function<void(PROPSHEETHEADERA&, PROPSHEETPAGEA*)> spoil;
    } cases[] = {
        {"no pages", [](PROPSHEETHEADERA& h, PROPSHEETPAGEA*) { h.nPages = 0; }},
        {"too many pages", [](PROPSHEETHEADERA& h, PROPSHEETPAGEA*) { h.nPages = 100; }},
        {"a wizard", [](PROPSHEETHEADERA& h, PROPSHEETPAGEA*) { h.dwFlags |= PSH_WIZARD; }},
        {"a missing template",
         [](PROPSHEETHEADERA&, PROPSHEETPAGEA* p) { p[1].pszTemplate = MAKEINTRESOURCEA(9999); }},
        {"an owner that is no window",
         [](PROPSHEETHEADERA& h, PROPSHEETPAGEA*) { h.hwndParent = reinterpret_cast<HWND>(77); }},
        {"pages by handle, one of them none",
         [](PROPSHEETHEADERA& h, PROPSHEETPAGEA*) {
             // Static because the header still points at the array after this function has
             // returned.
             static HPROPSHEETPAGE handles[2];
             handles[0] = nullptr;
             handles[1] = nullptr;
             // Without this flag the header's union is read as an array of page handles and not as
             // records.
             h.dwFlags &= ~PSH_PROPSHEETPAGE;
             h.phpage = handles;
             h.nPages = 2;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh pages and a copy of the header keep one case's damage out of the next.
        Pages fresh;
        PROPSHEETHEADERA h = header;
        h.ppsp = fresh.page;
        c.spoil(h, fresh.page);
        bool opened = false;
        // The step is there to notice a sheet that opens after all and to close it, so that a
        // failure does not hang the run.
        dawnrig::test::when_modal_idle([&](HWND sheet) {
            opened = true;
            ClickButton(sheet, IDCANCEL);
        });
        EXPECT_EQ(PropertySheetA(&h), -1);
        dawnrig::test::drop_modal_steps();
        EXPECT_FALSE(opened);
        // A failed opening must not leave the program's window disabled.
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

TEST_F(PropertySheetTest, ItReturnsWhatTheUserDid) {
    header.dwFlags = PSH_PROPSHEETPAGE;
    struct Case {
        const char* what;
        std::function<void(HWND)> act;
        INT_PTR result;
    } cases[] = {
        {"OK", [](HWND s) { ClickButton(s, IDOK); }, 1},
        {"Cancel", [](HWND s) { ClickButton(s, IDCANCEL); }, 0},
        {"Apply, then Cancel",
         [](HWND s) {
             // Apply is disabled until some page reports a change, so the click would do nothing
             // without this.
             PropSheet_Changed(s, PropSheet_GetCurrentPageHwnd(s));
             ClickButton(s, ID_APPLY_NOW);
             ClickButton(s, IDCANCEL);
         },
         1},
        {"a page asking for a restart, then OK",
         [](HWND s) {
             // This just sets what the sheet will return. The sheet stays open until OK closes it.
             PropSheet_RestartWindows(s);
             ClickButton(s, IDOK);
         },
         ID_PSRESTARTWINDOWS},
        {"a page asking for a reboot, then OK",
         [](HWND s) {
             PropSheet_RebootSystem(s);
             ClickButton(s, IDOK);
         },
         ID_PSREBOOTSYSTEM},
        {"PSM_PRESSBUTTON with OK", [](HWND s) { PropSheet_PressButton(s, PSBTN_OK); }, 1},
        {"PSM_PRESSBUTTON with Cancel", [](HWND s) { PropSheet_PressButton(s, PSBTN_CANCEL); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens a new sheet, so an earlier Apply or restart request must not show up in
        // a later result.
        EXPECT_EQ(Run(c.act), c.result);
    }
}

TEST_F(PropertySheetTest, TheSheetIsSizedToTheLargestPageAndCentredOnItsOwner) {
    // Apply and Help are both asked for, so the row holds all four buttons.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USEICONID | PSH_HASHELP;
    Run([&](HWND sheet) {
        HWND tab = Tab(sheet);
        RECT display;
        GetWindowRect(tab, &display);
        // Two points are mapped at once because a RECT is laid out as its top left and bottom
        // right corners.
        MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&display), 2);
        // FALSE turns the control's outer rectangle into the area left for a page, below the tabs
        // and inside the border.
        TabCtrl_AdjustRect(tab, FALSE, &display);
        // The widest page is 370 units, the tallest 186: 555 x 302 pixels.
        EXPECT_EQ(display.right - display.left, 555);
        EXPECT_EQ(display.bottom - display.top, 302);
        // The largest page sets the size, but each page is stretched to fill the same area, so no
        // strip of the tab control shows beside a smaller one.
        for (int i : {0, 1, 2}) {
            PropSheet_SetCurSel(sheet, nullptr, i);
            RECT page;
            GetWindowRect(PropSheet_GetCurrentPageHwnd(sheet), &page);
            MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&page), 2);
            EXPECT_TRUE(EqualRect(&page, &display)) << i;
        }
        // OK, Cancel, Apply and Help in a row under the tabs' right end.
        RECT tab_rect;
        GetWindowRect(tab, &tab_rect);
        LONG right = tab_rect.right;
        std::vector<RECT> buttons;
        for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP}) {
            RECT r;
            ASSERT_TRUE(GetWindowRect(GetDlgItem(sheet, id), &r)) << id;
            EXPECT_EQ(r.right - r.left, 75) << id;
            EXPECT_EQ(r.bottom - r.top, 23) << id;
            EXPECT_GT(r.top, tab_rect.bottom) << id;
            buttons.push_back(r);
        }
        EXPECT_EQ(buttons[3].right, right);
        // The buttons must not touch or overlap, and they share one top edge.
        for (int i = 0; i < 3; ++i) {
            EXPECT_LT(buttons[i].right, buttons[i + 1].left);
            EXPECT_EQ(buttons[i].top, buttons[i + 1].top);
        }
        RECT sheet_rect, owner_rect;
        GetWindowRect(sheet, &sheet_rect);
        GetWindowRect(owner, &owner_rect);
        // One pixel of play, because an odd difference between the two sizes cannot be halved
        // exactly.
        EXPECT_NEAR((sheet_rect.left + sheet_rect.right) / 2.0,
                    (owner_rect.left + owner_rect.right) / 2.0, 1);
        EXPECT_NEAR((sheet_rect.top + sheet_rect.bottom) / 2.0,
                    (owner_rect.top + owner_rect.bottom) / 2.0, 1);
        RECT client;
        GetClientRect(sheet, &client);
        POINT corner{buttons[3].right, buttons[3].bottom};
        ScreenToClient(sheet, &corner);
        // Taking 4 from the page area's left edge gives the tab control's own left edge, and so
        // the left margin, which the right one must equal.
        EXPECT_EQ(client.right - corner.x, display.left - 4) << "even margins";

        char caption[64];
        GetWindowTextA(sheet, caption, sizeof caption);
        EXPECT_STREQ(caption, "Alarm Settings");
        EXPECT_NE(SendMessageA(sheet, WM_GETICON, ICON_SMALL, 0), 0);
        char cls[32];
        GetClassNameA(sheet, cls, sizeof cls);
        EXPECT_STREQ(cls, "#32770");
        EXPECT_EQ(GetParent(sheet), owner) << "its owner";
        ClickButton(sheet, IDCANCEL);
    });
}

TEST_F(PropertySheetTest, TheButtonsFollowTheFlagsAndThePages) {
    // A Help button exists when the header or some page asks for it, but it is enabled only while
    // the active page has PSP_HASHELP. The header's flag alone therefore gives a button that stays
    // grey, as in the third row.
    struct Case {
        DWORD flags;
        DWORD help_page; // PSP_HASHELP on the second page
        bool apply, help, help_enabled_first, help_enabled_second;
    } cases[] = {
        {PSH_NOAPPLYNOW, 0, false, false, false, false},
        {0, 0, true, false, false, false},
        {PSH_HASHELP, 0, true, true, false, false},
        {0, PSP_HASHELP, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags | c.help_page);
        Pages fresh;
        fresh.page[1].dwFlags |= c.help_page;
        header.ppsp = fresh.page;
        header.dwFlags = PSH_PROPSHEETPAGE | c.flags;
        Run([&](HWND sheet) {
            EXPECT_EQ(GetDlgItem(sheet, ID_APPLY_NOW) != nullptr, c.apply);
            HWND help = GetDlgItem(sheet, IDHELP);
            EXPECT_EQ(help != nullptr, c.help);
            if (help != nullptr) {
                EXPECT_EQ(IsWindowEnabled(help) != FALSE, c.help_enabled_first);
                ClickTab(sheet, 1);
                EXPECT_EQ(IsWindowEnabled(help) != FALSE, c.help_enabled_second);
                Heard();
                ClickButton(sheet, IDHELP);
                // A click on the disabled button must reach no page.
                EXPECT_EQ(Heard(), c.help_enabled_second ? Events{"2:help"} : Events{});
            }
            ClickButton(sheet, IDCANCEL);
        });
        heard.clear();
    }
}

TEST_F(PropertySheetTest, TitlesComeFromTheHeaderAndThePages) {
    // With this flag pszTitle replaces the caption from the page's template. The other two tabs
    // keep their templates' captions.
    pages.page[2].dwFlags |= PSP_USETITLE;
    pages.page[2].pszTitle = "&Events";
    header.dwFlags |= PSH_PROPTITLE;
    header.pszCaption = "Dawnrig";
    Run([&](HWND sheet) {
        char text[64];
        GetWindowTextA(sheet, text, sizeof text);
        EXPECT_STREQ(text, "Properties for Dawnrig");
        std::vector<std::string> labels;
        for (int i = 0; i < TabCtrl_GetItemCount(Tab(sheet)); ++i) {
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            // One buffer serves every tab; push_back copies the text out before the next round
            // overwrites it.
            item.cchTextMax = sizeof text;
            TabCtrl_GetItem(Tab(sheet), i, &item);
            labels.push_back(text);
        }
        // The ampersand stays in the stored label. It marks the mnemonic and is left out when the
        // tab is drawn.
        EXPECT_EQ(labels, (std::vector<std::string>{"Alarm", "Chime", "&Events"}));
        // Without PSH_PROPTITLE the text is used as it stands; with it, the words "Properties for"
        // go in front.
        PropSheet_SetTitle(sheet, 0, "Other");
        GetWindowTextA(sheet, text, sizeof text);
        EXPECT_STREQ(text, "Other");
        PropSheet_SetTitle(sheet, PSH_PROPTITLE, MAKEINTRESOURCEA(15));
        GetWindowTextA(sheet, text, sizeof text);
        EXPECT_STREQ(text, "Properties for fifteen") << "a string resource";
        ClickButton(sheet, IDCANCEL);
    });
}

TEST_F(PropertySheetTest, TheSheetAnswersItsMessages) {
    header.dwFlags = PSH_PROPSHEETPAGE;
    Run([&](HWND sheet) {
        HWND tab = Tab(sheet);
        char cls[32];
        GetClassNameA(tab, cls, sizeof cls);
        EXPECT_STREQ(cls, WC_TABCONTROLA);
        Heard();
        EXPECT_TRUE(PropSheet_SetCurSel(sheet, nullptr, 2));
        EXPECT_EQ(Current(sheet), 2);
        EXPECT_EQ(TabCtrl_GetCurSel(tab), 2);
        // The index 0 is given as well and would lead to the first page, so landing on 1 shows
        // which of the two counts.
        EXPECT_TRUE(PropSheet_SetCurSel(sheet, PropSheet_IndexToPage(sheet, 1), 0));
        EXPECT_EQ(Current(sheet), 1) << "the handle wins over the index";
        EXPECT_TRUE(PropSheet_SetCurSelByID(sheet, IDD_PAGE_ONE));
        EXPECT_EQ(Current(sheet), 0);
        // An impossible page is refused before the active one is asked to leave, so these two
        // calls add no event to the list below.
        EXPECT_FALSE(PropSheet_SetCurSel(sheet, nullptr, 5));
        EXPECT_FALSE(PropSheet_SetCurSelByID(sheet, 4242));
        // Three moves: to page 3, to page 2 and back to page 1. The last has no init because page
        // 1 was made at the opening.
        EXPECT_EQ(Heard(), (Events{"1:killactive", "3:init", "3:setactive", "3:killactive",
                                   "2:init", "2:setactive", "2:killactive", "1:setactive"}));

        EXPECT_EQ(PropSheet_IdToIndex(sheet, IDD_PAGE_THREE), 2);
        EXPECT_EQ(PropSheet_IndexToId(sheet, 1), IDD_PAGE_TWO);
        HPROPSHEETPAGE second = PropSheet_IndexToPage(sheet, 1);
        EXPECT_EQ(PropSheet_PageToIndex(sheet, second), 1);
        HWND page = PropSheet_IndexToHwnd(sheet, 2);
        EXPECT_EQ(PropSheet_HwndToIndex(sheet, page), 2);
        // The tab control is a child of the sheet too, but it is not a page.
        EXPECT_EQ(PropSheet_HwndToIndex(sheet, tab), -1);
        EXPECT_EQ(PropSheet_GetResult(sheet), -1) << "still open";

        // Every page made so far is asked, until one answers.
        EXPECT_EQ(PropSheet_QuerySiblings(sheet, 5, 2), 77);
        EXPECT_EQ(Heard(), (Events{"1:siblings 5", "2:siblings 5"}));
        EXPECT_EQ(PropSheet_QuerySiblings(sheet, 6, 9), 0);
        EXPECT_EQ(Heard(), (Events{"1:siblings 6", "2:siblings 6", "3:siblings 6"}));

        EXPECT_TRUE(PropSheet_Apply(sheet));
        // Pages apply in the order of their tabs and not in the order in which they were made,
        // which was 1, 3, 2.
        EXPECT_EQ(Heard(), (Events{"1:killactive", "1:apply(0)", "2:apply(0)", "3:apply(0)"}));

        PropSheet_CancelToClose(sheet);
        // PropSheet_CancelToClose posts its message, so the queue has to be emptied before the
        // buttons change.
        dawnrig::test::pump();
        char text[16];
        GetDlgItemTextA(sheet, IDOK, text, sizeof text);
        EXPECT_STREQ(text, "Close");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDCANCEL)));
        // The Cancel button is disabled by now and Esc stands for it, so the key has no effect and
        // OK remains the way out.
        dawnrig::test::press_key(VK_ESCAPE);
        EXPECT_TRUE(IsWindowVisible(sheet)) << "no cancelling now";
        ClickButton(sheet, IDOK);
    });
}

TEST_F(PropertySheetTest, PagesComeByHandleWithTheirCallbacksAndReferenceCount) {
    struct Call {
        UINT msg;
        LPARAM page;
    };
    // The callback must convert to a plain function pointer and so can capture nothing; a static
    // can be used without capturing. It outlives the test body, hence the clearing.
    static std::vector<Call> calls;
    calls.clear();
    UINT references = 0;
    auto callback = [](HWND, UINT msg, PROPSHEETPAGEA* p) -> UINT {
        calls.push_back(Call{msg, p->lParam});
        // A non-zero answer to PSPCB_CREATE lets the page be made.
        return 1;
    };
    HPROPSHEETPAGE handles[3];
    for (int i = 0; i < 3; ++i) {
        PROPSHEETPAGEA p = pages.page[i];
        p.dwFlags |= PSP_USECALLBACK | PSP_USEREFPARENT;
        p.pfnCallback = callback;
        p.pcRefParent = &references;
        // The record is gone at the end of each round, so the handle must hold its own copy. The
        // counter has to outlive the handles, because destroying a page lowers it.
        handles[i] = CreatePropertySheetPageA(&p);
        ASSERT_NE(handles[i], nullptr);
    }
    EXPECT_EQ(references, 3u);
    // With no PSH_PROPSHEETPAGE in the flags, the sheet takes its pages from phpage.
    header.dwFlags = PSH_NOAPPLYNOW;
    header.phpage = handles;
    Run([&](HWND sheet) {
        ClickTab(sheet, 2);
        ClickButton(sheet, IDOK);
    });
    EXPECT_EQ(references, 0u) << "the sheet destroys its pages";
    std::vector<std::pair<UINT, LPARAM>> seen;
    for (const Call& c : calls)
        seen.emplace_back(c.msg, c.page);
    // The second page was never shown and so has no PSPCB_CREATE, but it is still counted in and
    // released along with the others.
    EXPECT_EQ(seen, (std::vector<std::pair<UINT, LPARAM>>{{PSPCB_ADDREF, 1},
                                                          {PSPCB_ADDREF, 2},
                                                          {PSPCB_ADDREF, 3},
                                                          {PSPCB_CREATE, 1},
                                                          {PSPCB_CREATE, 3},
                                                          {PSPCB_RELEASE, 1},
                                                          {PSPCB_RELEASE, 2},
                                                          {PSPCB_RELEASE, 3}}));
    EXPECT_FALSE(DestroyPropertySheetPage(handles[0])) << "already gone";

    // A page that is not handed to a sheet stays the program's own to destroy.
    PROPSHEETPAGEA lone = pages.page[0];
    lone.dwFlags |= PSP_USEREFPARENT;
    lone.pcRefParent = &references;
    HPROPSHEETPAGE unused = CreatePropertySheetPageA(&lone);
    EXPECT_EQ(references, 1u);
    EXPECT_TRUE(DestroyPropertySheetPage(unused));
    EXPECT_EQ(references, 0u);
    // One byte less than the oldest version of the record, which is too little to read.
    lone.dwSize = PROPSHEETPAGEA_V1_SIZE - 1;
    EXPECT_EQ(CreatePropertySheetPageA(&lone), nullptr);
    EXPECT_EQ(CreatePropertySheetPageA(nullptr), nullptr);
}

TEST_F(PropertySheetTest, APageCallbackCanKeepItsPageFromBeingMade) {
    pages.page[1].dwFlags |= PSP_USECALLBACK;
    pages.page[1].pfnCallback = [](HWND, UINT msg, PROPSHEETPAGEA*) -> UINT {
        // Answering 0 to PSPCB_CREATE refuses the window. The other messages get a non-zero
        // answer.
        return msg == PSPCB_CREATE ? 0 : 1;
    };
    Run([&](HWND sheet) {
        Heard();
        ClickTab(sheet, 1);
        EXPECT_EQ(Current(sheet), 2) << "passed over";
        // There is no "2:init", as the refusal comes before the page has a window. The sheet moves
        // on as it does for a page that declines activation.
        EXPECT_EQ(Heard(), (Events{"1:killactive", "3:init", "3:setactive"}));
        ClickButton(sheet, IDCANCEL);
    });
}

TEST_F(PropertySheetTest, PagesMayBeTemplatesInMemoryAndMadeBeforeTheyAreShown) {
    // A template with one check box, as a program would build it.
    // clang-format off
    alignas(4) static const WORD page_template[] = {
        0x0040, 0x40C0,            // WS_CHILD | WS_CAPTION | DS_SETFONT
        0, 0,                      // no extended style
        1,                         // one item
        0, 0, 120, 40,             // x, y, cx, cy
        0, 0,                      // no menu, the dialog class
        'M', 'e', 'm', 'o', 'r', 'y', 0,
        8, 'M', 'S', ' ', 'S', 'a', 'n', 's', ' ', 'S', 'e', 'r', 'i', 'f', 0,
        0,                         // the item starts on a 4-byte boundary
        0x0003, 0x5001,            // BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP
        0, 0,
        7, 7, 80, 10, 1700,        // x, y, cx, cy, id
        0xFFFF, 0x0080,            // a button
        '&', 'Y', 'e', 's', 0,
        0,                         // no creation data
    };
    // clang-format on
    pages.page[1].dwFlags |= PSP_DLGINDIRECT | PSP_PREMATURE;
    // With PSP_DLGINDIRECT the sheet reads this pointer and not a resource id; the two share a
    // union. The template is static, so it stays valid while the page uses it.
    pages.page[1].pResource = reinterpret_cast<LPCDLGTEMPLATEA>(page_template);
    Run([&](HWND sheet) {
        // PSP_PREMATURE has page 2 made before even the start page. It is not activated, so it
        // hears no setactive and stays hidden.
        EXPECT_EQ(Heard(), (Events{"2:init", "1:init", "1:setactive"}));
        HWND page = PropSheet_IndexToHwnd(sheet, 1);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(IsWindowVisible(page));
        EXPECT_NE(GetDlgItem(page, 1700), nullptr);
        TCITEMA item{};
        char text[16];
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        TabCtrl_GetItem(Tab(sheet), 1, &item);
        // The tab takes its label from the title stored in the template.
        EXPECT_STREQ(text, "Memory");
        // A template in memory has no resource id, so its address serves as the page's id.
        EXPECT_EQ(PropSheet_IndexToId(sheet, 1), reinterpret_cast<LPARAM>(page_template));
        ClickButton(sheet, IDCANCEL);
    });
}

TEST_F(PropertySheetTest, PagesCanBeAddedAndRemovedWhileTheSheetIsOpen) {
    PROPSHEETPAGEA extra = pages.page[2];
    // A number of its own tells this page from the other one made from the same template.
    extra.lParam = 4;
    header.nPages = 2;
    Run([&](HWND sheet) {
        HWND tab = Tab(sheet);
        EXPECT_TRUE(PropSheet_AddPage(sheet, CreatePropertySheetPageA(&extra)));
        EXPECT_EQ(TabCtrl_GetItemCount(tab), 3);
        // In page numbers the tabs go from 1, 2 to 1, 2, 4 and now to 3, 1, 2, 4. The active page
        // keeps showing, so its index grows by one.
        EXPECT_TRUE(PropSheet_InsertPage(sheet, 0, CreatePropertySheetPageA(&pages.page[2])));
        EXPECT_EQ(TabCtrl_GetItemCount(tab), 4);
        EXPECT_EQ(Current(sheet), 1) << "the first page moved along";
        EXPECT_EQ(TabCtrl_GetCurSel(tab), 1);
        // Given a page handle in place of an index, the new page goes in after that page: 3, 1, 2,
        // 2, 4.
        EXPECT_TRUE(PropSheet_InsertPage(sheet, PropSheet_IndexToPage(sheet, 1),
                                         CreatePropertySheetPageA(&pages.page[1])));
        EXPECT_EQ(PropSheet_IndexToId(sheet, 2), IDD_PAGE_TWO);
        Heard();
        // Removes the active page. The tabs are then 3, 2, 2, 4, and the page that slides into
        // index 1 is made and shown.
        PropSheet_RemovePage(sheet, 1, nullptr);
        EXPECT_EQ(TabCtrl_GetItemCount(tab), 4);
        EXPECT_EQ(Heard(), (Events{"2:init", "2:setactive"})) << "the next page takes over";
        EXPECT_EQ(Current(sheet), 1);
        // The handle wins over the index 0, so page 4 at the end goes. It was neither made nor
        // active, and no page hears of it.
        PropSheet_RemovePage(sheet, 0, PropSheet_IndexToPage(sheet, 3));
        EXPECT_EQ(TabCtrl_GetItemCount(tab), 3);
        ClickButton(sheet, IDOK);
    });
    // Page 1 was removed before OK and is not asked to apply, although it had been made.
    EXPECT_EQ(Heard(), (Events{"2:killactive", "2:apply(1)"}));
}

TEST_F(PropertySheetTest, AModelessSheetIsTheProgramsToRunAndDestroy) {
    header.dwFlags |= PSH_MODELESS;
    // A modeless sheet returns its window at once and not a result. There is no loop inside, so
    // nothing runs in it until the program handles messages, which pump() does here.
    INT_PTR result = PropertySheetA(&header);
    auto sheet = reinterpret_cast<HWND>(result);
    ASSERT_TRUE(IsWindow(sheet));
    EXPECT_TRUE(IsWindowVisible(sheet));
    EXPECT_TRUE(IsWindowEnabled(owner));
    dawnrig::test::pump();
    ClickTab(sheet, 1);
    EXPECT_EQ(Current(sheet), 1);
    Chord({VK_CONTROL}, VK_TAB);
    EXPECT_EQ(Current(sheet), 2) << "its keys go through the dialog manager";
    MSG msg{};
    msg.hwnd = Tab(sheet);
    msg.message = WM_NULL;
    EXPECT_TRUE(PropSheet_IsDialogMessage(sheet, &msg));
    ClickButton(sheet, IDOK);
    // OK hides no result and destroys no window. A null current page is the signal to the program,
    // which must read the result before destroying the sheet, since the question goes to the
    // sheet's window.
    EXPECT_EQ(PropSheet_GetCurrentPageHwnd(sheet), nullptr) << "done: time to destroy it";
    EXPECT_EQ(PropSheet_GetResult(sheet), 1);
    DestroyWindow(sheet);
    EXPECT_EQ(Heard(), (Events{"1:init", "1:setactive", "1:killactive", "2:init", "2:setactive",
                               "2:killactive", "3:init", "3:setactive", "3:killactive",
                               "1:apply(1)", "2:apply(1)", "3:apply(1)"}));
}

TEST_F(PropertySheetTest, ASheetLooksClassic) {
    Run([&](HWND sheet) {
        dawnrig::test::pump();
        std::string dir = dawnrig::test::artifact_dir();
        EXPECT_TRUE(dawnrig::test::save_window_png(sheet, dir + "/property_sheet.png"));
        HWND tab = Tab(sheet);
        HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        HWND beep = GetDlgItem(page, IDC_PAGE_BEEP);
        const COLORREF window = GetSysColor(COLOR_WINDOW);
        // The point lies inside the small box, which is filled with the window colour. Any other
        // colour there means that the page or the tab control has painted over it.
        EXPECT_EQ(dawnrig::test::pixel(beep, 5, 5), window) << "the check box on the page";
        // Each tab shows its page's icon: the second's is blue inside a
        // clear border.
        RECT second{};
        TabCtrl_GetItemRect(tab, 1, &second);
        bool blue = false;
        // Runs along the middle line of the tab and accepts pure blue anywhere on it, so the
        // icon's exact place does not matter.
        for (int x = second.left; x < second.right; ++x)
            blue = blue ||
                   dawnrig::test::pixel(tab, x, (second.top + second.bottom) / 2) == RGB(0, 0, 255);
        EXPECT_TRUE(blue);
        // The tab control repaints under the page without covering it.
        dawnrig::test::press_key(VK_TAB);
        Chord({VK_SHIFT}, VK_TAB);
        ASSERT_EQ(GetFocus(), tab);
        // Forces a full repaint of the tab control, background included, while the page lies over
        // it.
        InvalidateRect(tab, nullptr, TRUE);
        dawnrig::test::pump();
        EXPECT_EQ(dawnrig::test::pixel(beep, 5, 5), window);

        ClickTab(sheet, 1);
        // The pictures are saved for people to look at. Only the saving is checked here, not what
        // they show.
        EXPECT_TRUE(dawnrig::test::save_window_png(sheet, dir + "/property_sheet_second_page.png"));
        dawnrig::test::press_key(VK_TAB);
        EXPECT_TRUE(dawnrig::test::save_window_png(sheet, dir + "/property_sheet_page_focus.png"));
        ClickButton(sheet, IDCANCEL);
    });
}

} // namespace
