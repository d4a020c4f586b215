/*
 * Remembers drawings in a fixed table of entries, found through a grid of tiles that list index
 * and stamp pairs. Forgetting an entry moves its stamp on, which makes its listings stale wherever
 * they are; they are swept out when a later forget passes their tile. A caller asks holds first
 * and, after drawing, calls remember, which forgets what lies under the new bounds before adding
 * the entry. Kept renderings are a separate small ring that forgetting leaves alone, since their
 * pixels depend on the key and not on the surface.
 */
#include "gdi/fill_memo.h"

#include "gdi/rect_ops.h"

#include <algorithm>
#include <cstring>

namespace layer::gdi {

// Tile counts round up, so a width of 100 gives 7 columns; at least one of each keeps the clamps
// below valid for an empty surface.
FillMemo::FillMemo(int width, int height)
    : columns_(std::max(1, (width + tile_size - 1) / tile_size)),
      rows_(std::max(1, (height + tile_size - 1) / tile_size)),
      tiles_(static_cast<size_t>(columns_) * rows_), entries_(capacity) {
    free_.reserve(capacity);
    // Pushed in reverse, so that index 0 is handed out first.
    for (size_t i = capacity; i > 0; --i) free_.push_back(static_cast<uint16_t>(i - 1));
}

// Right and bottom are exclusive: 10 to 32 covers columns 0 and 1, 10 to 33 also column 2. Parts
// off the surface are clamped to the border tiles, for remembering and forgetting alike, so
// overlapping bounds still meet in a tile.
template <class Visit> void FillMemo::each_tile(const RECT& bounds, Visit&& visit) {
    int x0 = std::clamp<int>(bounds.left / tile_size, 0, columns_ - 1);
    int x1 = std::clamp<int>((bounds.right - 1) / tile_size, 0, columns_ - 1);
    int y0 = std::clamp<int>(bounds.top / tile_size, 0, rows_ - 1);
    int y1 = std::clamp<int>((bounds.bottom - 1) / tile_size, 0, rows_ - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) visit(tiles_[static_cast<size_t>(y) * columns_ + x]);
}

void FillMemo::kill(uint16_t index) {
    Entry& e = entries_[index];
    // Without this an index already free would be listed twice and later given to two drawings.
    if (!e.live) return;
    e.live = false;
    ++e.stamp;
    free_.push_back(index);
}

std::vector<FillMemo::Ref>& FillMemo::tile_at(POINT p) {
    int x = std::clamp<int>(p.x / tile_size, 0, columns_ - 1);
    int y = std::clamp<int>(p.y / tile_size, 0, rows_ - 1);
    return tiles_[static_cast<size_t>(y) * columns_ + x];
}

namespace {

// Serves entries and renderings alike. Sizes are compared before the bytes, so memcmp stays within
// both keys.
template <class Kept> bool same_drawing(const Kept& k, uint32_t kind, uint32_t pixel, std::span<const RECT> key) {
    static_assert(sizeof(RECT) == 4 * sizeof(LONG), "keys compare as bytes");
    return k.kind == kind && k.pixel == pixel && k.key.size() == key.size() &&
           std::memcmp(k.key.data(), key.data(), key.size_bytes()) == 0;
}

} // namespace

inline bool FillMemo::matches(const Entry& e, uint32_t kind, uint32_t pixel,
                              std::span<const RECT> key) const {
    return e.live && same_drawing(e, kind, pixel, key);
}

// After drawings A, B, C, A's next is B and B's is C. The stamp check keeps the link from being
// written into an entry since forgotten or reused.
void FillMemo::follow(Ref ref) {
    if (last_.index != none) {
        Entry& previous = entries_[last_.index];
        if (previous.stamp == last_.stamp) previous.next = {ref.index, ref.stamp};
    }
    last_ = ref;
}

bool FillMemo::holds(uint32_t kind, uint32_t pixel, std::span<const RECT> key, POINT anchor) {
    // Equal keys have equal anchors: the entry after the last one, if it
    // matches, is the one the anchor's tile would give.
    if (last_.index != none) {
        const Entry& previous = entries_[last_.index];
        if (previous.stamp == last_.stamp && previous.next.index != none) {
            const Entry& e = entries_[previous.next.index];
            if (e.stamp == previous.next.stamp && matches(e, kind, pixel, key)) {
                last_ = Ref{previous.next.index, previous.next.stamp};
                return true;
            }
        }
    }
    // A miss leaves last_ as it was, so a remember that follows links the new entry after the last
    // one found.
    for (const Ref& ref : tile_at(anchor)) {
        const Entry& e = entries_[ref.index];
        if (ref.stamp != e.stamp || !matches(e, kind, pixel, key)) continue;
        follow(ref);
        return true;
    }
    return false;
}

void FillMemo::forget(const RECT& bounds) {
    each_tile(bounds, [&](std::vector<Ref>& refs) {
        std::erase_if(refs, [&](const Ref& ref) {
            Entry& e = entries_[ref.index];
            if (ref.stamp != e.stamp) return true;
            if (!overlap(e.bounds, bounds)) return false;
            kill(ref.index);
            return true;
        });
    });
}

// last_ needs no reset: the stamp of its entry has moved on, so holds and follow pass it over.
void FillMemo::forget_all() {
    for (std::vector<Ref>& refs : tiles_) refs.clear();
    for (size_t i = 0; i < entries_.size(); ++i) kill(static_cast<uint16_t>(i));
}

void FillMemo::remember(uint32_t kind, uint32_t pixel, std::span<const RECT> key, POINT anchor,
                        const RECT& bounds) {
    // Has to come before the new entry is listed, or that entry would be forgotten with the rest.
    forget(bounds);
    if (free_.empty()) {
        // Round the table: a repaint's drawings come round in the same order.
        kill(static_cast<uint16_t>(next_victim_));
        next_victim_ = (next_victim_ + 1) % capacity;
    }
    uint16_t index = free_.back();
    free_.pop_back();
    // The stamp is left alone here: kill already moved it on, so old listings of this index do not
    // match the new drawing.
    Entry& e = entries_[index];
    e.bounds = bounds;
    e.kind = kind;
    e.pixel = pixel;
    e.live = true;
    e.key.assign(key.begin(), key.end());
    e.next = {};
    Ref ref{index, e.stamp};
    follow(ref);
    each_tile(bounds, [&](std::vector<Ref>& refs) { refs.push_back(ref); });
    std::vector<Ref>& at = tile_at(anchor);
    // The anchor may lie outside the bounds. If its tile was among those just visited, this entry
    // is the last one there, so looking at the back is enough to avoid a second listing.
    if (at.empty() || at.back().index != index) at.push_back(ref);
}

// The pointer holds until the next keep_rendering, which may move the vector or overwrite the
// slot.
const FillMemo::Rendering* FillMemo::rendering(uint32_t kind, uint32_t pixel,
                                               std::span<const RECT> key) const {
    for (const Rendering& r : renderings_)
        if (same_drawing(r, kind, pixel, key)) return &r;
    return nullptr;
}

void FillMemo::keep_rendering(uint32_t kind, uint32_t pixel, std::span<const RECT> key, const RECT& bounds,
                              const uint32_t* data, ptrdiff_t stride) {
    const LONG w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    // 64 by 64 is just kept; 65 by 64, 4160 pixels, is not.
    if (w <= 0 || h <= 0 || w * h > rendering_pixels) return;
    // The oldest goes first.
    Rendering* kept;
    if (renderings_.size() < rendering_count) {
        kept = &renderings_.emplace_back();
    } else {
        kept = &renderings_[next_rendering_];
        next_rendering_ = (next_rendering_ + 1) % rendering_count;
    }
    Rendering& r = *kept;
    r.kind = kind;
    r.pixel = pixel;
    r.key.assign(key.begin(), key.end());
    r.bounds = bounds;
    r.pixels.resize(static_cast<size_t>(w) * h);
    // Rows are packed to w pixels. `stride` counts pixels too, as data points to 32-bit values.
    for (LONG y = 0; y < h; ++y)
        std::memcpy(r.pixels.data() + static_cast<size_t>(y) * w,
                    data + (bounds.top + y) * stride + bounds.left, static_cast<size_t>(w) * 4);
}

} // namespace layer::gdi
