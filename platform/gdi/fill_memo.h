// The drawings last made in a surface. The watch repaints its whole face
// every second with the same shapes and texts in the same colours; a
// drawing known by exactly the key of one remembered here (its kind, its
// colour and rectangles that say all else: boxes, the shape, the clip, the
// text), over whose bounds nothing was written since, would write what is
// already there, and is left out. Anything written over a remembered
// drawing's bounds forgets it, so a drawing is only ever skipped over its
// own pixels. Kept under the surface's mutex; all in surface pixels. A
// drawing is looked up at its anchor, a point its key fixes; first, as a
// repaint comes round in the same order, at the entry found or made after
// the one found or made last time.
//
// Some drawings write every pixel of their bounds with what their key
// alone decides (a text over its opaque cell); the memo keeps what a few of
// those left, so that drawing one again, whatever lies under it now, is
// copying its pixels back. Two such texts drawn over each other in turn
// (the faint word under the one in force) never stay in the memo above,
// each drawing over the other; they are copied back.
#pragma once

#include "win32/types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace layer::gdi {

class FillMemo {
  public:
    FillMemo(int width, int height);

    // Whether the drawing of this key is the last written over its bounds.
    bool holds(uint32_t kind, uint32_t pixel, std::span<const RECT> key, POINT anchor);
    // The drawing of this key wrote within `bounds`: what it overlaps is
    // forgotten, it is remembered.
    void remember(uint32_t kind, uint32_t pixel, std::span<const RECT> key, POINT anchor,
                  const RECT& bounds);
    // Other pixels were written within `bounds`, or anywhere.
    void forget(const RECT& bounds);
    void forget_all();

    // The pixels a drawing of this key left over the whole of `bounds`,
    // rows of `bounds` width; null when none are kept.
    struct Rendering {
        uint32_t kind = 0, pixel = 0;
        std::vector<RECT> key;
        RECT bounds{};
        std::vector<uint32_t> pixels;
    };
    const Rendering* rendering(uint32_t kind, uint32_t pixel, std::span<const RECT> key) const;
    // Keeps what a drawing of this key wrote over the whole of `bounds`
    // (surface pixels, read from `data` rows `stride` apart); small ones only.
    void keep_rendering(uint32_t kind, uint32_t pixel, std::span<const RECT> key, const RECT& bounds,
                        const uint32_t* data, ptrdiff_t stride);

  private:
    struct Entry {
        RECT bounds{};
        uint32_t kind = 0;
        uint32_t pixel = 0;
        uint16_t stamp = 0; // moves on when the entry is forgotten
        bool live = false;
        std::vector<RECT> key;
        struct {
            uint16_t index = none, stamp = 0;
        } next; // what came after it last time
    };
    static constexpr uint16_t none = 0xffff;
    // An entry as a tile lists it; stale once the entry's stamp moved on.
    struct Ref {
        uint16_t index, stamp;
    };
    bool matches(const Entry& e, uint32_t kind, uint32_t pixel, std::span<const RECT> key) const;
    // `ref` comes after the entry found or made last.
    void follow(Ref ref);
    static constexpr int tile_size = 16;
    static constexpr size_t capacity = 256;

    template <class Visit> void each_tile(const RECT& bounds, Visit&& visit);
    std::vector<Ref>& tile_at(POINT p);
    void kill(uint16_t index);

    int columns_, rows_;
    std::vector<std::vector<Ref>> tiles_;
    std::vector<Entry> entries_;
    std::vector<uint16_t> free_;
    size_t next_victim_ = 0;
    Ref last_{none, 0};
    static constexpr size_t rendering_count = 16;
    static constexpr LONG rendering_pixels = 4096;
    std::vector<Rendering> renderings_;
    size_t next_rendering_ = 0;
};

} // namespace layer::gdi
