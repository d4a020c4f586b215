// The test API: drives the calling thread's queue on the virtual clock and
// reads windows' pixels from their surfaces.
#include "dawnrig_test.h"

#include "backend/headless/screens.h"
#include "comdlg/open_dialog_recorder.h"
#include "kernel/calendar.h"
#include "kernel/clock.h"
#include "shell/notify_icon.h"
#include "user/clipboard.h"
#include "user/colours.h"
#include "user/dialogs.h"
#include "user/input.h"
#include "user/modal_loop.h"
#include "kernel/processes.h"
#include "kernel/faults.h"
#include "kernel/module_path.h"
#include "user/hotkeys.h"
#include "kernel/privileges.h"
#include "kernel/write_behind.h"
#include "sound/record.h"
#include "sound/voice.h"
#include "user/caption_animations.h"
#include "user/session_end.h"
#include "user/message_box_recorder.h"
#include "user/queue.h"
#include "user/window.h"

#include <cmath>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace dawnrig::test {
namespace {

// Keeps the local time across the switch, and leaves a clock that is already virtual alone, so a
// time the test has set survives.
void ensure_virtual() {
    if (layer::clock::source() != layer::clock::Source::virtual_time)
        layer::clock::use_virtual(layer::clock::local_time());
}

// Windows draw on their top-level window's surface, so the area is worked out in that surface's
// coordinates and cut out of it. An unknown window, a missing surface, an empty area and a failed
// write all give false.
bool write_area(HWND hwnd, const std::string& path, bool whole_window) {
    layer::WindowPtr w = layer::find_window(hwnd);
    if (!w) return false;
    layer::WindowPtr top = layer::top_level_of(w);
    if (!top || !top->surface) return false;
    POINT origin = layer::client_origin_on_surface(w);
    RECT client = w->client_rect();
    RECT area{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    // Steps back from the client origin by the insets to reach the frame's corner: with the origin
    // at 4,23 and insets of 4 and 23 the area starts at 0,0.
    if (whole_window) area = RECT{origin.x - w->insets.left, origin.y - w->insets.top,
                                  origin.x - w->insets.left + w->width(), origin.y - w->insets.top + w->height()};
    area = layer::device_rect(area, top->surface->scale); // the pixels as shown
    int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return false;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    {
        // The lock covers only the copy into `out`; the slower PNG encoding then works on that
        // private image without holding up drawing.
        std::lock_guard lock(top->surface->mutex);
        cairo_t* cr = cairo_create(out);
        // The negative offset brings the area's top left corner to 0,0 of the image; what lies
        // outside the image is clipped.
        cairo_set_source_surface(cr, top->surface->for_cairo(), -area.left, -area.top);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    bool ok = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(out);
    return ok;
}

} // namespace

void use_virtual_clock(const SYSTEMTIME& local) { layer::clock::use_virtual(local); }

void set_local_time(const SYSTEMTIME& local) { layer::clock::set_virtual_local(local); }

SYSTEMTIME local_time() { return layer::clock::local_time(); }

SYSTEMTIME make_time(int year, int month, int day, int hour, int minute, int second) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    // wDayOfWeek is not set above; what is returned is built by the calendar from the millisecond
    // count alone, not from these fields.
    return layer::calendar::from_ms(layer::calendar::to_ms(st));
}

void pump() {
    // A step inside a menu or a move leaves its input to that loop.
    if (layer::modal::in_loop_step()) return;
    MSG msg;
    // A handler that keeps posting messages would otherwise hang the test for good; after a
    // million messages the process aborts with a line on stderr instead.
    for (int guard = 0; guard < 1000000; ++guard) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The queue ran dry, where a loop would wait: the disk gets
            // what the messages left for it.
            layer::write_behind::settle(layer::write_behind::Occasion::wait);
            return;
        }
        // PM_REMOVE has already taken the quit off the queue, so it is posted again with its exit
        // code. Returning at once matters: another turn would only fetch it again.
        if (msg.message == WM_QUIT) {
            // Leave the request for the code under test to find.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        // A dialog's messages meet its keyboard handling, as in the
        // program's loops.
        HWND dialog = layer::dialogs::top_dialog_of(msg.hwnd);
        // True means the dialog manager has dealt with the message, so dispatching it as well
        // would handle it twice.
        if (dialog != nullptr && IsDialogMessageA(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    std::fprintf(stderr, "dawnrig::test::pump: the queue never ran dry\n");
    std::abort();
}

// Goes from timer to timer instead of jumping to the end. From tick 1000, advance(100) with a
// timer due every 30 ms stops at 1030, 1060 and 1090, pumping at each; 1120 lies past the target,
// so the last 10 ms pass in one step.
void advance(DWORD ms) {
    ensure_virtual();
    layer::QueuePtr q = layer::current_queue();
    uint64_t target = layer::clock::tick_ms() + ms;
    for (;;) {
        pump();
        uint64_t due;
        {
            // Held just for the look-up and released before the next pump, whose handlers may need
            // the queue themselves.
            std::lock_guard lock(q->mutex);
            due = layer::next_timer_due(q);
        }
        // A timer due exactly at the target still fires.
        if (due > target) break;
        uint64_t now = layer::clock::tick_ms();
        // A timer already due needs no move, only another pump; the test also keeps the unsigned
        // difference from wrapping.
        if (due > now) layer::clock::advance_virtual(due - now);
    }
    uint64_t now = layer::clock::tick_ms();
    // A handler may itself have moved the clock past the target, in which case it is left where it
    // is.
    if (target > now) layer::clock::advance_virtual(target - now);
    pump();
}

namespace {

// The MK_ flags of the buttons held, sent along with each mouse event below. It outlives a single
// call, so a move between press and release is a drag; reset() clears it.
WPARAM pressed_buttons = 0;

// Any button but the right and middle ones counts as the left, here and in button_message alike,
// so flag and message agree.
WPARAM button_flag(int button) {
    switch (button) {
    case VK_RBUTTON: return MK_RBUTTON;
    case VK_MBUTTON: return MK_MBUTTON;
    }
    return MK_LBUTTON;
}

UINT button_message(int button, bool down) {
    switch (button) {
    case VK_RBUTTON: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case VK_MBUTTON: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
    return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
}

POINT on_screen(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

} // namespace

void mouse_move(HWND hwnd, int x, int y) {
    layer::input::mouse_event(WM_MOUSEMOVE, on_screen(hwnd, x, y), pressed_buttons);
    pump();
}

void mouse_down(HWND hwnd, int x, int y, int button) {
    // Set before the event, so the press reports its own button: right pressed while left is held
    // sends both flags.
    pressed_buttons |= button_flag(button);
    layer::input::mouse_event(button_message(button, true), on_screen(hwnd, x, y), pressed_buttons);
    pump();
}

void mouse_up(HWND hwnd, int x, int y, int button) {
    // Cleared before the event, so the release reports only the buttons still down.
    pressed_buttons &= ~button_flag(button);
    layer::input::mouse_event(button_message(button, false), on_screen(hwnd, x, y), pressed_buttons);
    pump();
}

void click(HWND hwnd, int x, int y, int button) {
    mouse_down(hwnd, x, y, button);
    // The point is converted to the screen anew, so if the press moved the window, the release
    // still lands on the same client point.
    mouse_up(hwnd, x, y, button);
}

// Sends two plain clicks; nothing here marks the second one as a double, which is left to the
// input path.
void double_click(HWND hwnd, int x, int y, int button) {
    click(hwnd, x, y, button);
    click(hwnd, x, y, button);
}

void key_down(UINT vk) {
    layer::input::key_event(vk, true);
    pump();
}

void key_up(UINT vk) {
    layer::input::key_event(vk, false);
    pump();
}

void press_key(UINT vk) {
    key_down(vk);
    key_up(vk);
}

bool timer_armed(HWND hwnd, UINT_PTR id, UINT* period) {
    layer::WindowPtr w = layer::find_window(hwnd);
    // A window's timers are looked up in its own queue, which may be another thread's; a handle
    // that finds no window falls back to the calling thread's queue. `period` is written only when
    // the timer is found.
    layer::QueuePtr q = w ? w->queue : layer::current_queue();
    std::lock_guard lock(q->mutex);
    for (const layer::Timer& t : q->timers) {
        if (t.hwnd != hwnd || t.id != id) continue;
        if (period != nullptr) *period = t.elapse;
        return true;
    }
    return false;
}

COLORREF pixel(HWND hwnd, int x, int y) {
    layer::WindowPtr w = layer::find_window(hwnd);
    if (!w) return CLR_INVALID;
    RECT client = w->client_rect();
    POINT p{x, y};
    if (!PtInRect(&client, p)) return CLR_INVALID;
    layer::WindowPtr top = layer::top_level_of(w);
    if (!top || !top->surface) return CLR_INVALID;
    POINT origin = layer::client_origin_on_surface(w);
    // The device pixel at the centre of the program's pixel.
    const double scale = top->surface->scale;
    // At scale 1.5 the program's pixel 3 has its centre at 3.5 * 1.5 = 5.25, so device pixel 5 is
    // read.
    auto at = [&](int v) { return static_cast<int>(std::floor((v + 0.5) * scale)); };
    return top->surface->pixel(at(origin.x + x), at(origin.y + y));
}

bool save_png(HWND hwnd, const std::string& path) { return write_area(hwnd, path, false); }

bool save_window_png(HWND hwnd, const std::string& path) { return write_area(hwnd, path, true); }

std::string artifact_dir() {
    // A variable that is set but empty counts as not set.
    const char* setting = std::getenv("DAWNRIG_ARTIFACTS");
    // Absolute and without "..": tests hand paths in it to other processes
    // and to the Open dialog, which start from folders of their own.
    std::filesystem::path dir =
        std::filesystem::absolute(setting != nullptr && *setting != 0 ? setting : "test-output")
            .lexically_normal();
    // A setting with a trailing slash leaves a path with an empty last part; its parent is the
    // same folder without the slash.
    if (!dir.has_filename()) dir = dir.parent_path();
    std::error_code ignored;
    // A failure to create the folder is not reported; the path is returned all the same.
    std::filesystem::create_directories(dir, ignored);
    return dir.string();
}

void reset() {
    // Windows go first, since their destruction can still run handlers that post messages, set
    // timers or ask to quit; the clearing below then removes those too. The ghost icons can
    // likewise be told only once their windows are gone.
    layer::destroy_thread_windows(layer::current_thread_id());
    layer::shell::drop_ghost_icons();
    layer::QueuePtr q = layer::current_queue();
    {
        std::lock_guard lock(q->mutex);
        q->timers.clear();
        q->posted.clear();
        q->input.clear();
        q->quit = false;
    }
    pressed_buttons = 0;
    layer::restore_standard_colours();
    layer::message_boxes::forget();
    layer::comdlg::forget();
    layer::processes::forget();
    layer::dialogs::clear_idle_steps();
    layer::faults::clear();
    layer::module_path::set_override("");
    layer::hotkeys::clear_foreign();
    layer::sound::stop();
    layer::sound::forget();
    layer::session_end::forget();
    layer::privileges::reset();
    layer::clipboard::forget();
    layer::caption_animations::forget();
    // Sets the list directly, without display_changed or a pump, so no window hears of it.
    layer::headless::set_monitors({});
}

} // namespace dawnrig::test
