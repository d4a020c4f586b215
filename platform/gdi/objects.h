// GDI objects and the handle table. A handle carries a slot index and the
// slot's generation, so a stale handle is refused rather than aliased; small
// values (a system colour + 1 passed as a brush) are never handles. Objects
// are immutable once made, except for their count of selections: an object
// selected into a DC (or kept by its SaveDC) cannot be deleted, so a DC may
// hold plain pointers to what it has selected. Lookups take no lock; making,
// counting a new selection and deleting do.
#pragma once

#include "win32/gdi.h"

#include <atomic>
#include <memory>
#include <optional>

namespace layer::gdi {

struct FontInstance;

// Icons and cursors are the window manager's objects on the platform, not
// the GDI's; they share the table for its checked handles, under a type
// of their own that GetObjectType, SelectObject and DeleteObject refuse.
constexpr DWORD obj_icon = 0x10000;

struct Object {
    explicit Object(DWORD type) : type(type) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const DWORD type; // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_DC ...
    HGDIOBJ handle = nullptr;
    bool permanent = false; // stock objects and system-colour brushes
    std::atomic<int> uses{0}; // selections in DCs and their saved states
};

struct Pen final : Object {
    explicit Pen(const LOGPEN& log) : Object(OBJ_PEN), log(log) {}
    const LOGPEN log;
};

struct Brush final : Object {
    explicit Brush(const LOGBRUSH& log, int sys_color = -1)
        : Object(OBJ_BRUSH), log(log), sys_color(sys_color) {}
    const LOGBRUSH log;
    const int sys_color; // >= 0: the colour is that system colour at each use
};

struct Font final : Object {
    Font(const LOGFONTA& log, const FontInstance& matched)
        : Object(OBJ_FONT), log(log), matched_(&matched) {}
    // Matched at first use: most stock fonts are never drawn with, and each
    // face matched costs its file's pages and its glyphs' measures.
    explicit Font(const LOGFONTA& log) : Object(OBJ_FONT), log(log) {}
    const LOGFONTA log;
    const FontInstance* instance() const; // never null
  private:
    mutable std::atomic<const FontInstance*> matched_{nullptr};
};

// The table. Each call that locks it does so for its own length only.
HGDIOBJ add_object(std::unique_ptr<Object> object, bool permanent = false);
Object* find_object(HGDIOBJ handle); // null unless a live handle

template <class T> T* find_object(HGDIOBJ handle, DWORD type) {
    Object* o = find_object(handle);
    return o != nullptr && o->type == type ? static_cast<T*>(o) : nullptr;
}

// Count selections: acquire_object finds a live handle and counts it
// (null when not live), retain_object counts one already held.
Object* acquire_object(HGDIOBJ handle);
void retain_object(Object* object);
void release_object(Object* object);
// Frees the handle whatever its selections: for DCs, which own theirs.
void destroy_object(HGDIOBJ handle);

Object* stock_object(int index); // null for an index without one
Brush* sys_color_brush_object(int index);

// What a brush paints with now; a system-colour brush reads the colour at
// each use. For FillRect and FrameRect `(HBRUSH)(COLOR_x + 1)` names a
// system colour too; none when the handle is no brush at all.
struct Paint {
    bool hollow = true;
    COLORREF color = 0;
};
Paint brush_paint(const Brush& brush);
std::optional<Paint> brush_paint(HBRUSH brush);

// The pen as drawn: 0 wide for PS_NULL.
struct Stroke {
    int width = 0;
    COLORREF color = 0;
    bool inside_frame = false;
};
Stroke pen_stroke(const Pen& pen);

} // namespace layer::gdi
