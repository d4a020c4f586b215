// The handle table, CloseHandle and WaitForSingleObject.
#include "kernel/handles.h"

#include "kernel/clock.h"

#include <cstdint>
#include <unordered_map>

namespace layer::handles {
namespace {

// Maps each handle value to a shared reference. The values count up from 0x1000 in steps of 4, so
// the second handle is 0x1004.
struct Table {
    std::mutex mutex;
    std::unordered_map<HANDLE, std::shared_ptr<Object>> objects;
    uintptr_t next = 0x1000;
};

Table& table() {
    static Table* t = new Table; // threads may close handles while the process exits
    return *t;
}

} // namespace

void Waitable::signal() {
    {
        // The flag changes under the mutex so that a waiter cannot test it, miss the change and
        // then sleep through the notification.
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    changed_.notify_all();
}

bool Waitable::signalled() {
    std::lock_guard lock(mutex_);
    return signalled_;
}

bool Waitable::wait(DWORD ms) {
    std::unique_lock lock(mutex_);
    if (ms == INFINITE) {
        changed_.wait(lock, [&] { return signalled_; });
        return true;
    }
    // The deadline is 64 bits wide, so adding a large ms does not wrap. With ms 0 the loop body is
    // skipped and the current state is returned. The loop also absorbs spurious wake-ups.
    uint64_t deadline = clock::tick_ms() + ms;
    while (!signalled_ && clock::tick_ms() < deadline) clock::wait_until(changed_, lock, deadline);
    return signalled_;
}

HANDLE insert(std::shared_ptr<Object> object) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    HANDLE h = reinterpret_cast<HANDLE>(t.next);
    t.next += 4;
    t.objects.emplace(h, std::move(object));
    return h;
}

std::shared_ptr<Object> lookup(HANDLE handle) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(handle);
    return it == t.objects.end() ? nullptr : it->second;
}

bool remove(HANDLE handle) {
    // Locals die in reverse order, so being declared before the lock makes this outlive it. A
    // destructor that came back to the table would otherwise block on the mutex already held.
    std::shared_ptr<Object> doomed; // destroyed outside the lock
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(handle);
    if (it == t.objects.end()) return false;
    doomed = std::move(it->second);
    t.objects.erase(it);
    return true;
}

} // namespace layer::handles

using namespace layer;

BOOL WINAPI CloseHandle(HANDLE hObject) {
    // The pseudo-handles have no table entry, so closing them succeeds without doing anything.
    if (hObject == handles::current_process || hObject == handles::current_thread) return TRUE;
    if (handles::remove(hObject)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    // Null for an unknown handle and for an object that cannot be waited on. The shared pointer
    // keeps the object alive during the wait even if another thread closes the handle.
    auto object = handles::lookup_as<handles::Waitable>(hHandle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->wait(dwMilliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}
