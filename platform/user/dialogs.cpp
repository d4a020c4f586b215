// Dialogs made from templates: the dialog's font and base units, the window
// laid out in dialog units, its controls, WM_INITDIALOG and the first focus;
// CreateDialog*, EndDialog, MapDialogRect and GetDialogBaseUnits. The modal
// loop is in dialog_box.cpp, the keyboard in dialog_keyboard.cpp.
#include "user/dialogs.h"
#include "user/monitors.h"

#include "backend/backend.h"
#include "gdi/fonts.h"
#include "kernel/resources.h"
#include "user/queue.h"
#include "user/window.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace layer::dialogs {
namespace {

struct StateTable {
    std::mutex mutex;
    std::unordered_map<HWND, StatePtr> dialogs;
};

StateTable& states() {
    static StateTable t;
    return t;
}

// The classes that templates name by atom.
const char* atom_class(WORD atom) {
    switch (atom) {
    case 0x0080: return "button";
    case 0x0081: return "edit";
    case 0x0082: return "static";
    case 0x0083: return "listbox";
    case 0x0084: return "scrollbar";
    case 0x0085: return "combobox";
    }
    return nullptr;
}

// Names as CreateWindowExA takes them: a text, or an integer resource
// (a class atom, or the resource name of an icon static).
struct AnsiName {
    std::string text;
    LPCSTR pointer = nullptr;
};

AnsiName class_name(const TemplateName& n) {
    AnsiName a;
    if (n.ordinal) {
        if (const char* known = atom_class(*n.ordinal))
            a.text = known;
        else
            a.pointer = MAKEINTATOM(*n.ordinal);
    } else {
        a.text = resources::to_ansi(n.text);
    }
    if (a.pointer == nullptr) a.pointer = a.text.c_str();
    return a;
}

AnsiName window_text(const TemplateName& n) {
    AnsiName a;
    if (n.ordinal) {
        a.pointer = MAKEINTRESOURCEA(*n.ordinal);
        return a;
    }
    a.text = resources::to_ansi(n.text);
    a.pointer = a.text.c_str();
    return a;
}

// The template's font: points at 96 dots per inch, so 8 points are 11
// pixels to the em.
HFONT make_font(const DialogTemplate& t) {
    LOGFONTA lf{};
    lf.lfHeight = -MulDiv(t.point_size, 96, 72);
    lf.lfWeight = t.weight != 0 ? t.weight : FW_NORMAL;
    lf.lfItalic = t.italic;
    lf.lfCharSet = t.charset;
    std::string face = resources::to_ansi(t.face);
    std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

RECT to_pixels(RECT r, SIZE units) {
    return RECT{MulDiv(r.left, units.cx, 4), MulDiv(r.top, units.cy, 8),
                MulDiv(r.right, units.cx, 4), MulDiv(r.bottom, units.cy, 8)};
}

// A template's place and size are converted each on its own, as the
// platform does: a 50 x 14 button is 75 x 23 pixels wherever it stands.
RECT place(const RECT& dlu, SIZE units) {
    int x = MulDiv(dlu.left, units.cx, 4), y = MulDiv(dlu.top, units.cy, 8);
    return RECT{x, y, x + MulDiv(dlu.right - dlu.left, units.cx, 4),
                y + MulDiv(dlu.bottom - dlu.top, units.cy, 8)};
}

// Where a dialog window goes, in its parent's client coordinates (a child)
// or on the screen: centred with DS_CENTER, else at the template's place
// relative to the owner's client area (the screen with DS_ABSALIGN), kept
// on the screen.
POINT placement(const DialogTemplate& t, DWORD style, HWND parent, SIZE window, SIZE units) {
    POINT at{MulDiv(t.rect.left, units.cx, 4), MulDiv(t.rect.top, units.cy, 8)};
    if (style & WS_CHILD) {
        if (t.style & DS_CENTER) {
            RECT pc{};
            GetClientRect(parent, &pc);
            at = POINT{(pc.right - window.cx) / 2, (pc.bottom - window.cy) / 2};
        }
        return at;
    }
    // The work area of the owner's monitor, else the primary's: a dialog
    // opens on the monitor of the window it belongs to, never across a seam.
    WindowPtr owner = parent == nullptr ? nullptr : find_window(parent);
    RECT area = work_area_near(owner ? top_level_of(owner)->handle : nullptr);
    if (t.style & DS_CENTER) {
        at = POINT{area.left + (area.right - area.left - window.cx) / 2, area.top + (area.bottom - area.top - window.cy) / 2};
    } else if (!(t.style & DS_ABSALIGN) && parent != nullptr) {
        ClientToScreen(parent, &at);
    }
    at.x = std::max<LONG>(area.left, std::min<LONG>(at.x, area.right - window.cx));
    at.y = std::max<LONG>(area.top, std::min<LONG>(at.y, area.bottom - window.cy));
    return at;
}

void add_state(const StatePtr& s) {
    StateTable& t = states();
    std::lock_guard lock(t.mutex);
    t.dialogs[s->hwnd] = s;
}

bool create_controls(HWND dialog, HINSTANCE instance, const DialogTemplate& t, const StatePtr& st) {
    for (const TemplateItem& item : t.items) {
        AnsiName cls = class_name(item.cls);
        AnsiName text = window_text(item.text);
        RECT r = place(item.rect, st->base_units);
        DWORD style = (item.style | WS_CHILD) & ~WS_POPUP;
        // The platform hands a control the bytes after the size word.
        LPVOID data =
            item.creation_data.empty() ? nullptr : const_cast<BYTE*>(item.creation_data.data()) - 2;
        HWND control =
            CreateWindowExA(item.ex_style | WS_EX_NOPARENTNOTIFY, cls.pointer, text.pointer, style,
                            r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance, data);
        if (control == nullptr) {
            if (t.style & DS_NOFAILCREATE) continue;
            return false;
        }
        if (t.style & DS_SETFONT)
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(st->font), FALSE);
        if (st->default_id == 0 &&
            (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            st->default_id = item.id;
    }
    return true;
}

} // namespace

// A box shown from a dialog over the dialog's own owner finds the owner
// disabled and leaves it so at its end; the dialog closed under it must
// not enable it either, or the owner takes the keys from the open box.
void release_owner(HWND dialog, HWND owner) {
    for (HWND h : top_level_windows()) {
        if (h == dialog) continue;
        WindowPtr w = find_window(h);
        // Only the thread's own: another thread's box keeps its own state.
        if (!w || w->owner != owner || (w->style & WS_VISIBLE) == 0 || w->thread_id != current_thread_id()) continue;
        StatePtr other = state_of(h);
        if (other && other->modal && !other->ended) {
            if (other->disabled_owner == nullptr) other->disabled_owner = owner;
            return;
        }
    }
    EnableWindow(owner, TRUE);
}

StatePtr state_of(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    StateTable& t = states();
    std::lock_guard lock(t.mutex);
    auto it = t.dialogs.find(hwnd);
    return it == t.dialogs.end() ? nullptr : it->second;
}

void forget_dialog(HWND hwnd) {
    StatePtr s;
    {
        StateTable& t = states();
        std::lock_guard lock(t.mutex);
        auto it = t.dialogs.find(hwnd);
        if (it == t.dialogs.end()) return;
        s = it->second;
        t.dialogs.erase(it);
    }
    if (s->owned_font != nullptr) DeleteObject(s->owned_font);
}

HWND top_dialog_of(HWND hwnd) {
    HWND found = nullptr;
    for (WindowPtr w = find_window(hwnd); w; w = w->is_child() ? find_window(w->parent) : nullptr)
        if (state_of(w->handle)) found = w->handle;
    return found;
}

HWND create_dialog(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc,
                   LPARAM param, bool show) {
    auto st = std::make_shared<DialogState>();
    st->template_style = t.style;
    if (t.style & DS_SETFONT) {
        st->owned_font = make_font(t);
        st->font = st->owned_font;
    } else {
        st->font = static_cast<HFONT>(
            GetStockObject((t.style & DS_FIXEDSYS) ? SYSTEM_FIXED_FONT : SYSTEM_FONT));
    }
    st->base_units = gdi::dialog_base_units(st->font);

    DWORD style = t.style & ~WS_VISIBLE;
    DWORD ex_style = t.ex_style;
    if (t.style & DS_MODALFRAME) ex_style |= WS_EX_DLGMODALFRAME;
    if (t.style & DS_CONTROL) {
        // A dialog inside another: no frame of its own, its controls join
        // the outer dialog's keyboard handling.
        style &= ~(WS_CAPTION | WS_SYSMENU);
        ex_style = (ex_style & ~WS_EX_DLGMODALFRAME) | WS_EX_CONTROLPARENT;
    }
    RECT client =
        place(RECT{0, 0, t.rect.right - t.rect.left, t.rect.bottom - t.rect.top}, st->base_units);
    RECT frame = client;
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);
    SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    POINT at = placement(t, style, parent, size, st->base_units);

    AnsiName cls = t.cls.empty() ? AnsiName{"#32770", nullptr} : class_name(t.cls);
    if (cls.pointer == nullptr) cls.pointer = cls.text.c_str();
    std::string caption = resources::to_ansi(t.caption);
    HWND hwnd =
        CreateWindowExA(ex_style, cls.pointer, caption.c_str(), style, at.x, at.y, size.cx, size.cy,
                        parent, nullptr, instance, reinterpret_cast<LPVOID>(param));
    if (hwnd == nullptr) {
        if (st->owned_font != nullptr) DeleteObject(st->owned_font);
        return nullptr;
    }
    st->hwnd = hwnd;
    add_state(st);
    SetWindowLongPtrA(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (t.style & DS_SETFONT)
        SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(st->font), FALSE);
    if (!create_controls(hwnd, instance, t, st)) {
        DestroyWindow(hwnd);
        return nullptr;
    }

    HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
    LRESULT focus_first = SendMessageA(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(hwnd)) return nullptr;
    if (focus_first) {
        first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
        // A page made hidden, as a property sheet makes its pages, only
        // remembers its first control: the focus stays where it is.
        bool hidden_page = (t.style & DS_CONTROL) && !(t.style & WS_VISIBLE);
        if (first != nullptr && hidden_page)
            st->saved_focus = first;
        else if (first != nullptr)
            set_focus(hwnd, first);
    } else {
        // The procedure chose the focus itself.
        save_focus(hwnd);
    }
    if (show && (t.style & WS_VISIBLE) && !st->ended) ShowWindow(hwnd, SW_SHOWNORMAL);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

std::optional<DialogTemplate> load_template(HINSTANCE instance, LPCSTR name) {
    std::span<const BYTE> bytes = resources::load(instance, name, RT_DIALOG);
    if (bytes.empty()) return std::nullopt;
    auto t = parse_template(bytes.data(), bytes.size());
    if (!t) SetLastError(ERROR_INVALID_DATA);
    return t;
}

} // namespace layer::dialogs

using namespace layer;
using namespace layer::dialogs;

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate,
                                       HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    auto t = parse_template(reinterpret_cast<const BYTE*>(lpTemplate), 0);
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return create_dialog(hInstance, *t, hWndParent, lpDialogFunc, dwInitParam, true);
}

HWND WINAPI CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    auto t = load_template(hInstance, lpTemplateName);
    if (!t) return nullptr;
    return create_dialog(hInstance, *t, hWndParent, lpDialogFunc, dwInitParam, true);
}

BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
    StatePtr st = state_of(hDlg);
    if (!st) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    st->result = nResult;
    st->ended = true;
    // The owner comes back before the dialog goes, so that it is the one
    // activated in the dialog's place.
    if (HWND owner = std::exchange(st->disabled_owner, nullptr)) release_owner(hDlg, owner);
    ShowWindow(hDlg, SW_HIDE);
    // Wakes a modal loop that waits for a message.
    PostMessageA(hDlg, WM_NULL, 0, 0);
    return TRUE;
}

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
    StatePtr st = state_of(hDlg);
    if (!st || lpRect == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *lpRect = to_pixels(*lpRect, st->base_units);
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void) {
    SIZE units = gdi::dialog_base_units(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    return MAKELONG(units.cx, units.cy);
}
