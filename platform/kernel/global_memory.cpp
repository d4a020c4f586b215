// GlobalAlloc and its family. A fixed block is its own address; a movable
// block is a handle that GlobalLock turns into the address of its bytes, with
// a lock count. Both kinds are known to one table, so that a handle can be
// checked, sized and freed; blocks are never discarded.
#include "win32.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

// Bookkeeping for one movable block. GlobalFlags returns flags and locks ORed into one value, so
// the two must not share bits.
struct Movable {
    unsigned char* bytes = nullptr;
    SIZE_T size = 0;
    UINT locks = 0;
    UINT flags = 0;
};

// Guarded by one mutex. A live block is in exactly one of the two maps, and the calls taking a
// handle search movable first, then fixed.
struct Table {
    std::mutex mutex;
    std::unordered_map<HGLOBAL, Movable> movable;
    std::unordered_map<void*, SIZE_T> fixed;
    uintptr_t next_handle = 0x4;
};

Table& table() {
    static Table* t = new Table; // used until the very end of the process
    return *t;
}

// Movable handles are small odd numbers: never an address the heap gives.
HGLOBAL new_handle(Table& t) {
    // Handles run 5, 13, 21 and so on: 4, 12, 20 with the low bit set. Heap addresses are aligned
    // and therefore even, so no handle can equal the key of a fixed block.
    HGLOBAL h = reinterpret_cast<HGLOBAL>(t.next_handle | 1);
    t.next_handle += 8;
    return h;
}

unsigned char* allocate(SIZE_T size, bool zero) {
    // A zero-byte request still takes one byte, because malloc(0) may return null and the callers
    // read null as out of memory.
    void* p = zero ? std::calloc(1, size ? size : 1) : std::malloc(size ? size : 1);
    return static_cast<unsigned char*>(p);
}

} // namespace

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    Table& t = table();
    unsigned char* bytes = allocate(dwBytes, (uFlags & GMEM_ZEROINIT) != 0);
    if (bytes == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::lock_guard lock(t.mutex);
    if (!(uFlags & GMEM_MOVEABLE)) {
        // The size asked for is recorded, not the byte count the heap rounded it to; GlobalSize
        // reports this number.
        t.fixed[bytes] = dwBytes;
        return bytes;
    }
    HGLOBAL h = new_handle(t);
    // Only the attributes GlobalFlags reports back are kept. GMEM_ZEROINIT has already done its
    // work in allocate.
    t.movable[h] = Movable{bytes, dwBytes, 0, uFlags & (GMEM_DISCARDABLE | GMEM_DDESHARE)};
    return h;
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    if (auto it = t.movable.find(hMem); it != t.movable.end()) {
        Movable& m = it->second;
        // GMEM_MODIFY changes the discardable attribute alone: dwBytes is ignored and the bytes
        // stay where they are.
        if (uFlags & GMEM_MODIFY) {
            m.flags = (m.flags & ~UINT{GMEM_DISCARDABLE}) | (uFlags & GMEM_DISCARDABLE);
            return hMem;
        }
        auto* grown = static_cast<unsigned char*>(std::realloc(m.bytes, dwBytes ? dwBytes : 1));
        // A failed realloc leaves the old bytes allocated, and the entry still describes them, so
        // the caller's handle keeps working.
        if (grown == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // Needs the old m.size, so it must come before the update below. Growing from 10 to 16
        // bytes clears bytes 10 to 15.
        if ((uFlags & GMEM_ZEROINIT) && dwBytes > m.size)
            std::memset(grown + m.size, 0, dwBytes - m.size);
        m.bytes = grown;
        m.size = dwBytes;
        return hMem;
    }
    auto it = t.fixed.find(hMem);
    if (it == t.fixed.end() || (uFlags & GMEM_MODIFY)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A fixed block moves only when the caller allows it.
    SIZE_T old = it->second;
    // Growth without GMEM_MOVEABLE is refused outright, since realloc gives no promise to extend a
    // block in place.
    if (dwBytes > old && !(uFlags & GMEM_MOVEABLE)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* moved = static_cast<unsigned char*>(std::realloc(hMem, dwBytes ? dwBytes : 1));
    if (moved == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if ((uFlags & GMEM_ZEROINIT) && dwBytes > old) std::memset(moved + old, 0, dwBytes - old);
    // Erase comes before insert. If realloc kept the address, both lines name the same key and the
    // reverse order would delete the fresh entry; an insert could also rehash the map and
    // invalidate the iterator.
    t.fixed.erase(it);
    t.fixed[moved] = dwBytes;
    return moved;
}

// Null is the success value, and a failed call hands back the handle it was given. A movable block
// is freed whatever its lock count is.
HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
    if (hMem == nullptr) return nullptr;
    Table& t = table();
    std::lock_guard lock(t.mutex);
    if (auto it = t.movable.find(hMem); it != t.movable.end()) {
        std::free(it->second.bytes);
        t.movable.erase(it);
        return nullptr;
    }
    if (auto it = t.fixed.find(hMem); it != t.fixed.end()) {
        std::free(hMem);
        t.fixed.erase(it);
        return nullptr;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return hMem;
}

LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    if (auto it = t.movable.find(hMem); it != t.movable.end()) {
        Movable& m = it->second;
        // The count stops at GMEM_LOCKCOUNT, the mask of its bits in the GlobalFlags result, so it
        // cannot spill into the attribute bits.
        if (m.locks < GMEM_LOCKCOUNT) ++m.locks;
        return m.bytes;
    }
    if (t.fixed.count(hMem)) return hMem;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.movable.find(hMem);
    if (it == t.movable.end()) {
        SetLastError(t.fixed.count(hMem) ? ERROR_NOT_LOCKED : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Movable& m = it->second;
    if (m.locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    // FALSE covers both the last unlock and an error, so the last error is set to ERROR_SUCCESS
    // here to let callers tell them apart.
    if (--m.locks == 0) {
        SetLastError(ERROR_SUCCESS);
        return FALSE;
    }
    return TRUE;
}

// A block of zero bytes also gives 0, but then the last error is left untouched.
SIZE_T WINAPI GlobalSize(HGLOBAL hMem) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    if (auto it = t.movable.find(hMem); it != t.movable.end()) return it->second.size;
    if (auto it = t.fixed.find(hMem); it != t.fixed.end()) return it->second;
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

UINT WINAPI GlobalFlags(HGLOBAL hMem) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    if (auto it = t.movable.find(hMem); it != t.movable.end())
        return it->second.flags | it->second.locks;
    if (t.fixed.count(hMem)) return 0;
    SetLastError(ERROR_INVALID_HANDLE);
    return GMEM_INVALID_HANDLE;
}

HGLOBAL WINAPI GlobalHandle(LPCVOID pMem) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    void* p = const_cast<void*>(pMem);
    // Only the start of a block matches, not an address inside it. Fixed blocks are found by key,
    // movable ones by walking the whole map.
    if (t.fixed.count(p)) return p;
    for (auto& [h, m] : t.movable)
        if (m.bytes == p) return h;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}
