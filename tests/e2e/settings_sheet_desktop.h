// What the desktop tests of the settings sheet share: the sheet laid out
// on the layer itself (headless, in this process) from the program's own
// templates, so a test knows where each control stands in the real
// program's window; and a desktop with a tray host on which the sheet is
// opened from the icon's menu and its windows are clicked.
#pragma once

#include "desktop.h"

#include "dawnrig_test.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace e2e {

using Centres = std::map<int, Point>;

inline INT_PTR CALLBACK QuietDialog(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// The middle of `of`, relative to `window`'s top left.
inline Point CentreIn(HWND window, HWND of) {
    RECT w, r;
    GetWindowRect(window, &w);
    GetWindowRect(of, &r);
    return Point{(r.left + r.right) / 2 - w.left, (r.top + r.bottom) / 2 - w.top};
}

// The sheet with page `page` in front, as the program makes it but with
// pages that do nothing; `measure` reads what it needs, then the sheet is
// cancelled.
inline Centres MeasureSheet(int page, const std::function<void(HWND sheet, HWND page, Centres&)>& measure) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    const int templates[3] = {107, 1548, 1549};
    PROPSHEETPAGEA pages[3] = {};
    for (int i = 0; i < 3; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEA);
        pages[i].dwFlags = PSP_USEICONID;
        pages[i].hInstance = instance;
        pages[i].pszTemplate = MAKEINTRESOURCEA(templates[i]);
        pages[i].pszIcon = MAKEINTRESOURCEA(104 + i);
        pages[i].pfnDlgProc = QuietDialog;
    }
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USEICONID | PSH_NOAPPLYNOW;
    header.hInstance = instance;
    header.pszIcon = MAKEINTRESOURCEA(103);
    header.pszCaption = "Alarm Settings";
    header.nPages = 3;
    header.nStartPage = static_cast<UINT>(page);
    header.ppsp = pages;
    Centres out;
    dawnrig::test::when_modal_idle([&](HWND sheet) {
        measure(sheet, PropSheet_GetCurrentPageHwnd(sheet), out);
        out[IDOK] = CentreIn(sheet, GetDlgItem(sheet, IDOK));
        out[IDCANCEL] = CentreIn(sheet, GetDlgItem(sheet, IDCANCEL));
        PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
    });
    PropertySheetA(&header);
    dawnrig::test::drop_modal_steps();
    return out;
}

// The centres of the page's controls `ids`, and of OK and Cancel.
inline Centres SheetCentres(int page, const std::vector<int>& ids) {
    return MeasureSheet(page, [&](HWND sheet, HWND shown, Centres& out) {
        for (int id : ids) out[id] = CentreIn(sheet, GetDlgItem(shown, id));
    });
}

// A short WAVE file: 8 bits, 8000 Hz, a tenth of a second, of one
// channel or more.
inline void WriteSound(const fs::path& path, uint16_t channels = 1) {
    std::string samples(800u * channels, '\x80');
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<char>(i % (16u * channels) < 8u * channels ? 0x60 : 0xA0);
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    std::string wav = "RIFF" + u32(36 + static_cast<uint32_t>(samples.size())) + "WAVEfmt " + u32(16) + u16(1) +
                      u16(channels) + u32(8000) + u32(8000u * channels) + u16(channels) + u16(8) + "data" +
                      u32(static_cast<uint32_t>(samples.size())) + samples;
    std::ofstream(path, std::ios::binary) << wav;
}

// A text as the registry's file writes it, quoted and escaped.
inline std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SheetDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        dawnrig::test::reset();
        if (!desktop.Start(TestFolder())) GTEST_SKIP() << "Xvfb is not installed";
        desktop.StartTrayHost();
    }
    void TearDown() override { dawnrig::test::reset(); }

    void WriteRegistry(const std::string& body) {
        fs::create_directories(desktop.Home());
        std::ofstream(desktop.Home() / "registry.reg") << "REGEDIT4\n\n" << body;
    }

    XWin WaitForDialog(const std::string& what, const std::string& title) {
        return desktop.WaitForWindow(what, [&](const XWin& w) {
            return w.res_name == "#32770" && w.name == title && w.viewable;
        });
    }

    void WaitGone(const XWin& window) {
        desktop.WaitUntil("the window closed", [&] {
            for (const XWin& w : desktop.Windows())
                if (w.id == window.id) return !w.viewable;
            return true;
        });
    }

    // "&Setting..." is the second of the menu's four rows.
    XWin OpenSheetFromTheTray() {
        XWin icon = desktop.WaitForWindow("the icon", [](const XWin& w) { return w.res_name == "dawnrig-tray" && w.viewable; });
        desktop.Click(icon.x + icon.width / 2, icon.y + icon.height / 2, 3);
        XWin menu = desktop.WaitForWindow("the tray menu", [](const XWin& w) { return w.res_name == "#32768" && w.viewable; });
        const int row = 17;
        desktop.Click(menu.x + menu.width / 2, menu.y + 3 + row + 8 + row / 2);
        return WaitForDialog("the settings sheet", "Alarm Settings");
    }

    void ClickAt(const XWin& window, const Centres& centres, int id) {
        auto it = centres.find(id);
        ASSERT_NE(it, centres.end()) << "control " << id;
        desktop.Click(window.x + it->second.x, window.y + it->second.y);
    }

    Desktop desktop;
};

} // namespace e2e
