// A tray host for the tests, in the manner of the desktop's panels: it
// owns _NET_SYSTEM_TRAY_S0 on a panel along one edge of the screen, can
// offer a 32-bit visual with alpha (_NET_SYSTEM_TRAY_VISUAL), and embeds
// each icon that asks at the size given.
//   tray_host SIZE [argb] [top|bottom] [end=X] [RRGGBB]
// (end: where the panel ends on the right, the screen's edge by default)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    int size = std::atoi(argv[1]);
    bool argb = false, top = false;
    int end = -1;
    unsigned long background = 0x336699;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "argb") argb = true;
        else if (a == "top") top = true;
        else if (a == "bottom") top = false;
        else if (a.rfind("end=", 0) == 0) end = std::atoi(a.c_str() + 4);
        else background = std::strtoul(argv[i], nullptr, 16);
    }
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return 1;
    int screen = DefaultScreen(d);
    Window root = RootWindow(d, screen);
    int sw = DisplayWidth(d, screen), sh = DisplayHeight(d, screen);
    int width = 4 * size;
    if (end < 0) end = sw;
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = background;
    Window panel = XCreateWindow(d, root, end - width, top ? 0 : sh - size, static_cast<unsigned>(width),
                                 static_cast<unsigned>(size), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel, &a);
    XClassHint hint{const_cast<char*>("test-panel"), const_cast<char*>("TestPanel")};
    XSetClassHint(d, panel, &hint);
    XSelectInput(d, panel, SubstructureNotifyMask);
    XMapWindow(d, panel);
    if (argb) {
        XVisualInfo info;
        if (!XMatchVisualInfo(d, screen, 32, TrueColor, &info)) return 3;
        unsigned long id = info.visualid;
        XChangeProperty(d, panel, XInternAtom(d, "_NET_SYSTEM_TRAY_VISUAL", False), XA_VISUALID, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&id), 1);
    }
    Atom selection = XInternAtom(d, "_NET_SYSTEM_TRAY_S0", False);
    Atom opcode = XInternAtom(d, "_NET_SYSTEM_TRAY_OPCODE", False);
    XSetSelectionOwner(d, selection, panel, CurrentTime);
    XEvent m{};
    m.xclient.type = ClientMessage;
    m.xclient.window = root;
    m.xclient.message_type = XInternAtom(d, "MANAGER", False);
    m.xclient.format = 32;
    m.xclient.data.l[0] = CurrentTime;
    m.xclient.data.l[1] = static_cast<long>(selection);
    m.xclient.data.l[2] = static_cast<long>(panel);
    XSendEvent(d, root, False, StructureNotifyMask, &m);
    XFlush(d);
    int docked = 0;
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != ClientMessage || e.xclient.message_type != opcode || e.xclient.data.l[1] != 0) continue;
        Window icon = static_cast<Window>(e.xclient.data.l[2]);
        XReparentWindow(d, icon, panel, width - size * (docked + 1), 0);
        XResizeWindow(d, icon, static_cast<unsigned>(size), static_cast<unsigned>(size));
        XMapWindow(d, icon);
        ++docked;
        std::printf("docked 0x%lx\n", icon);
        std::fflush(stdout);
        XFlush(d);
    }
}
