// Reading DLGTEMPLATE and DLGTEMPLATEEX. Both hold little-endian words
// packed on 2 bytes, with every item starting on a 4-byte boundary from the
// template's start; an extended template starts with version 1 and the
// signature 0xFFFF.
#include "user/dialog_template.h"

#include <cstring>

namespace layer::dialogs {
namespace {

class Reader {
  public:
    Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}

    bool ok() const { return ok_; }
    size_t offset() const { return at_; }
    const BYTE* here() const { return data_ + at_; }

    WORD word() {
        if (!need(2)) return 0;
        WORD v = static_cast<WORD>(data_[at_] | (data_[at_ + 1] << 8));
        at_ += 2;
        return v;
    }
    DWORD dword() {
        DWORD lo = word();
        DWORD hi = word();
        return lo | (hi << 16);
    }
    short coordinate() { return static_cast<short>(word()); }
    BYTE byte() {
        if (!need(1)) return 0;
        return data_[at_++];
    }
    std::u16string text() {
        std::u16string s;
        for (;;) {
            WORD c = word();
            if (!ok_ || c == 0) return s;
            s.push_back(static_cast<char16_t>(c));
        }
    }
    TemplateName name() {
        TemplateName n;
        if (!need(2)) return n;
        WORD first = static_cast<WORD>(data_[at_] | (data_[at_ + 1] << 8));
        if (first == 0xFFFF) {
            word();
            n.ordinal = word();
        } else {
            n.text = text();
        }
        return n;
    }
    std::span<const BYTE> bytes(size_t n) {
        if (!need(n)) return {};
        std::span<const BYTE> s(data_ + at_, n);
        at_ += n;
        return s;
    }
    void align(size_t to) { at_ = (at_ + to - 1) / to * to; }

  private:
    bool need(size_t n) {
        if (at_ + n > size_) ok_ = false;
        return ok_;
    }

    const BYTE* data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

RECT dialog_rect(short x, short y, short cx, short cy) {
    return RECT{x, y, x + cx, y + cy};
}

} // namespace

std::optional<DialogTemplate> parse_template(const BYTE* data, size_t size) {
    if (data == nullptr) return std::nullopt;
    // An in-memory template of the caller's has no size; it is trusted to
    // be whole, as the platform trusts it.
    Reader r(data, size != 0 ? size : SIZE_MAX / 2);
    DialogTemplate t;
    t.extended = (size == 0 || size >= 4) && data[0] == 1 && data[1] == 0 && data[2] == 0xFF &&
                 data[3] == 0xFF;
    if (t.extended) {
        r.dword(); // version and signature
        t.help_id = r.dword();
        t.ex_style = r.dword();
        t.style = r.dword();
    } else {
        t.style = r.dword();
        t.ex_style = r.dword();
    }
    WORD count = r.word();
    short x = r.coordinate(), y = r.coordinate(), cx = r.coordinate(), cy = r.coordinate();
    t.rect = dialog_rect(x, y, cx, cy);
    t.menu = r.name();
    t.cls = r.name();
    t.caption = r.text();
    if (t.style & DS_SETFONT) {
        t.point_size = r.word();
        if (t.extended) {
            t.weight = r.word();
            t.italic = r.byte();
            t.charset = r.byte();
        }
        t.face = r.text();
    }
    for (WORD i = 0; i < count && r.ok(); ++i) {
        r.align(4);
        TemplateItem item;
        if (t.extended) {
            item.help_id = r.dword();
            item.ex_style = r.dword();
            item.style = r.dword();
        } else {
            item.style = r.dword();
            item.ex_style = r.dword();
        }
        short ix = r.coordinate(), iy = r.coordinate(), icx = r.coordinate(), icy = r.coordinate();
        item.rect = dialog_rect(ix, iy, icx, icy);
        item.id = t.extended ? static_cast<int>(r.dword()) : r.word();
        item.cls = r.name();
        item.text = r.name();
        // Creation data: an extended item counts the bytes that follow; a
        // plain one counts its size word too.
        WORD extra = r.word();
        size_t following = t.extended ? extra : (extra >= 2 ? extra - 2u : 0u);
        item.creation_data = r.bytes(following);
        t.items.push_back(std::move(item));
    }
    if (!r.ok()) return std::nullopt;
    return t;
}

} // namespace layer::dialogs
