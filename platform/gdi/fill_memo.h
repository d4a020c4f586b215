// The solid fills last made in a surface. The watch repaints its whole face
// every second with the same shapes in the same colours; a fill of exactly
// the boxes and the pixel of one remembered here, over which nothing was
// written since, would write what is already there, and is left out.
// Anything else written over a remembered fill's bounds forgets it, so a
// fill is only ever skipped over its own pixels. Kept under the surface's
// mutex; boxes and bounds are in surface pixels.
#pragma once

#include "win32/types.h"

#include <cstdint>
#include <span>
#include <vector>

namespace layer::gdi {

class FillMemo {
  public:
    FillMemo(int width, int height);

    // Whether `boxes`, within `bounds`, were last filled with `pixel` and
    // nothing else was written over their bounds since.
    bool holds(std::span<const RECT> boxes, const RECT& bounds, uint32_t pixel);
    // `boxes` were filled with `pixel`: what they overlap is forgotten, they
    // are remembered.
    void filled(std::span<const RECT> boxes, const RECT& bounds, uint32_t pixel);
    // Other pixels were written within `bounds`, or anywhere.
    void forget(const RECT& bounds);
    void forget_all();

  private:
    struct Entry {
        RECT bounds{};
        uint32_t pixel = 0;
        uint16_t stamp = 0; // moves on when the entry is forgotten
        bool live = false;
        std::vector<RECT> boxes;
    };
    // An entry as a tile lists it; stale once the entry's stamp moved on.
    struct Ref {
        uint16_t index, stamp;
    };
    static constexpr int tile_size = 32;
    static constexpr size_t capacity = 256;

    template <class Visit> void each_tile(const RECT& bounds, Visit&& visit);
    void kill(uint16_t index);

    int columns_, rows_;
    std::vector<std::vector<Ref>> tiles_;
    std::vector<Entry> entries_;
    std::vector<uint16_t> free_;
    size_t next_victim_ = 0;
};

} // namespace layer::gdi
