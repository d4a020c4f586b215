// What task bars, pagers and trays read off the program's windows: the
// icon at 16, 32 and 48 pixels and in WM_HINTS, the process and machine,
// owned windows kept off the task bar, and the tray icon drawn at the
// tray's size from the icon's image by area averaging, with real
// transparency where the tray offers a 32-bit visual.
#include "desktop.h"
#include "watch_window.h"

#include "gdi/icons.h"
#include "resources/resource.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <map>
#include <sstream>

namespace e2e {
namespace {

// The icon's own image of n x n pixels (it has them at 32 and 16).
std::vector<uint32_t> IconImage(int n) {
    HICON icon = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_WATCH), IMAGE_ICON, n, n, 0));
    std::optional<layer::gdi::IconPixels> p = layer::gdi::icon_pixels(icon);
    EXPECT_TRUE(p && p->width == n && p->height == n);
    return p ? p->argb : std::vector<uint32_t>(size_t(n * n));
}

// The reference: each pixel of the new size the mean of the source area it
// covers, weighted by the part of each source pixel inside it, with
// premultiplied colours. Premultiplied ARGB out, as doubles.
struct Premultiplied {
    // All four are on the scale of 0 to 255. The straight pixel 0x80FF0000 becomes a = 128, r =
    // 128, g = 0, b = 0.
    double a, r, g, b;
};
// `from` holds n rows of n pixels, and the result holds size rows of size. From 32 to 24 the step
// is 4/3: output column 1 covers 1.33 to 2.67, two thirds of source column 1 and two thirds of
// column 2, so each weighs one half. Enlarging works the same way: at 48 the step is 2/3, and
// output column 1 takes a third of column 0 and a third of column 1, again one half each.
std::vector<Premultiplied> AreaAverage(const std::vector<uint32_t>& from, int n, int size) {
    std::vector<Premultiplied> out;
    double step = double(n) / size;
    for (int oy = 0; oy < size; ++oy) {
        for (int ox = 0; ox < size; ++ox) {
            Premultiplied sum{0, 0, 0, 0};
            double x0 = ox * step, x1 = x0 + step, y0 = oy * step, y1 = y0 + step;
            // Rounding can put the far edge of the last row or column slightly beyond n, so the
            // bound on n keeps the index inside the source.
            for (int sy = int(y0); sy < n && sy < y1; ++sy) {
                double wy = std::min(y1, sy + 1.0) - std::max(y0, double(sy));
                for (int sx = int(x0); sx < n && sx < x1; ++sx) {
                    // Dividing by the covered area makes the weights of one output pixel add up to
                    // 1, so a fully opaque area comes out as 255.
                    double w = wy * (std::min(x1, sx + 1.0) - std::max(x0, double(sx))) / (step * step);
                    uint32_t p = from[size_t(sy * n + sx)];
                    double a = (p >> 24) / 255.0;
                    sum.a += w * a * 255;
                    sum.r += w * a * (p >> 16 & 0xFF);
                    sum.g += w * a * (p >> 8 & 0xFF);
                    sum.b += w * a * (p & 0xFF);
                }
            }
            out.push_back(sum);
        }
    }
    return out;
}

// What a desktop shows at `size`: the icon's own 16-pixel image, drawn for
// that size; elsewhere the area average of the 32-pixel one.
std::vector<Premultiplied> Reference(int size) {
    if (size == 16) return AreaAverage(IconImage(16), 16, 16);
    return AreaAverage(IconImage(32), 32, size);
}

// Shift 16 gives red, 8 green and 0 blue. The result is signed so that the differences taken from
// it can go below zero.
int Channel(unsigned p, int shift) { return int(p >> shift & 0xFF); }

class WindowIconsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!desktop.Start(TestFolder())) GTEST_SKIP() << "Xvfb is not installed";
    }
    void TearDown() override {
        for (pid_t p : clients) {
            kill(p, SIGKILL);
            waitpid(p, nullptr, 0);
        }
    }

    // xprop's answer about a window's properties.
    std::string Xprop(XId w, const std::vector<std::string>& properties) {
        // The old answer is removed first, so what is read below cannot come from an earlier call.
        fs::remove(desktop.Folder() / "xprop.log");
        std::ostringstream id;
        id << "0x" << std::hex << w;
        // The format 32c makes xprop print the icon as plain decimal numbers, which NetWmIcons
        // relies on; by itself xprop may draw the icon as characters instead.
        std::vector<std::string> argv{"xprop", "-id", id.str(), "-f", "_NET_WM_ICON", "32c"};
        argv.insert(argv.end(), properties.begin(), properties.end());
        EXPECT_EQ(desktop.RunClient(argv, "xprop.log"), 0);
        return desktop.Log("xprop.log");
    }

    void StartWindowManager() { desktop.StartWindowManager({"openbox", "--sm-disable"}); }

    XWin WaitForIcon() {
        return desktop.WaitForWindow("the icon", [](const XWin& w) { return w.res_name == "dawnrig-tray" && w.viewable; });
    }

    Desktop desktop;
    std::vector<pid_t> clients;
};

// _NET_WM_ICON as xprop lists it: width, height, pixels, and again.
std::map<int, std::vector<uint32_t>> NetWmIcons(const std::string& xprop) {
    std::map<int, std::vector<uint32_t>> icons;
    size_t at = xprop.find("_NET_WM_ICON");
    if (at == std::string::npos || (at = xprop.find('=', at)) == std::string::npos) return icons;
    // The numbers stand on one line after the equals sign. If no newline follows, the length
    // becomes huge and substr simply stops at the end of the text.
    std::string list = xprop.substr(at + 1, xprop.find('\n', at) - at - 1);
    std::replace(list.begin(), list.end(), ',', ' ');
    std::istringstream in(list);
    std::vector<unsigned long> v;
    for (unsigned long n; in >> n;) v.push_back(n);
    for (size_t i = 0; i + 2 <= v.size();) {
        size_t w = v[i], h = v[i + 1];
        // A size that is not square, or one that promises more pixels than the list holds, ends
        // the reading; icons read before it are kept. For a 16-pixel icon the pixels are values 2
        // to 257, and the next width is value 258.
        if (w != h || i + 2 + w * h > v.size()) break;
        icons[int(w)].assign(v.begin() + long(i) + 2, v.begin() + long(i + 2 + w * h));
        i += 2 + w * h;
    }
    return icons;
}

TEST_F(WindowIconsTest, TheWatchShowsItsIconAtThreeSizesAndItsOwnedWindowsStayOffTheTaskBar) {
    StartWindowManager();
    desktop.StartTrayHost();
    desktop.StartProgram("2000-01-03 09:05:07");
    XWin icon = WaitForIcon();
    desktop.DoubleClick(icon.x + icon.width / 2, icon.y + icon.height / 2);
    XWin watch = desktop.WaitForWindow("the watch window", [](const XWin& w) {
        return w.res_name == "#32770" && w.name == "Dawnrig" && w.viewable;
    });

    std::string props = Xprop(watch.id, {"_NET_WM_ICON", "WM_HINTS", "_NET_WM_PID", "WM_CLIENT_MACHINE", "_NET_WM_STATE"});
    std::map<int, std::vector<uint32_t>> icons = NetWmIcons(props);
    for (int size : {16, 32, 48}) {
        ASSERT_EQ(icons.count(size), 1u) << size << " pixels missing from " << props.substr(0, 200);
        std::vector<Premultiplied> want = Reference(size);
        int off = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            uint32_t got = icons[size][i];
            double a = (got >> 24) / 255.0;
            if (std::abs((got >> 24) - want[i].a) > 2 || std::abs(Channel(got, 16) * a - want[i].r) > 2 ||
                std::abs(Channel(got, 8) * a - want[i].g) > 2 || std::abs(Channel(got, 0) * a - want[i].b) > 2)
                ++off;
        }
        EXPECT_EQ(off, 0) << "pixels of the " << size << "-pixel icon away from its image";
    }
    EXPECT_NE(props.find("bitmap id # to use for icon"), std::string::npos) << props;
    EXPECT_NE(props.find("bitmap id # of mask for icon"), std::string::npos) << props;
    EXPECT_NE(props.find("_NET_WM_PID(CARDINAL) = " + std::to_string(desktop.program())), std::string::npos);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    EXPECT_NE(props.find("WM_CLIENT_MACHINE(STRING) = \"" + std::string(host) + "\""), std::string::npos) << props;
    EXPECT_EQ(props.find("SKIP_TASKBAR"), std::string::npos) << "the watch has its button";

    // The About box and the settings sheet, from the tray menu by their
    // mnemonics: owned by the watch, they have no button of their own.
    const struct {
        const char* key;
        const char* caption;
    } owned[] = {{"a", "About Dawnrig"}, {"s", "Alarm Settings"}};
    for (const auto& o : owned) {
        SCOPED_TRACE(o.caption);
        desktop.Click(icon.x + icon.width / 2, icon.y + icon.height / 2, 3);
        desktop.WaitForWindow("the tray menu", [](const XWin& w) { return w.res_name == "#32768" && w.viewable; });
        desktop.Key(o.key);
        XWin window = desktop.WaitForWindow(o.caption, [&](const XWin& w) {
            return w.res_name == "#32770" && w.name == o.caption && w.viewable;
        });
        std::ostringstream owner;
        owner << "window id # 0x" << std::hex << watch.id;
        props = Xprop(window.id, {"WM_TRANSIENT_FOR", "_NET_WM_STATE", "_NET_WM_PID", "WM_CLIENT_MACHINE"});
        EXPECT_NE(props.find(owner.str()), std::string::npos) << props;
        EXPECT_NE(props.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << props;
        EXPECT_NE(props.find("_NET_WM_STATE_SKIP_PAGER"), std::string::npos) << props;
        EXPECT_NE(props.find("_NET_WM_PID(CARDINAL) = " + std::to_string(desktop.program())), std::string::npos);
        EXPECT_NE(props.find("WM_CLIENT_MACHINE(STRING)"), std::string::npos);
        // The About box sets its own icon; the sheet, which has none, shows its owner's.
        std::map<int, std::vector<uint32_t>> shown = NetWmIcons(Xprop(window.id, {"_NET_WM_ICON"}));
        if (std::string(o.key) == "a")
            EXPECT_EQ(shown.size(), 3u);
        else
            EXPECT_EQ(shown, icons);
        desktop.Key("Escape");
        desktop.WaitUntil("the window closed", [&] {
            for (const XWin& w : desktop.Windows())
                if (w.id == window.id && w.viewable) return false;
            return true;
        });
    }
}

// The tray's size, and whether it offers a 32-bit visual.
struct Tray {
    int size;
    bool argb;
};

class TrayIconTest : public WindowIconsTest, public ::testing::WithParamInterface<Tray> {};

// Handed to the tray host as its background and used again as the colour under the icon in the
// expected pixels, so the two cannot drift apart.
constexpr unsigned PanelColour = 0x336699;

TEST_P(TrayIconTest, TheDockedIconIsTheAreaAverageOfItsImageAtTheTraysSize) {
    const Tray tray = GetParam();
    std::ostringstream colour;
    colour << std::hex << PanelColour;
    std::vector<std::string> argv{DAWNRIG_TRAY_HOST, std::to_string(tray.size), "bottom", colour.str()};
    if (tray.argb) argv.push_back("argb");
    clients.push_back(desktop.StartClient(argv, "tray_host.log"));
    desktop.WaitForWindow("the test's panel", [](const XWin& w) { return w.res_name == "test-panel" && w.viewable; });
    desktop.StartProgram("2000-01-03 09:05:07");
    XWin icon = desktop.WaitForWindow("the docked icon", [&](const XWin& w) {
        return w.res_name == "dawnrig-tray" && w.viewable && w.width == tray.size && desktop.TopOf(w.id) != w.id;
    });
    std::vector<Premultiplied> want = Reference(tray.size);
    // Drawn once the middle shows the icon: it is opaque there.
    size_t middle = size_t(tray.size / 2 * tray.size + tray.size / 2);
    ASSERT_GT(want[middle].a, 250);
    Shot shot;
    desktop.WaitUntil("the icon drawn", [&] {
        shot = desktop.GrabWindow(icon.id);
        if (shot.width != tray.size || shot.height != tray.size) return false;
        unsigned p = shot.pixels[middle];
        return tray.argb ? (p >> 24) == 0xFF : (p & 0xFFFFFF) != PanelColour;
    });
    int off = 0, clear_corners = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        unsigned got = shot.pixels[i];
        const Premultiplied& w = want[i];
        int expect[3];
        if (tray.argb) {
            // Premultiplied, as the panel composites it.
            if (std::abs(int(got >> 24) - w.a) > 2) ++off;
            expect[0] = int(std::lround(w.r)), expect[1] = int(std::lround(w.g)), expect[2] = int(std::lround(w.b));
        } else {
            // Over the panel's own colour.
            double under = 1 - w.a / 255;
            expect[0] = int(std::lround(w.r + under * Channel(PanelColour, 16)));
            expect[1] = int(std::lround(w.g + under * Channel(PanelColour, 8)));
            expect[2] = int(std::lround(w.b + under * Channel(PanelColour, 0)));
        }
        if (std::abs(Channel(got, 16) - expect[0]) > 2 || std::abs(Channel(got, 8) - expect[1]) > 2 ||
            std::abs(Channel(got, 0) - expect[2]) > 2)
            ++off;
    }
    shot.SavePng(desktop.Folder() / "icon.png");
    EXPECT_EQ(off, 0) << "pixels away from the icon's image at " << tray.size;
    if (tray.argb) {
        int n = tray.size - 1;
        for (size_t corner : {size_t(0), size_t(n), size_t(n * tray.size), size_t(n * tray.size + n)})
            if ((shot.pixels[corner] >> 24) == 0) ++clear_corners;
        EXPECT_EQ(clear_corners, 4) << "no dark square behind the icon";
    }
}

INSTANTIATE_TEST_SUITE_P(Trays, TrayIconTest,
                         ::testing::Values(Tray{22, false}, Tray{24, false}, Tray{24, true}, Tray{16, true},
                                           Tray{48, false}),
                         [](const ::testing::TestParamInfo<Tray>& info) {
                             // The size alone would not do as a name: 24 occurs twice, and names
                             // within a suite must differ. This gives 24Opaque and 24Argb.
                             return std::to_string(info.param.size) + (info.param.argb ? "Argb" : "Opaque");
                         });

// The tip of the icon in a tray along the top or the bottom of the screen.
// A second start while the program runs says so in a box of nobody's: on
// the desktop it carries the program's icon, as a window of the program.
TEST_F(WindowIconsTest, TheSecondStartsBoxCarriesTheProgramsIcon) {
    StartWindowManager();
    desktop.StartProgram("2000-01-03 09:05:07");
    WaitForIcon();
    pid_t second = desktop.StartAnotherCopy("2000-01-03 09:05:07", "second.log");
    clients.push_back(second);
    XWin box = desktop.WaitForWindow("the box of the second start", [](const XWin& w) {
        return w.res_name == "#32770" && w.name == "Dawnrig" && w.viewable && w.width < 320;
    });
    std::map<int, std::vector<uint32_t>> icons = NetWmIcons(Xprop(box.id, {"_NET_WM_ICON"}));
    std::vector<uint32_t> image = IconImage(32);
    ASSERT_EQ(icons.count(32), 1u) << "no icon of the program";
    EXPECT_EQ(icons[32], image);
}

// The tip of the icon in a tray along the top or the bottom of the screen.
class TrayTipTest : public WindowIconsTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The edge is an argument and not read with GetParam, because the TEST_F further down uses
    // this helper too and has no parameter.
    XWin DockedIcon(const char* edge) {
        clients.push_back(desktop.StartClient({DAWNRIG_TRAY_HOST, "24", edge}, "tray_host.log"));
        desktop.WaitForWindow("the test's panel", [](const XWin& w) { return w.res_name == "test-panel" && w.viewable; });
        desktop.StartProgram("2000-01-03 09:05:07");
        return desktop.WaitForWindow("the docked icon", [&](const XWin& w) {
            return w.res_name == "dawnrig-tray" && w.viewable && w.width == 24 && desktop.TopOf(w.id) != w.id;
        });
    }
    XWin WaitForTip() {
        return desktop.WaitForWindow("the tip", [](const XWin& w) { return w.res_name == "dawnrig-tip" && w.viewable; });
    }
    // The trace's lines of a kind and word ("\ttip\thover").
    std::vector<std::string> TraceLines(const std::string& what) const {
        // The trace is read afresh on each call, so a caller that waits on the number of lines
        // sees new ones appear.
        std::vector<std::string> lines;
        std::istringstream in(desktop.Trace());
        for (std::string line; std::getline(in, line);)
            if (line.find(what) != std::string::npos) lines.push_back(line);
        return lines;
    }
    // Milliseconds of the day of a trace line's time stamp ("2000-01-03 09:05:07.028").
    static long Stamp(const std::string& line) {
        // The 11 characters skipped are the date and the space after it. 09:05:07.028 gives 32707
        // seconds and so 32707028. The date is left out, so two stamps can be subtracted only
        // within one day.
        int h = 0, m = 0, sec = 0, ms = 0;
        std::sscanf(line.c_str() + 11, "%d:%d:%d.%d", &h, &m, &sec, &ms);
        return ((h * 60L + m) * 60 + sec) * 1000 + ms;
    }
};


TEST_P(TrayTipTest, TheTipComesAfterTheHoverTimeInTheDialogFontBesideTheIconAwayFromTheEdge) {
    const std::string edge = GetParam();
    XWin icon = DockedIcon(GetParam());
    desktop.MoveTo(icon.x + icon.width / 2, icon.y + icon.height / 2);
    XWin tip = WaitForTip();
    EXPECT_EQ(tip.name, "Dawnrig");

    std::vector<std::string> hover = TraceLines("\ttip\thover\t"), show = TraceLines("\ttip\tshow\t");
    ASSERT_EQ(hover.size(), 1u);
    ASSERT_EQ(show.size(), 1u);
    EXPECT_GE(Stamp(show[0]) - Stamp(hover[0]), 500) << "shown before the pointer rested on the layer's clock";

    // The dialog font's text, three pixels either side.
    EXPECT_EQ(tip.width, SansSerifTextWidth("Dawnrig") + 6);
    // The box shows at once, its text once the server asks the tip to draw it.
    Shot shot;
    auto ink = [&] {
        shot = desktop.Grab(tip.x, tip.y, tip.width, tip.height);
        int n = 0;
        for (unsigned p : shot.pixels) n += p == (GetSysColor(COLOR_INFOTEXT) & 0xFFFFFF) ? 1 : 0;
        return n;
    };
    desktop.WaitUntil("the tip's text drawn", [&] { return ink() > 20; });
    shot.SavePng(desktop.Folder() / "tip.png");

    // Beside the icon, on the side away from the edge, never over it, on the screen.
    if (edge == "bottom") EXPECT_LE(tip.y + tip.height, icon.y) << "above a tray at the bottom";
    else EXPECT_GE(tip.y, icon.y + icon.height) << "below a tray at the top";
    EXPECT_GE(tip.x, 0);
    EXPECT_LE(tip.x + tip.width, desktop.ScreenWidth());
    EXPECT_LT(std::abs((tip.x + tip.width / 2) - (icon.x + icon.width / 2)), tip.width / 2 + icon.width)
        << "near the icon";
}

INSTANTIATE_TEST_SUITE_P(Edges, TrayTipTest, ::testing::Values("bottom", "top"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(TrayTipTest, TheEndOfTheMenusGrabBringsNoTipBack) {
    XWin icon = DockedIcon("bottom");
    int x = icon.x + icon.width / 2, y = icon.y + icon.height / 2;
    desktop.MoveTo(x, y);
    // This first visit accounts for one hover line and one show line in the trace, which the
    // counts at the end include.
    WaitForTip();
    // The menu grabs the pointer as it opens and lets it go as it closes:
    // the pointer stays on the icon all along.
    desktop.Click(x, y, 3);
    desktop.WaitForWindow("the tray menu", [](const XWin& w) { return w.res_name == "#32768" && w.viewable; });
    desktop.Key("Escape");
    // The pointer may move only after the menu is gone; otherwise its way off the icon and back
    // would fall within the menu's grab.
    desktop.WaitUntil("the menu closed", [&] {
        for (const XWin& w : desktop.Windows())
            if (w.res_name == "#32768" && w.viewable) return false;
        return true;
    });
    // Off the icon and back: a pointer that really comes brings the tip.
    desktop.MoveTo(x, y - 200);
    desktop.MoveTo(x, y);
    desktop.WaitUntil("the second hover's tip", [&] { return TraceLines("\ttip\tshow\t").size() >= 2; });
    // Two hovers are expected, the first visit and the return. One more, traced as the menu
    // closed, would make three.
    EXPECT_EQ(TraceLines("\ttip\thover\t").size(), 2u) << "the grab's end counted as the pointer coming";
}

} // namespace
} // namespace e2e
