// The CLIPBOARD selection on X: the program owns it while its text is the
// clipboard's and answers other clients in UTF-8 or Latin-1; it reads
// another owner's text with a deadline, so an owner that never answers
// costs a second, not the program. The backend's thread drives it.
#pragma once

#include "backend/x11/connection.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace layer::x11 {

class Clipboard {
  public:
    using Done = std::function<void(std::optional<std::string>)>;

    explicit Clipboard(const Connection& c);

    // Takes the selection with the layer's text (none: the clipboard is empty).
    void own(std::optional<std::string> ansi);
    // Reads the clipboard's text; `done` is called with it, or with none
    // when there is none or its owner does not answer in time.
    void read(Done done);
    // True when the event was the clipboard's.
    bool handle(XEvent& e);
    // Milliseconds until a read gives up; -1 when none is waiting.
    int timeout() const;
    // Ends a read whose time is up.
    void check_deadline();

  private:
    using Clock = std::chrono::steady_clock;
    struct Reading {
        std::vector<Done> waiting;
        Clock::time_point deadline;
        Atom target = 0;
        bool incremental = false;
        Atom type = 0;
        std::string data;
    };

    void answer(const XSelectionRequestEvent& r);
    void converted(const XSelectionEvent& e);
    void chunk();
    void finish(std::optional<std::string> text);
    std::string text_of(const std::string& data, Atom type) const;

    const Connection& c_;
    XWindow window_ = 0;
    Atom clipboard_, targets_, text_, incr_, property_;
    bool owner_ = false;
    std::optional<std::string> owned_; // the program's text while it owns the selection
    std::optional<Reading> reading_;
};

} // namespace layer::x11
