// The colours of a dialog and its controls: DefDlgProcA's answers to the
// WM_CTLCOLOR* messages, and a dialog procedure's own brush, returned as
// its result, which the dialog's background and its controls then show.
#include "dawnrig_test.h"
#include "button_dialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

HINSTANCE Module() {
    return GetModuleHandleA(nullptr);
}

// Answers nothing but WM_INITDIALOG, so each colour message falls through to DefDlgProcA and its
// defaults show.
INT_PTR CALLBACK PlainProc(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

// Full-strength colours, compared exactly by Count, so a pixel of one of them can be traced to
// ColouredProc.
const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255),
               yellow = RGB(255, 255, 0);
// Global because ColouredProc is given no context of its own. SetUp makes them for each test and
// TearDown deletes them.
HBRUSH red_brush, green_brush, yellow_brush;

// Its own colours: the background green, statics and boxes red with blue
// text, and a yellow brush for push buttons, which do not use it.
INT_PTR CALLBACK ColouredProc(HWND, UINT msg, WPARAM wp, LPARAM) {
    // Only the WM_CTLCOLOR messages carry a device context in wParam; for others the value is not
    // used.
    auto dc = reinterpret_cast<HDC>(wp);
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    // For the colour messages a dialog procedure returns the brush itself as its result, not TRUE
    // with a separate message result.
    case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(green_brush);
    case WM_CTLCOLORSTATIC:
        SetTextColor(dc, blue);
        // Without this, the text would be drawn on boxes of the context's background colour, over
        // the red brush.
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<INT_PTR>(red_brush);
    case WM_CTLCOLORBTN: SetTextColor(dc, blue); return reinterpret_cast<INT_PTR>(yellow_brush);
    }
    return FALSE;
}

// Counts the client pixels that equal the colour exactly; blended shades do not count. A client
// rectangle starts at 0, 0, so right and bottom are its size.
int Count(HWND hwnd, COLORREF colour) {
    RECT r;
    GetClientRect(hwnd, &r);
    int n = 0;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            n += dawnrig::test::pixel(hwnd, x, y) == colour;
    return n;
}

class DialogColoursTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dawnrig::test::reset();
        red_brush = CreateSolidBrush(red);
        green_brush = CreateSolidBrush(green);
        yellow_brush = CreateSolidBrush(yellow);
    }
    void TearDown() override {
        // The reset comes before the deletions, since a dialog still up could ask ColouredProc for
        // these brushes.
        dawnrig::test::reset();
        DeleteObject(red_brush);
        DeleteObject(green_brush);
        DeleteObject(yellow_brush);
    }
};

TEST_F(DialogColoursTest, DefDlgProcAnswersWithTheFaceForDialogsAndLabelsAndTheWindowForFields) {
    // Colours of their own, so that no answer is right by chance.
    const INT which[] = {COLOR_3DFACE, COLOR_WINDOW, COLOR_WINDOWTEXT};
    // Matched to the array above by index: face, window, window text. They are set before the
    // dialog is created, so its first painting uses them.
    const COLORREF chosen[] = {RGB(200, 190, 180), RGB(250, 250, 230), RGB(20, 30, 40)};
    ASSERT_TRUE(SetSysColors(3, which, chosen));
    HWND dlg = CreateDialogParamA(Module(), MAKEINTRESOURCEA(IDD_PAGE_HOST), nullptr, PlainProc, 0);
    ASSERT_NE(dlg, nullptr);
    // Serves only as the lParam of all five messages; the answer is expected to follow the
    // message, not the kind of control.
    HWND control = GetDlgItem(dlg, IDOK);
    struct Case {
        UINT message;
        int brush; // the colour of the brush and of the background
    } cases[] = {
        {WM_CTLCOLORDLG, COLOR_3DFACE},     {WM_CTLCOLORSTATIC, COLOR_3DFACE},
        {WM_CTLCOLORBTN, COLOR_3DFACE},     {WM_CTLCOLOREDIT, COLOR_WINDOW},
        {WM_CTLCOLORLISTBOX, COLOR_WINDOW},
    };
    HDC dc = CreateCompatibleDC(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Both colours are spoiled before each message. Otherwise the context would still hold the
        // last answer, and WM_CTLCOLORBTN, which expects the same face colour as WM_CTLCOLORSTATIC
        // before it, could pass without setting anything.
        SetTextColor(dc, red);
        SetBkColor(dc, red);
        LRESULT brush = SendMessageA(dlg, c.message, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(control));
        // GetSysColorBrush hands out the system's shared brush for a colour, so comparing handles
        // is enough.
        EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetSysColorBrush(c.brush)));
        EXPECT_EQ(GetTextColor(dc), RGB(20, 30, 40));
        EXPECT_EQ(GetBkColor(dc), GetSysColor(c.brush));
    }
    DeleteDC(dc);
    dawnrig::test::pump();
    EXPECT_EQ(dawnrig::test::pixel(dlg, 3, 3), RGB(200, 190, 180)) << "the dialog's background";
}

TEST_F(DialogColoursTest, ADialogProceduresBrushesColourItsBackgroundAndItsControls) {
    // The host keeps the default colours while the page inside it has its own procedure, which
    // shows that the page's answers stay within the page.
    HWND host =
        CreateDialogParamA(Module(), MAKEINTRESOURCEA(IDD_PAGE_HOST), nullptr, PlainProc, 0);
    HWND page =
        CreateDialogParamA(Module(), MAKEINTRESOURCEA(IDD_NOTIFY_PAGE), host, ColouredProc, 0);
    ASSERT_NE(page, nullptr);
    dawnrig::test::pump();
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    EXPECT_EQ(dawnrig::test::pixel(page, 1, 1), green) << "the page's background";
    EXPECT_EQ(dawnrig::test::pixel(host, 3, 285), face) << "the host's, its own";
    struct Case {
        int id;
        bool coloured; // red behind, blue text
    } cases[] = {
        {IDC_INLINE, true},        {IDC_FILE_LABEL, true}, {IDC_NOTIFY_BOX, true},
        {IDC_BROWSE_SOUND, false}, {IDC_SOUND, false},     {IDC_HOST_FIRST, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HWND control = GetDlgItem(page, c.id);
        // The identifiers come from both dialogs. IDC_HOST_FIRST is not on the page, so it is
        // found in the host, where the page's colours must not reach.
        if (control == nullptr) control = GetDlgItem(host, c.id);
        ASSERT_NE(control, nullptr);
        // One pixel is enough for true, while false demands none at all.
        EXPECT_EQ(Count(control, red) > 0, c.coloured);
        EXPECT_EQ(Count(control, blue) > 0, c.coloured);
        // Holds for the page's push buttons too, although ColouredProc answers their message with
        // the yellow brush.
        EXPECT_EQ(Count(control, yellow), 0);
    }
    EXPECT_TRUE(dawnrig::test::save_window_png(host, dawnrig::test::artifact_dir() +
                                                         "/dialog_colours.png"));
}

} // namespace
