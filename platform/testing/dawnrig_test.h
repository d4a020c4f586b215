// The test API of the platform layer: the virtual clock, the message pump,
// and the pixels of windows. Tests run on the headless backend; everything
// here acts on the calling thread's windows and queue.
#pragma once

#include "win32.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "open_dialogs.h"
#include "processes.h"
#include "animations.h"
#include "faults.h"
#include "hotkeys.h"
#include "list_views.h"
#include "zoned_clock.h"
#include "sounds.h"
#include "worker_threads.h"
#include "mouse_wheel.h"
#include "clipboard.h"
#include "window_pixels.h"
#include "monitors.h"

namespace dawnrig::test {

// Switches the process to the virtual clock (for good) and sets its local
// time. GetTickCount keeps counting from where it was.
void use_virtual_clock(const SYSTEMTIME& local);
void set_local_time(const SYSTEMTIME& local);
SYSTEMTIME local_time();
SYSTEMTIME make_time(int year, int month, int day, int hour, int minute, int second);

// Moves the virtual clock on by `ms`. Every timer of the calling thread
// that falls due on the way fires at its own moment, in order, and the
// queue is pumped after each; afterwards the queue is pumped once more.
void advance(DWORD ms);

// Dispatches the calling thread's messages (posted, paint, due timers)
// until none is left; never waits.
void pump();

// Mouse and keyboard input, through the same path as real input, at a
// point of `hwnd`'s client area; each call then pumps the queue. Buttons
// are VK_LBUTTON, VK_RBUTTON or VK_MBUTTON; the pressed buttons are
// remembered between calls, as a real mouse's are.
void mouse_move(HWND hwnd, int x, int y);
void mouse_down(HWND hwnd, int x, int y, int button = VK_LBUTTON);
void mouse_up(HWND hwnd, int x, int y, int button = VK_LBUTTON);
void click(HWND hwnd, int x, int y, int button = VK_LBUTTON);
void double_click(HWND hwnd, int x, int y, int button = VK_LBUTTON);
void key_down(UINT vk);
void key_up(UINT vk);
void press_key(UINT vk); // down and up

// Whether a timer of `hwnd` with `id` is armed, and its period.
bool timer_armed(HWND hwnd, UINT_PTR id, UINT* period = nullptr);

// The colour of a pixel in `hwnd`'s client coordinates, read from the
// surface of its top-level window; CLR_INVALID outside it.
COLORREF pixel(HWND hwnd, int x, int y);

// Writes the client area of `hwnd` (or its whole window, frame included)
// as a PNG file; false on failure.
bool save_png(HWND hwnd, const std::string& path);
bool save_window_png(HWND hwnd, const std::string& path);

// The folder for renderings that tests leave to be looked at: the value of
// DAWNRIG_ARTIFACTS, else "test-output" in the current folder, as an
// absolute path without "." or "..". Created.
std::string artifact_dir();

// Destroys the calling thread's windows and timers, empties its queue,
// restores the standard colour scheme, and forgets the message boxes
// shown, the answers and the modal steps not used. For the start of each
// test. Also stops the sound that plays, forgets the sounds, beeps and
// shutdowns, puts the token and version seams back (sounds.h), and
// empties and closes the clipboard.
void reset();

// The registry. Points HKEY_LOCAL_MACHINE at `folder`/registry.reg, to be
// read again at the next registry call; every open key becomes invalid,
// changes not yet in the file are dropped (as a kill would drop them), the
// counts below start again and the switches below are turned off. For the
// start of each registry test.
void use_registry_home(const std::string& folder);
// The file of the machine hive in use.
std::string registry_file();
// Makes the machine hive behave as if its file or folder could not be
// written: the superuser, whom tests often run as, may write anywhere.
void set_registry_read_only(bool read_only);
// Breaks every save of the machine hive once half of the new file has been
// written: it fails there, as on a full disk, or the process stops there
// (SIGSTOP), for a test to kill it in the middle of the save.
enum class SaveBreak { none, fail, stop };
void break_registry_saves(SaveBreak how);
// The saves of the machine hive since use_registry_home: each one that
// was tried replaced the file once, unless it failed.
struct RegistrySaves {
    unsigned tried = 0;
    unsigned failed = 0;
};
RegistrySaves registry_saves();

// Dialogs and message boxes. pump() and the helpers that pump hand the
// messages of a dialog to IsDialogMessageA first, as the program's loops
// do. While a modal dialog or message box is open its own loop runs, so a
// test reaches it through steps: each runs on the dialog's thread when the
// loop next has nothing to do. when_modal_idle runs its step once;
// while_modal_idle again at each idle moment for as long as it returns
// true. Steps are shared by all threads, first come first served.
void when_modal_idle(std::function<void(HWND dialog)> step);
void while_modal_idle(std::function<bool(HWND dialog)> step);
// Moves the virtual clock on without pumping, for a step: the modal loop
// then dispatches the timers that fall due.
void advance_clock(DWORD ms);
// Menus, moving a window and pressing a caption button run modal loops of
// their own, which take these steps too. Their loop, not pump(), takes the
// input a step makes there: the helpers above only queue it. Steps left
// over (one that guards against a loop that never ends, say) are dropped
// here, as by reset().
void drop_modal_steps();

// Answers for the next message boxes, of any thread, in order. A box with
// an answer is shown as on a screen and its button pressed once its loop
// is idle (after any steps); without one the headless backend answers at
// once with the default button.
void answer_message_boxes(std::initializer_list<int> answers);
struct MessageBoxRecord {
    std::string caption;
    std::string text;
    UINT style = 0;
    int answer = 0;
};
// The boxes shown since the last reset(), in order, from every thread.
std::vector<MessageBoxRecord> message_boxes();

// The notification area, as the headless tray shows it: the icons in the
// order they were added. reset() drops the icons of the windows it
// destroyed that the program did not delete itself.
struct TrayIconRecord {
    HWND hwnd = nullptr;
    UINT id = 0;
    std::string tip;
    HICON icon = nullptr;
};
std::vector<TrayIconRecord> tray_icons();
// A mouse event on a tray icon, delivered as the tray does: the cursor
// moves onto the icon, and the icon's callback message is posted to `hwnd`
// with wParam `uid` and lParam `message` (WM_RBUTTONUP, WM_LBUTTONDBLCLK,
// WM_MOUSEMOVE...); then the calling thread's queue is pumped. False when
// there is no such icon.
bool tray_mouse(HWND hwnd, UINT uid, UINT message);

} // namespace dawnrig::test
