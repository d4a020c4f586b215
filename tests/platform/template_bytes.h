// An in-memory DLGTEMPLATE, as a program builds one: a font of its own
// ("MS Sans Serif" 8) and `items` controls added with item(), each a
// visible child.
#pragma once

#include "win32.h"

#include <cstring>
#include <vector>

namespace dawnrig::test {

class TemplateBytes {
  public:
    TemplateBytes(DWORD style, short cx, short cy, const char* caption, WORD items, short x = 0, short y = 0) {
        dword(style | DS_SETFONT);
        dword(0);
        word(items);
        for (short v : {x, y, cx, cy})
            word(static_cast<WORD>(v));
        word(0);
        word(0);
        text(caption);
        word(8);
        text("MS Sans Serif");
    }
    void item(const char* cls, const char* title, DWORD style, short x, short y, short cx, short cy,
              WORD id, DWORD ex_style = 0) {
        while (bytes_.size() % 4)
            bytes_.push_back(0);
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(ex_style);
        for (short v : {x, y, cx, cy})
            word(static_cast<WORD>(v));
        word(id);
        text(cls);
        text(title);
        word(0);
    }
    // Aligned on four bytes, as templates are.
    LPCDLGTEMPLATEA get() const {
        aligned_.assign((bytes_.size() + 3) / 4, 0);
        std::memcpy(aligned_.data(), bytes_.data(), bytes_.size());
        return reinterpret_cast<LPCDLGTEMPLATEA>(aligned_.data());
    }

  private:
    void word(WORD v) {
        bytes_.push_back(static_cast<BYTE>(v));
        bytes_.push_back(static_cast<BYTE>(v >> 8));
    }
    void dword(DWORD v) {
        word(static_cast<WORD>(v));
        word(static_cast<WORD>(v >> 16));
    }
    void text(const char* s) {
        for (; *s; ++s)
            word(static_cast<unsigned char>(*s));
        word(0);
    }
    std::vector<BYTE> bytes_;
    mutable std::vector<DWORD> aligned_;
};

} // namespace dawnrig::test
