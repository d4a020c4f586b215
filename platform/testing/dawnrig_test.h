// The test API of the platform layer: the virtual clock, the message pump,
// and the pixels of windows. Tests run on the headless backend; everything
// here acts on the calling thread's windows and queue.
#pragma once

#include "win32.h"

#include <string>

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
// DAWNRIG_ARTIFACTS, else "test-output" in the current folder. Created.
std::string artifact_dir();

// Destroys the calling thread's windows and timers, empties its queue and
// restores the standard colour scheme. For the start of each test.
void reset();

// The registry. Points HKEY_LOCAL_MACHINE at `folder`/registry.reg, to be
// read again at the next registry call; every open key becomes invalid and
// the switches below are turned off. For the start of each registry test.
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

} // namespace dawnrig::test
