// Times a window's coming or going as the X server sees it, from the start
// of the command that causes it (a click or key by xdotool):
//   window_timer shown <title> <command...>
//       until a top-level window of that title is mapped and shows rows
//       of text on a list's white (the page is shown with its list
//       painted: no other control of the page is white that wide);
//   window_timer closed <title> <command...>
//       until the shown window of that title is unmapped or destroyed.
// Prints the milliseconds; exits 1 when nothing happened within a minute.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const unsigned long White = 0xFFFFFF; // COLOR_WINDOW
const unsigned long Ink = 0x000000;   // COLOR_WINDOWTEXT
const int WhiteRun = 150;             // wider than any button's highlight
const int InkWanted = 10;             // a few letters' worth
const int RowsWanted = 5;             // a line of text or two

bool named(Display* d, Window w, const std::string& title) {
    char* name = nullptr;
    bool same = XFetchName(d, w, &name) && name != nullptr && title == name;
    if (name != nullptr) XFree(name);
    return same;
}

Window find_shown(Display* d, const std::string& title) {
    Window root_return, parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &children, &n)) return 0;
    for (unsigned i = 0; i < n && found == 0; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && named(d, children[i], title))
            found = children[i];
    }
    if (children != nullptr) XFree(children);
    return found;
}

bool painted(Display* d, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
    // A band across the middle, where the list lies: reading the whole
    // window as often would slow the server being timed.
    int top = a.height / 4, height = a.height / 4;
    XImage* image = XGetImage(d, w, 0, top, static_cast<unsigned>(a.width), static_cast<unsigned>(height), AllPlanes,
                              ZPixmap);
    if (image == nullptr) return false;
    int rows = 0;
    for (int y = 0; y < height && rows < RowsWanted; ++y) {
        int run = 0, longest = 0, ink = 0;
        for (int x = 0; x < a.width; ++x) {
            unsigned long c = XGetPixel(image, x, y) & 0xFFFFFF;
            run = c == White ? run + 1 : 0;
            if (run > longest) longest = run;
            if (c == Ink) ++ink;
        }
        if (longest >= WhiteRun && ink >= InkWanted) ++rows;
    }
    XDestroyImage(image);
    return rows >= RowsWanted;
}

int error_handler(Display*, XErrorEvent*) { return 0; } // a window gone meanwhile

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: window_timer shown|closed <title> <command...>\n");
        return 2;
    }
    std::string mode = argv[1], title = argv[2];
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "window_timer: no display\n");
        return 1;
    }
    XSetErrorHandler(error_handler);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    Window target = mode == "closed" ? find_shown(d, title) : 0;
    if (mode == "closed" && target == 0) {
        std::fprintf(stderr, "window_timer: no window \"%s\" shown\n", title.c_str());
        return 1;
    }
    XSync(d, False);
    auto from = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    auto deadline = from + std::chrono::minutes(1);
    bool done = false;
    while (!done && Clock::now() < deadline) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (mode == "shown" && e.type == MapNotify && target == 0 && named(d, e.xmap.window, title))
                target = e.xmap.window;
            if (mode == "closed" && ((e.type == UnmapNotify && e.xunmap.window == target) ||
                                     (e.type == DestroyNotify && e.xdestroywindow.window == target)))
                done = true;
        }
        if (mode == "shown" && target != 0 && painted(d, target)) done = true;
        if (!done) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    waitpid(child, nullptr, 0);
    if (!done) {
        std::fprintf(stderr, "window_timer: \"%s\" not %s within a minute\n", title.c_str(), mode.c_str());
        return 1;
    }
    std::printf("%.1f\n", ms);
    return 0;
}
