// The handle table, the stock objects, and the calls that make, inspect and
// delete pens and brushes. Deleting an object that a DC still has selected
// fails and leaves it alone, as the platform documents; stock objects and
// system-colour brushes are never freed and deleting them succeeds.
#include "gdi/objects.h"

#include "gdi/bitmaps.h"
#include "gdi/dc.h"
#include "gdi/fonts.h"
#include "kernel/quick_mutex.h"
#include "win32.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace layer::gdi {

constinit std::atomic<ObjectSlot*> object_chunks[(max_object_slots + object_chunk_size) / object_chunk_size] = {};

namespace {

constexpr int stock_count = DC_PEN + 1;
constexpr int sys_color_count = 31; // COLOR_SCROLLBAR to the last index the platform defines

using Slot = ObjectSlot;
constexpr size_t chunk_bits = object_chunk_bits;
constexpr size_t chunk_size = object_chunk_size;
constexpr size_t max_slots = max_object_slots;

HGDIOBJ encode(size_t index, uint8_t generation) {
    return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(generation) << 24 | (index + 1));
}

LOGFONTA logfont(const char* face, LONG height, LONG weight, BYTE charset, BYTE pitch_family) {
    LOGFONTA f{};
    f.lfHeight = height;
    f.lfWeight = weight;
    f.lfCharSet = charset;
    f.lfPitchAndFamily = pitch_family;
    std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
    return f;
}

// Writers take the mutex; lookups take nothing.
struct Table {
    QuickMutex mutex;
    size_t count = 0; // slots made
    size_t builtin = 0; // the first slots: stock objects and system-colour brushes, never freed
    std::vector<size_t> free;
    Object* stock[stock_count] = {};
    Brush* sys_colors[sys_color_count] = {};

    // The stock objects and system-colour brushes, made at the first call
    // that may hand out a handle (table()).
    void make_builtin() {
        auto brush = [&](int i, UINT style, COLORREF c) {
            stock[i] = insert(std::make_unique<Brush>(LOGBRUSH{style, c, 0}), true);
        };
        brush(WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255));
        brush(LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192));
        brush(GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128));
        brush(DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64));
        brush(BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0));
        brush(NULL_BRUSH, BS_NULL, 0);
        auto pen = [&](int i, UINT style, COLORREF c) {
            stock[i] = insert(std::make_unique<Pen>(LOGPEN{style, POINT{0, 0}, c}), true);
        };
        pen(WHITE_PEN, PS_SOLID, RGB(255, 255, 255));
        pen(BLACK_PEN, PS_SOLID, RGB(0, 0, 0));
        pen(NULL_PEN, PS_NULL, 0);
        auto font = [&](int i, const LOGFONTA& log) {
            stock[i] = insert(std::make_unique<Font>(log), true);
        };
        // Positive heights are cell heights, as the platform's raster fonts give them.
        font(OEM_FIXED_FONT,
             logfont("Terminal", 12, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN));
        font(ANSI_FIXED_FONT,
             logfont("Courier", 12, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN));
        font(ANSI_VAR_FONT,
             logfont("MS Sans Serif", 12, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS));
        font(SYSTEM_FONT, logfont("System", 16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS));
        font(DEVICE_DEFAULT_FONT,
             logfont("System", 16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS));
        font(SYSTEM_FIXED_FONT,
             logfont("Fixedsys", 15, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN));
        font(DEFAULT_GUI_FONT,
             logfont("MS Sans Serif", -11, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS));
        for (int i = 0; i < sys_color_count; ++i)
            sys_colors[i] = static_cast<Brush*>(
                insert(std::make_unique<Brush>(LOGBRUSH{BS_SOLID, 0, 0}, i), true));
        builtin = count;
    }

    Object* insert(std::unique_ptr<Object> object, bool permanent) {
        size_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
        } else {
            index = count;
            if (index + 1 >= max_slots) return nullptr;
            std::atomic<Slot*>& chunk = object_chunks[index >> chunk_bits];
            if (chunk.load(std::memory_order_relaxed) == nullptr)
                chunk.store(new Slot[chunk_size], std::memory_order_release);
            ++count;
        }
        Slot& slot = *slot_at(index);
        object->handle = encode(index, slot.generation.load(std::memory_order_relaxed));
        object->permanent = permanent;
        Object* o = object.release();
        slot.object.store(o, std::memory_order_release);
        return o;
    }

    Slot* slot_at(size_t index) const {
        Slot* chunk = object_chunks[index >> chunk_bits].load(std::memory_order_acquire);
        return chunk != nullptr ? &chunk[index & (chunk_size - 1)] : nullptr;
    }

    // The live object behind a handle, or null; safe without the lock.

    // Under the lock; the caller deletes what it returns, after unlocking.
    std::unique_ptr<Object> erase(Object* o) {
        auto value = reinterpret_cast<uintptr_t>(o->handle);
        size_t index = (value & 0xffffff) - 1;
        Slot& slot = *slot_at(index);
        uint8_t g = slot.generation.load(std::memory_order_relaxed);
        slot.generation.store(g == 255 ? 1 : g + 1, std::memory_order_release);
        slot.object.store(nullptr, std::memory_order_release);
        free.push_back(index);
        return std::unique_ptr<Object>(o);
    }
};

// Constant-initialised: a lookup needs no guard of a first use, for a live
// handle can only come from a table that table() has made.
constinit Table the_table;

Table& table() {
    static const bool made = (the_table.make_builtin(), true);
    (void)made;
    return the_table;
}

template <class T> int copy_out(const T& value, int c, LPVOID pv) {
    if (pv == nullptr) return sizeof(T);
    if (c <= 0) return 0;
    int n = std::min<int>(c, sizeof(T));
    std::memcpy(pv, &value, n);
    return n;
}

} // namespace

HGDIOBJ add_object(std::unique_ptr<Object> object, bool permanent) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    Object* o = t.insert(std::move(object), permanent);
    return o != nullptr ? o->handle : nullptr;
}

// An object already counted cannot be deleted meanwhile: no lock needed.
void retain_object(Object* object) {
    if (object != nullptr) object->uses.fetch_add(1, std::memory_order_relaxed);
}

// Counted under the lock, so that DeleteObject sees every selection.
Object* acquire_object(HGDIOBJ handle) {
    Table& t = the_table;
    auto counted = [&] {
        Object* o = find_object(handle);
        retain_object(o);
        return o;
    };
    // The built-in objects are never deleted: they are counted without the
    // lock (a DC's defaults go back into it after every drawing).
    if (size_t index = (reinterpret_cast<uintptr_t>(handle) & 0xffffff) - 1; index < t.builtin) return counted();
    std::lock_guard lock(t.mutex);
    return counted();
}

void release_object(Object* object) {
    if (object == nullptr) return;
    int n = object->uses.load(std::memory_order_relaxed);
    while (n > 0 && !object->uses.compare_exchange_weak(n, n - 1, std::memory_order_release))
        ;
}

void destroy_object(HGDIOBJ handle) {
    Table& t = the_table;
    std::unique_ptr<Object> doomed;
    {
        std::lock_guard lock(t.mutex);
        Object* o = find_object(handle);
        if (o == nullptr || o->permanent) return;
        doomed = t.erase(o);
    }
    // Destroyed unlocked: a DC releases its selections on the way out.
}

Object* stock_object(int index) {
    if (index < 0 || index >= stock_count) return nullptr;
    return table().stock[index];
}

Brush* sys_color_brush_object(int index) {
    if (index < 0 || index >= sys_color_count) return nullptr;
    return table().sys_colors[index];
}

Paint system_brush_paint(const Brush& brush) {
    return Paint{false, GetSysColor(brush.sys_color) & 0xffffff};
}

std::optional<Paint> brush_paint(HBRUSH brush) {
    auto value = reinterpret_cast<uintptr_t>(brush);
    if (value >= 1 && value <= sys_color_count)
        return Paint{false, GetSysColor(int(value - 1)) & 0xffffff};
    Brush* b = find_object<Brush>(brush, OBJ_BRUSH);
    if (b == nullptr) return std::nullopt;
    return brush_paint(*b);
}

HBRUSH sys_color_brush(int index) {
    Brush* b = sys_color_brush_object(index);
    return b != nullptr ? static_cast<HBRUSH>(b->handle) : nullptr;
}

} // namespace layer::gdi

using namespace layer::gdi;

HGDIOBJ WINAPI GetStockObject(int i) {
    Object* o = stock_object(i);
    return o != nullptr ? o->handle : nullptr;
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush) {
    if (plbrush == nullptr) return nullptr;
    LOGBRUSH log = *plbrush;
    switch (log.lbStyle) {
    case BS_SOLID:
    case BS_NULL: break;
    // Hatches are not drawn; such a brush paints its colour solid.
    case BS_HATCHED: break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
    return static_cast<HBRUSH>(add_object(std::make_unique<Brush>(log)));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    LOGBRUSH log{BS_SOLID, color, 0};
    return CreateBrushIndirect(&log);
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
    if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LOGPEN log{static_cast<UINT>(iStyle), POINT{std::max(0, cWidth), 0}, color};
    return static_cast<HPEN>(add_object(std::make_unique<Pen>(log)));
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
    Table& t = the_table;
    std::unique_ptr<Object> doomed;
    std::lock_guard lock(t.mutex);
    Object* o = find_object(ho);
    if (o == nullptr) return FALSE;
    if (o->type == obj_icon) return FALSE;
    if (o->permanent) return TRUE;
    if (o->type == OBJ_DC || o->type == OBJ_MEMDC || o->uses.load(std::memory_order_acquire) > 0)
        return FALSE;
    doomed = t.erase(o);
    return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ h) {
    Object* o = find_object(h);
    return o != nullptr && o->type != obj_icon ? o->type : 0;
}

int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv) {
    Object* o = find_object(h);
    if (o == nullptr) return 0;
    switch (o->type) {
    case OBJ_PEN: return copy_out(static_cast<Pen*>(o)->log, c, pv);
    case OBJ_BRUSH: {
        auto* b = static_cast<Brush*>(o);
        LOGBRUSH log = b->log;
        if (b->sys_color >= 0) log.lbColor = GetSysColor(b->sys_color);
        return copy_out(log, c, pv);
    }
    case OBJ_FONT: return copy_out(static_cast<Font*>(o)->log, c, pv);
    case OBJ_BITMAP: return bitmap_object(*static_cast<Bitmap*>(o), c, pv);
    }
    return 0;
}
