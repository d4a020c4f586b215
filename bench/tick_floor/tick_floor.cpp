// The least an X client can spend on a redraw here: it wakes at every
// period, puts a small image into its window and flushes, and does nothing
// else. The desktop bench runs it beside the watch, so that the watch's
// CPU per tick can be read against what the machine's wake-ups and the
// server's wake-up cost by themselves.
//   tick_floor [period in ms] [bytes a put]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

int main(int argc, char** argv) {
    long period_ms = argc > 1 ? std::atol(argv[1]) : 100;
    long bytes = argc > 2 ? std::atol(argv[2]) : 2560;
    if (period_ms <= 0 || bytes < 4) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "tick_floor: no display\n");
        return 1;
    }
    int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 347, 358, 0, 0,
                                        WhitePixel(display, screen));
    XStoreName(display, window, "tick_floor");
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);

    // A strip as wide as a digit, as many rows as the bytes make.
    const int width = 32;
    int height = static_cast<int>(bytes / 4 / width);
    if (height < 1) height = 1;
    std::vector<char> pixels(static_cast<size_t>(width) * height * 4);
    XImage* image = XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                 ZPixmap, 0, pixels.data(), width, height, 32, width * 4);
    XSync(display, False);

    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (unsigned tick = 0;; ++tick) {
        next.tv_nsec += period_ms * 1000000L;
        while (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
        }
        // Changing pixels, so that the server has real work as for a digit.
        for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = static_cast<char>(tick);
        XPutImage(display, window, gc, image, 0, 0, 8, 8, width, height);
        while (XPending(display)) { // flushes, as a client's loop does
            XEvent event;
            XNextEvent(display, &event);
        }
    }
}
