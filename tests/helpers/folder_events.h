// What happens in one folder, read with inotify: files made, written,
// closed and renamed there. The kill tests take the n-th of these as the
// moment to kill a program that saves into the folder, so that a kill
// lands at a step of a save rather than after some time.
#pragma once

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace test_helpers {

class FolderEvents {
  public:
    explicit FolderEvents(const std::filesystem::path& folder) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            inotify_add_watch(fd_, folder.c_str(),
                              IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                  IN_DELETE);
    }
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;
    ~FolderEvents() {
        if (fd_ >= 0) close(fd_);
    }

    bool watching() const { return fd_ >= 0; }
    int seen() const { return seen_; }
    // The last event's kind (IN_CREATE ...) and file name.
    uint32_t last_kind() const { return last_kind_; }
    const std::string& last_name() const { return last_name_; }

    // Waits until `count` events have come in all, or until `stop` holds
    // (asked again whenever the folder has been quiet for a moment); true
    // when the count was reached.
    bool WaitFor(int count, const std::function<bool()>& stop) {
        while (seen_ < count) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) {
                Drain();
                continue;
            }
            if (stop()) return false;
        }
        return true;
    }

  private:
    void Drain() {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) return;
            for (ssize_t at = 0; at < n;) {
                auto* e = reinterpret_cast<inotify_event*>(buffer + at);
                ++seen_;
                last_kind_ = e->mask & IN_ALL_EVENTS;
                last_name_ = e->len > 0 ? e->name : "";
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }

    int fd_ = -1;
    int seen_ = 0;
    uint32_t last_kind_ = 0;
    std::string last_name_;
};

} // namespace test_helpers
