// The runtime's out-of-memory handler and its mode. The layer replaces
// operator new and delete and wraps malloc, calloc and realloc around the
// C library's allocator, so that a failed allocation calls the program's
// handler (for malloc only in new mode 1) and is tried again for as long as
// the handler answers nonzero. A failure while the handler runs on the same
// thread is not handed back to it, which would recurse.
//
// Under AddressSanitizer or ThreadSanitizer the sanitizer's allocator owns
// these functions and reports exhaustion itself; the handler is then kept
// but never called.
#include "win32.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

namespace {

std::atomic<_PNH> program_handler{nullptr};
std::atomic<int> new_mode{0};

} // namespace

_PNH _set_new_handler(_PNH pNewHandler) { return program_handler.exchange(pNewHandler); }

_PNH _query_new_handler(void) { return program_handler.load(); }

int _set_new_mode(int newhandlermode) { return new_mode.exchange(newhandlermode != 0 ? 1 : 0); }

int _query_new_mode(void) { return new_mode.load(); }

// GCC tells of the sanitizers by macros, Clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LAYER_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LAYER_SANITIZER_ALLOCATOR 1
#endif
#endif

#if !defined(LAYER_SANITIZER_ALLOCATOR)

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

thread_local bool in_handler = false;

struct HandlerRunning {
    HandlerRunning() { in_handler = true; }
    ~HandlerRunning() { in_handler = false; }
};

// True to try the allocation again. operator new also honours a standard
// new handler when the program set none of its own.
bool try_again(size_t size, bool for_new) {
    if (_PNH handler = program_handler.load()) {
        if (in_handler) return false;
        HandlerRunning running;
        return handler(size) != 0;
    }
    if (for_new) {
        if (std::new_handler standard = std::get_new_handler()) {
            standard();
            return true;
        }
    }
    return false;
}

bool malloc_tries_again(size_t size) { return size != 0 && new_mode.load() != 0 && try_again(size, false); }

void* new_block(size_t size, size_t alignment) {
    if (size == 0) size = 1;
    for (;;) {
        void* p = alignment <= alignof(std::max_align_t) ? __libc_malloc(size) : __libc_memalign(alignment, size);
        if (p != nullptr) return p;
        if (!try_again(size, true)) throw std::bad_alloc();
    }
}

void* new_block_or_null(size_t size, size_t alignment) noexcept {
    try {
        return new_block(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

extern "C" void* malloc(size_t size) noexcept {
    for (;;) {
        if (void* p = __libc_malloc(size)) return p;
        if (!malloc_tries_again(size)) return nullptr;
    }
}

extern "C" void* calloc(size_t count, size_t size) noexcept {
    size_t total;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    for (;;) {
        if (void* p = __libc_calloc(count, size)) return p;
        if (!malloc_tries_again(total)) return nullptr;
    }
}

extern "C" void* realloc(void* block, size_t size) noexcept {
    for (;;) {
        void* p = __libc_realloc(block, size);
        if (p != nullptr || (block != nullptr && size == 0)) return p;
        if (!malloc_tries_again(size)) return nullptr;
    }
}

void* operator new(size_t size) { return new_block(size, 0); }
void* operator new[](size_t size) { return new_block(size, 0); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return new_block_or_null(size, 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return new_block_or_null(size, 0); }
void* operator new(size_t size, std::align_val_t a) { return new_block(size, static_cast<size_t>(a)); }
void* operator new[](size_t size, std::align_val_t a) { return new_block(size, static_cast<size_t>(a)); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return new_block_or_null(size, static_cast<size_t>(a));
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return new_block_or_null(size, static_cast<size_t>(a));
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

#endif
