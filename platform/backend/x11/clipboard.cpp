// The CLIPBOARD selection. The program's text is answered as UTF8_STRING
// (also for TEXT) or STRING, in one property: a field's text is far below a
// request's size. Another owner's is asked for as UTF8_STRING, then
// STRING, and taken whole or in INCR chunks; each answer moves the deadline
// on, so only silence ends a read.
#include "backend/x11/clipboard.h"

#include "backend/x11/clipboard_text.h"
#include "user/clipboard.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <climits>

namespace layer::x11 {
namespace {

// Serves the program's text to other X clients and fetches theirs, through one unmapped window
// whose events come in by handle(). After own() has taken the selection, requests are answered
// from the kept text and read() returns it directly. Otherwise read() starts a conversion:
// converted() takes the answer or switches to chunks, which chunk() gathers until an empty one.
// finish() ends a started read; for an owner that stays silent, the caller has to wait no longer
// than timeout() and then call check_deadline().
constexpr auto patience = std::chrono::seconds(1);

} // namespace

Clipboard::Clipboard(const Connection& c) : c_(c) {
    Display* d = c_.display;
    XSetWindowAttributes a{};
    // The chunks of an INCR transfer are announced only as property changes on this window, so the
    // mask is needed; selection events come without one.
    a.event_mask = PropertyChangeMask;
    window_ = XCreateWindow(d, c_.root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                            CopyFromParent, CWEventMask, &a);
    clipboard_ = XInternAtom(d, "CLIPBOARD", False);
    targets_ = XInternAtom(d, "TARGETS", False);
    text_ = XInternAtom(d, "TEXT", False);
    incr_ = XInternAtom(d, "INCR", False);
    property_ = XInternAtom(d, "DAWNRIG_CLIPBOARD", False);
}

void Clipboard::own(std::optional<std::string> ansi) {
    owned_ = std::move(ansi);
    XSetSelectionOwner(c_.display, clipboard_, window_, CurrentTime);
    // XSetSelectionOwner reports no result, so the server is asked who owns the selection now;
    // without ownership the text is dropped.
    owner_ = XGetSelectionOwner(c_.display, clipboard_) == window_;
    if (!owner_) owned_.reset();
}

void Clipboard::read(Done done) {
    // Owning the selection with no text is a valid state: the callback then gets none at once.
    if (owner_) {
        done(owned_);
        return;
    }
    // There is one property to receive into, so later readers join the transfer under way and
    // share its result and its deadline.
    if (reading_) {
        reading_->waiting.push_back(std::move(done));
        return;
    }
    if (XGetSelectionOwner(c_.display, clipboard_) == None) {
        done(std::nullopt);
        return;
    }
    reading_ = Reading{};
    reading_->waiting.push_back(std::move(done));
    reading_->deadline = Clock::now() + patience;
    reading_->target = c_.atoms.utf8_string;
    // A value left by an abandoned read must not pass for the new answer. The event this deletion
    // raises is ignored, as handle() looks for new values only.
    XDeleteProperty(c_.display, window_, property_);
    XConvertSelection(c_.display, clipboard_, reading_->target, property_, window_, CurrentTime);
}

bool Clipboard::handle(XEvent& e) {
    switch (e.type) {
    case SelectionRequest:
        if (e.xselectionrequest.owner != window_) return false;
        answer(e.xselectionrequest);
        return true;
    case SelectionClear:
        if (e.xselectionclear.window != window_) return false;
        if (e.xselectionclear.selection == clipboard_ && owner_) {
            owner_ = false;
            owned_.reset();
            clipboard::taken_elsewhere();
        }
        return true;
    case SelectionNotify:
        if (e.xselection.requestor != window_) return false;
        converted(e.xselection);
        return true;
    case PropertyNotify:
        if (e.xproperty.window != window_) return false;
        // An owner's writing of the INCR marker raises this event too, ahead of its
        // SelectionNotify; incremental is still false then, so the marker is left for converted().
        if (e.xproperty.atom == property_ && e.xproperty.state == PropertyNewValue && reading_ &&
            reading_->incremental)
            chunk();
        return true;
    }
    return false;
}

// Answers a client's request; one that went away meanwhile is no failure.
void Clipboard::answer(const XSelectionRequestEvent& r) {
    Display* d = c_.display;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = d;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.time = r.time;
    // None tells the client it was refused. It is replaced only where data was put on the client's
    // window, and the reply is sent either way.
    reply.property = None;
    Atom property = r.property != None ? r.property : r.target; // as old clients ask
    Atom utf8 = c_.atoms.utf8_string;
    begin_trap(d);
    if (r.selection == clipboard_ && owner_) {
        if (r.target == targets_) {
            std::vector<Atom> offered{targets_};
            if (owned_) offered.insert(offered.end(), {utf8, text_, XA_STRING});
            XChangeProperty(d, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered.data()),
                            static_cast<int>(offered.size()));
            reply.property = property;
        } else if (owned_ && (r.target == utf8 || r.target == text_ || r.target == XA_STRING)) {
            bool latin1 = r.target == XA_STRING;
            std::string data = latin1 ? latin1_of_ansi(*owned_) : utf8_of_ansi(*owned_);
            long most = XExtendedMaxRequestSize(d);
            if (most == 0) most = XMaxRequestSize(d);
            // The limit counts units of four bytes, and 256 bytes are kept back for the request
            // itself. With 65535 units the text must be below 261884 bytes; longer text is
            // refused.
            if (static_cast<long>(data.size()) < most * 4 - 256) {
                XChangeProperty(d, r.requestor, property, latin1 ? XA_STRING : utf8, 8,
                                PropModeReplace,
                                reinterpret_cast<const unsigned char*>(data.data()),
                                static_cast<int>(data.size()));
                reply.property = property;
            }
        }
    }
    XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    end_trap(d);
}

void Clipboard::converted(const XSelectionEvent& e) {
    // An answer that comes after the read was given up finds no reading_ and is dropped.
    if (!reading_ || e.selection != clipboard_) return;
    if (e.property == None) {
        // The fallback is tried once: when STRING is refused too, the target no longer matches and
        // the read ends with none.
        if (reading_->target == c_.atoms.utf8_string) {
            // An owner of older ways may still have STRING.
            reading_->target = XA_STRING;
            XConvertSelection(c_.display, clipboard_, XA_STRING, property_, window_, CurrentTime);
            return;
        }
        finish(std::nullopt);
        return;
    }
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // The length is in units of four bytes, large enough to take the value whole. True deletes the
    // property once it is read, which an INCR owner takes as the sign to write the next piece.
    if (XGetWindowProperty(c_.display, window_, property_, 0, LONG_MAX / 4, True, AnyPropertyType,
                           &type, &format, &count, &after, &data) != Success) {
        finish(std::nullopt);
        return;
    }
    std::string bytes =
        data != nullptr && format == 8 ? std::string(reinterpret_cast<char*>(data), count) : "";
    if (data != nullptr) XFree(data);
    if (type == incr_) {
        // Deleting the property asked for the first chunk.
        reading_->incremental = true;
        reading_->deadline = Clock::now() + patience;
        return;
    }
    finish(text_of(bytes, type));
}

void Clipboard::chunk() {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(c_.display, window_, property_, 0, LONG_MAX / 4, True, AnyPropertyType,
                           &type, &format, &count, &after, &data) != Success) {
        finish(std::nullopt);
        return;
    }
    std::string bytes =
        data != nullptr && format == 8 ? std::string(reinterpret_cast<char*>(data), count) : "";
    if (data != nullptr) XFree(data);
    // An empty piece ends the transfer. Decoding waits until here because a UTF-8 sequence may be
    // split between two chunks.
    if (bytes.empty()) {
        finish(text_of(reading_->data, reading_->type));
        return;
    }
    reading_->type = type;
    reading_->data += bytes;
    reading_->deadline = Clock::now() + patience;
}

std::string Clipboard::text_of(const std::string& data, Atom type) const {
    return type == XA_STRING ? ansi_of_latin1(data) : ansi_of_utf8(data);
}

void Clipboard::finish(std::optional<std::string> text) {
    if (!reading_) return;
    // The state is cleared before the callbacks run, so one that calls read() again starts a new
    // transfer instead of joining the finished one.
    std::vector<Done> waiting = std::move(reading_->waiting);
    reading_.reset();
    for (Done& done : waiting)
        done(text);
}

int Clipboard::timeout() const {
    if (!reading_) return -1;
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(reading_->deadline - Clock::now());
    // A deadline already past gives 0; a negative number could be taken for the -1 that means no
    // read is waiting.
    return static_cast<int>(std::max<long long>(0, left.count()));
}

void Clipboard::check_deadline() {
    if (reading_ && Clock::now() >= reading_->deadline) finish(std::nullopt);
}

} // namespace layer::x11
