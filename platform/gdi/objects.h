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
#include <cstddef>
#include <cstdint>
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

// A slot is read without the lock: its object is published after its
// generation, so a reader that sees an object sees the generation it came
// with. Slots sit in chunks that are never moved or freed. A handle is
// generation << 24 | (index + 1): never zero in its top byte, so values
// below 2^24 and HGDI_ERROR are refused.
struct ObjectSlot {
    std::atomic<Object*> object{nullptr};
    std::atomic<uint8_t> generation{1};
};
// Small chunks: a program holds a few hundred objects, and a chunk is
// resident whole as soon as it is made; the array of chunks stays untouched
// zeroes (the table is constant-initialised) but for the chunks made.
constexpr size_t object_chunk_bits = 8;
constexpr size_t object_chunk_size = size_t(1) << object_chunk_bits;
constexpr size_t max_object_slots = (size_t(1) << 24) - 1;
extern std::atomic<ObjectSlot*> object_chunks[(max_object_slots + object_chunk_size) / object_chunk_size];

// Null unless a live handle; inline, as every GDI call looks its DC up.
inline Object* find_object(HGDIOBJ handle) {
    auto value = reinterpret_cast<uintptr_t>(handle);
    auto generation = static_cast<uint8_t>(value >> 24);
    size_t index = (value & 0xffffff) - 1;
    if ((value >> 32) != 0 || generation == 0 || index >= max_object_slots) return nullptr;
    ObjectSlot* chunk = object_chunks[index >> object_chunk_bits].load(std::memory_order_acquire);
    if (chunk == nullptr) return nullptr;
    const ObjectSlot& slot = chunk[index & (object_chunk_size - 1)];
    Object* o = slot.object.load(std::memory_order_acquire);
    if (o == nullptr || slot.generation.load(std::memory_order_acquire) != generation) return nullptr;
    return o;
}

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
Paint system_brush_paint(const Brush& brush);
inline Paint brush_paint(const Brush& brush) {
    if (brush.log.lbStyle == BS_NULL) return Paint{};
    if (brush.sys_color >= 0) return system_brush_paint(brush);
    return Paint{false, brush.log.lbColor & 0xffffff};
}
std::optional<Paint> brush_paint(HBRUSH brush);

// The pen as drawn: 0 wide for PS_NULL.
struct Stroke {
    int width = 0;
    COLORREF color = 0;
    bool inside_frame = false;
};
inline Stroke pen_stroke(const Pen& pen) {
    if (pen.log.lopnStyle == PS_NULL) return Stroke{};
    return Stroke{pen.log.lopnWidth.x > 1 ? static_cast<int>(pen.log.lopnWidth.x) : 1,
                  pen.log.lopnColor & 0xffffff, pen.log.lopnStyle == PS_INSIDEFRAME};
}

} // namespace layer::gdi
