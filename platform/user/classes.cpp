// Window classes. Names compare without regard to case; a class of an
// instance hides a system class of the same name.
#include "user/window.h"

#include <strings.h>

#include <algorithm>

namespace layer {
namespace {

struct ClassTable {
    std::mutex mutex;
    std::vector<std::shared_ptr<WindowClass>> classes;
    // System and program classes draw their atoms from this one counter. Unregistering a class
    // does not give its atom back.
    ATOM next_atom = 0xC000;
};

ClassTable& table() {
    static ClassTable t;
    return t;
}

bool same_name(const WindowClass& c, LPCSTR name) {
    // A name may be an atom carried in the pointer's value; it must then not be read as a string.
    if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    return strcasecmp(c.name.c_str(), name) == 0;
}

// The caller holds the table's lock. Returns null when nothing matches.
std::shared_ptr<WindowClass> lookup(ClassTable& t, LPCSTR name, HINSTANCE instance) {
    std::shared_ptr<WindowClass> system;
    for (auto& c : t.classes) {
        if (!same_name(*c, name)) continue;
        // A system class is only remembered while the search goes on, so a program's own "EDIT"
        // wins over the system's "Edit" even though it stands later in the list. A CS_GLOBALCLASS
        // class matches for any instance.
        if (c->system) system = c;
        else if (c->instance == instance || (c->style & CS_GLOBALCLASS)) return c;
    }
    return system;
}

ATOM add_class(const WNDCLASSEXA& wc, bool system) {
    if (wc.lpszClassName == nullptr || wc.lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ClassTable& t = table();
    std::lock_guard lock(t.mutex);
    for (auto& c : t.classes) {
        // Names clash only within the same kind, and for programs within the same instance. Two
        // instances can each have a "Main", and a program may reuse a system class's name.
        if (same_name(*c, wc.lpszClassName) && c->system == system &&
            (system || c->instance == wc.hInstance)) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    auto c = std::make_shared<WindowClass>();
    c->name = IS_INTRESOURCE(wc.lpszClassName) ? std::string() : std::string(wc.lpszClassName);
    c->atom = t.next_atom++;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    // Negative sizes count as no extra bytes.
    c->class_extra = std::max(0, wc.cbClsExtra);
    c->window_extra = std::max(0, wc.cbWndExtra);
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->icon_small = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    if (wc.lpszMenuName != nullptr && !IS_INTRESOURCE(wc.lpszMenuName)) c->menu_name = wc.lpszMenuName;
    c->system = system;
    t.classes.push_back(c);
    return c->atom;
}

// Fills the size that RegisterClassExA checks. The older structure has no small icon, so hIconSm
// stays null.
WNDCLASSEXA widen(const WNDCLASSA& wc) {
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof ex;
    ex.style = wc.style;
    ex.lpfnWndProc = wc.lpfnWndProc;
    ex.cbClsExtra = wc.cbClsExtra;
    ex.cbWndExtra = wc.cbWndExtra;
    ex.hInstance = wc.hInstance;
    ex.hIcon = wc.hIcon;
    ex.hCursor = wc.hCursor;
    ex.hbrBackground = wc.hbrBackground;
    ex.lpszMenuName = wc.lpszMenuName;
    ex.lpszClassName = wc.lpszClassName;
    return ex;
}

} // namespace

std::shared_ptr<WindowClass> find_class(LPCSTR name, HINSTANCE instance) {
    // This must come before the lock: the controls register through add_class, which takes the
    // same mutex, and std::mutex cannot be locked twice by one thread.
    register_system_classes();
    ClassTable& t = table();
    std::lock_guard lock(t.mutex);
    return lookup(t, name, instance);
}

// Used by the controls' files to register themselves.
ATOM register_system_class(const WNDCLASSEXA& wc) { return add_class(wc, true); }

} // namespace layer

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpwcx) {
    // The size tells whether the caller filled in the structure this code was built with; any
    // other size is refused before the fields are read.
    if (lpwcx == nullptr || lpwcx->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    layer::register_system_classes();
    return layer::add_class(*lpwcx, false);
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass) {
    if (lpWndClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXA ex = layer::widen(*lpWndClass);
    return RegisterClassExA(&ex);
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance) {
    layer::ClassTable& t = layer::table();
    std::lock_guard lock(t.mutex);
    for (auto it = t.classes.begin(); it != t.classes.end(); ++it) {
        // System classes cannot be removed. The instance must match exactly, even for a
        // CS_GLOBALCLASS class that lookup would find for others.
        if (!(*it)->system && (*it)->instance == hInstance && layer::same_name(**it, lpClassName)) {
            // Only the table's reference goes; a class that find_class handed out lives on for as
            // long as its holder keeps the shared pointer.
            t.classes.erase(it);
            return TRUE;
        }
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE hInstance, LPCSTR lpszClass, LPWNDCLASSEXA lpwcx) {
    // The search is the one find_class makes for everyone, so a program's class hides a system
    // class here too.
    auto c = layer::find_class(lpszClass, hInstance);
    if (!c || lpwcx == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    lpwcx->style = c->style;
    lpwcx->lpfnWndProc = c->proc;
    lpwcx->cbClsExtra = c->class_extra;
    lpwcx->cbWndExtra = c->window_extra;
    lpwcx->hInstance = c->instance;
    lpwcx->hIcon = c->icon;
    lpwcx->hCursor = c->cursor;
    lpwcx->hbrBackground = c->background;
    lpwcx->lpszMenuName = nullptr;
    // The caller's own pointer is handed back, not the stored name, so it lasts only as long as
    // the caller's string and keeps its spelling.
    lpwcx->lpszClassName = lpszClass;
    lpwcx->hIconSm = c->icon_small;
    // Success is the class's atom rather than TRUE, so callers should test for non-zero.
    return c->atom;
}

BOOL WINAPI GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA lpWndClass) {
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof ex;
    // The wide structure is local, so its size is right for any caller, and the fields are copied
    // over only once the class has been found.
    if (!GetClassInfoExA(hInstance, lpClassName, &ex) || lpWndClass == nullptr) return FALSE;
    lpWndClass->style = ex.style;
    lpWndClass->lpfnWndProc = ex.lpfnWndProc;
    lpWndClass->cbClsExtra = ex.cbClsExtra;
    lpWndClass->cbWndExtra = ex.cbWndExtra;
    lpWndClass->hInstance = ex.hInstance;
    lpWndClass->hIcon = ex.hIcon;
    lpWndClass->hCursor = ex.hCursor;
    lpWndClass->hbrBackground = ex.hbrBackground;
    lpWndClass->lpszMenuName = nullptr;
    lpWndClass->lpszClassName = lpClassName;
    return TRUE;
}
