// Kernel object handles. Every kind of object (a thread now; files, file
// mappings and processes as they come) derives from Object and is entered
// into one table; CloseHandle removes the entry and the object lives on as
// long as something else holds it (a running thread holds its own).
// Handle values are multiples of 4 and never reused, so a stale handle
// fails cleanly instead of reaching a newer object.
#pragma once

#include "win32.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace layer::handles {

class Object {
public:
    virtual ~Object() = default;
};

// An object that becomes signalled once and stays so (a thread that ended,
// a process that exited): what WaitForSingleObject waits for.
class Waitable : public Object {
public:
    void signal();
    bool signalled();
    // True when signalled before `ms` (INFINITE: no limit) of the layer's
    // clock have passed.
    bool wait(DWORD ms);

protected:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_ = false;
};

HANDLE insert(std::shared_ptr<Object> object);
std::shared_ptr<Object> lookup(HANDLE handle);
bool remove(HANDLE handle);

template <class T> std::shared_ptr<T> lookup_as(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(lookup(handle));
}

// The pseudo-handles of GetCurrentProcess and GetCurrentThread.
inline HANDLE const current_process = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
inline HANDLE const current_thread = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

} // namespace layer::handles
