// The writers owed, per thread and for the whole process.
#include "kernel/write_behind.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace layer::write_behind {
namespace {

struct Known {
    std::mutex mutex;
    std::vector<Writer> writers;
};

// Never destroyed: the process's end writes through it while static
// destructors may already run.
Known& known() {
    static Known* k = new Known;
    return *k;
}

void remember(Writer writer) {
    Known& k = known();
    std::lock_guard lock(k.mutex);
    if (std::find(k.writers.begin(), k.writers.end(), writer) != k.writers.end()) return;
    k.writers.push_back(writer);
    if (k.writers.size() == 1) std::atexit(&settle_all);
}

void pay(std::vector<Writer>& owed, Occasion occasion) {
    std::vector<Writer> now;
    now.swap(owed);
    for (Writer w : now)
        w(occasion);
}

struct Debts {
    std::vector<Writer> owed;
    // Also the thread that calls exit() comes here, before the process's
    // own turn.
    ~Debts() { pay(owed, Occasion::end); }
};

thread_local Debts debts;

} // namespace

void owe(Writer writer) {
    if (std::find(debts.owed.begin(), debts.owed.end(), writer) != debts.owed.end()) return;
    remember(writer);
    debts.owed.push_back(writer);
}

void settle(Occasion occasion) {
    if (debts.owed.empty()) return;
    pay(debts.owed, occasion);
}

void settle_all() {
    std::vector<Writer> all;
    {
        Known& k = known();
        std::lock_guard lock(k.mutex);
        all = k.writers;
    }
    for (Writer w : all)
        w(Occasion::end);
}

} // namespace layer::write_behind
