// A shared library loaded on first use with dlopen, its calls found by
// name: the layer links none of the libraries most runs never need.
#pragma once

#include <dlfcn.h>

namespace layer {

template <class F> bool find_call(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

// The calls of `file`, filled by `fill(library, calls)`; null when the
// library or a call is missing. Never closed: a call may still run (a
// voice playing) as the process exits. One set of calls per Calls type.
template <class Calls, class Fill> const Calls* load_late_library(const char* file, Fill fill) {
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static Calls calls;
    return fill(library, calls) ? &calls : nullptr;
}

} // namespace layer
