// The probe sends a connection setup without authorisation and waits for
// the first byte of any reply (failed, success or authenticate). Local
// displays are tried where Xlib tries them: the abstract socket, then the
// one in /tmp/.X11-unix; others over TCP, port 6000 plus the number.
#include "backend/x11/display_probe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

namespace layer::x11 {
namespace {

using Clock = std::chrono::steady_clock;

struct Name {
    std::string host; // empty: a local display
    int number = -1;
};

// [protocol/][host]:number[.screen]; false for what Xlib alone knows.
bool parse(const char* display, Name* name) {
    if (display == nullptr || *display == 0 || *display == '/') return false;
    std::string text = display;
    std::string protocol;
    if (auto slash = text.find('/'); slash != std::string::npos) {
        protocol = text.substr(0, slash);
        text = text.substr(slash + 1);
    }
    auto colon = text.rfind(':');
    if (colon == std::string::npos || (colon > 0 && text[colon - 1] == ':')) return false; // DECnet
    name->host = text.substr(0, colon);
    std::string number = text.substr(colon + 1, text.find('.', colon) - colon - 1);
    if (number.empty() || number.size() > 5 ||
        number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    name->number = std::stoi(number);
    if (protocol == "unix" || name->host == "unix")
        name->host.clear();
    else if (!protocol.empty() && protocol != "tcp" && protocol != "inet" && protocol != "inet6")
        return false;
    return true;
}

int remaining_ms(Clock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool wait_for(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        int n = poll(&p, 1, remaining_ms(deadline));
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

constexpr int busy = -2;

// A connected non-blocking socket, -1, or `busy` when the server let the
// deadline pass without taking the connection.
int connect_to(int family, const sockaddr* address, socklen_t length, Clock::time_point deadline) {
    int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int r;
    // A local server whose queue of connections is full answers EAGAIN.
    while ((r = connect(fd, address, length)) != 0 && errno == EAGAIN) {
        if (remaining_ms(deadline) == 0) {
            close(fd);
            return busy;
        }
        poll(nullptr, 0, 20);
    }
    if (r == 0) return fd;
    if (errno == EINPROGRESS && wait_for(fd, POLLOUT, deadline)) {
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) return fd;
    }
    close(fd);
    return -1;
}

int connect_local(int number, Clock::time_point deadline) {
    std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    for (bool abstract : {true, false}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        size_t offset = abstract ? 1 : 0; // an abstract name starts with a zero byte
        std::memcpy(address.sun_path + offset, path.data(), path.size());
        auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                             path.size() + (abstract ? 0 : 1));
        int fd = connect_to(AF_UNIX, reinterpret_cast<sockaddr*>(&address), length, deadline);
        if (fd >= 0 || fd == busy) return fd;
    }
    return -1;
}

int connect_tcp(const std::string& host, int number, Clock::time_point deadline) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    std::string port = std::to_string(6000 + number);
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* a = found; a != nullptr && fd == -1; a = a->ai_next)
        fd = connect_to(a->ai_family, a->ai_addr, a->ai_addrlen, deadline);
    freeaddrinfo(found);
    return fd;
}

} // namespace

Probe probe_display(const char* display, int timeout_ms) {
    Name name;
    if (!parse(display, &name)) return Probe::unreachable;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    int fd = name.host.empty() ? connect_local(name.number, deadline)
                               : connect_tcp(name.host, name.number, deadline);
    if (fd == busy) return Probe::silent;
    if (fd < 0) return Probe::unreachable;
    // Byte order 'l', protocol 11.0, no authorisation name or data.
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    bool sent = send(fd, setup, sizeof setup, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof setup);
    bool answered = sent && wait_for(fd, POLLIN, deadline);
    close(fd);
    if (!sent) return Probe::unreachable;
    return answered ? Probe::answers : Probe::silent;
}

} // namespace layer::x11
