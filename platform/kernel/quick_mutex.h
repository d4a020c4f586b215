// A mutex for short, rarely contended sections that are entered many times
// a paint (the GDI's object table, a surface's pixels): taking and leaving
// it free is one atomic instruction each, where a pthread mutex spends tens
// of instructions on its kinds and owners. A contended lock sleeps in the
// kernel (atomic wait), and only a leaving holder that saw sleepers wakes
// them. Not recursive; works with std::lock_guard and std::unique_lock.
#pragma once

#include <atomic>

namespace layer {

class QuickMutex {
  public:
    QuickMutex() = default;
    QuickMutex(const QuickMutex&) = delete;
    QuickMutex& operator=(const QuickMutex&) = delete;

    void lock() {
        int expected = free_;
        if (state_.compare_exchange_strong(expected, held_, std::memory_order_acquire)) return;
        wait_for_it();
    }
    bool try_lock() {
        int expected = free_;
        return state_.compare_exchange_strong(expected, held_, std::memory_order_acquire);
    }
    void unlock() {
        if (state_.exchange(free_, std::memory_order_release) == sleepers_) state_.notify_one();
    }

  private:
    static constexpr int free_ = 0, held_ = 1, sleepers_ = 2;
    void wait_for_it() {
        // Marked as having sleepers for as long as anyone may wait, so that
        // the holder's unlock wakes one; a waker that finds it free takes it
        // still marked, which at worst costs one needless wake.
        while (state_.exchange(sleepers_, std::memory_order_acquire) != free_)
            state_.wait(sleepers_, std::memory_order_relaxed);
    }
    std::atomic<int> state_{free_};
};

} // namespace layer
