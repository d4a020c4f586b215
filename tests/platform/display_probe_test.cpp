// The probe of a display before Xlib connects: a server that replies (or
// hangs up) answers, one that takes the connection and says nothing is
// silent, a display nobody serves is left to Xlib; local displays by their
// abstract socket, others over TCP on the loopback.
#include "backend/x11/display_probe.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using layer::x11::Probe;
using layer::x11::probe_display;

// Plays an X server on a background thread and checks how the probe classifies it. A FakeDisplay
// claims a free display number in its constructor, takes one connection and then replies, closes
// or stays quiet. The test builds a display name from that number and probes it while the object
// is alive; the destructor ends the thread. Names that lead to no server need no fake at all.
enum class Server { replies, hangs_up, silent };

// One listening socket on a free display number, serving one connection
// as `how` says.
class FakeDisplay {
  public:
    // Tries display numbers from 700 to 999 and keeps the first that can be bound. The thread
    // starts last because it reads listener_.
    FakeDisplay(bool tcp, Server how) {
        for (int n = 700; n < 1000 && listener_ < 0; ++n) {
            int fd = tcp ? bind_tcp(n) : bind_local(n);
            if (fd >= 0) {
                listener_ = fd;
                number_ = n;
            }
        }
        // With no number free the thread is never started, and ok() reports it.
        if (listener_ < 0) return;
        server_ = std::thread([this, how] {
            int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            char setup[12];
            // An X client opens with a fixed 12-byte setup header, so the reply is sent only after
            // a whole one has arrived.
            ssize_t got = read(fd, setup, sizeof setup);
            if (got == 12 && how == Server::replies)
                send(fd, "\x02", 1, MSG_NOSIGNAL); // authenticate
            // Closing now would look like hanging up, which counts as an answer, so the connection
            // stays open.
            if (how == Server::silent) {
                char more;
                (void)!read(fd, &more, 1); // until the probe hangs up
            }
            close(fd);
        });
    }
    // The order matters: shutdown wakes an accept that nobody connected to, join waits for the
    // thread, and only then is the descriptor closed, as the thread may still be using it.
    ~FakeDisplay() {
        if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
        if (server_.joinable()) server_.join();
        if (listener_ >= 0) close(listener_);
    }
    bool ok() const { return listener_ >= 0; }
    int number() const { return number_; }

  private:
    static int bind_local(int n) {
        std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
        // An existing socket file means the number may belong to a real server, so it is skipped.
        if (std::filesystem::exists(path)) return -1;
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The leading zero byte makes the name an abstract one. Such names are counted, not
        // terminated, so for X700 the length covers that zero and 19 characters.
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fd, 4) == 0)
            return fd;
        close(fd);
        return -1;
    }
    static int bind_tcp(int n) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Display n listens on port 6000 + n, so 700 becomes 6700.
        address.sin_port = htons(static_cast<uint16_t>(6000 + n));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(fd, 4) == 0)
            return fd;
        close(fd);
        return -1;
    }

    int listener_ = -1;
    int number_ = -1;
    std::thread server_;
};

TEST(DisplayProbeTest, AServerThatRepliesAnswersAndOneThatSaysNothingIsSilent) {
    struct Case {
        bool tcp;
        Server how;
        const char* prefix; // the display's name before ":<number>"
        const char* suffix;
        Probe expected;
    };
    const Case cases[] = {
        {false, Server::replies, "", "", Probe::answers},
        {false, Server::replies, "unix", ".0", Probe::answers},
        {false, Server::hangs_up, "", "", Probe::answers},
        {false, Server::silent, "", ".0", Probe::silent},
        {true, Server::replies, "127.0.0.1", "", Probe::answers},
        {true, Server::silent, "tcp/127.0.0.1", ".0", Probe::silent},
    };
    for (const Case& c : cases) {
        // Lives for one case only, so each probe meets a fresh server.
        FakeDisplay display(c.tcp, c.how);
        ASSERT_TRUE(display.ok()) << "no free display number";
        std::string name =
            std::string(c.prefix) + ":" + std::to_string(display.number()) + c.suffix;
        SCOPED_TRACE(name);
        EXPECT_EQ(probe_display(name.c_str(), 300), c.expected);
    }
}

// Covers a display nobody serves as well as names with a socket path, a double colon or no number,
// and finally a null name.
TEST(DisplayProbeTest, WhatItCannotReachOrReadIsLeftToXlib) {
    for (const char* name : {":58999", "", "/some/socket:0", "host::0", ":x"})
        EXPECT_EQ(probe_display(name, 300), Probe::unreachable) << name;
    EXPECT_EQ(probe_display(nullptr, 300), Probe::unreachable);
}

} // namespace
