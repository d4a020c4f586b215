// The painter over cairo. Shapes become rows of whole-pixel spans, computed
// in integers from pixel centres (a pixel is in when its centre is inside
// the shape, boundary included), so every shape is symmetric and the same
// on every machine; vertical runs of equal spans are filled as one box.
#include "gdi/painter.h"

#include "gdi/fill_memo.h"
#include "gdi/fonts.h"
#include "gdi/rect_ops.h"
#include "win32/gdi.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <optional>
#include <vector>

namespace layer::gdi {
namespace {

void set_source(cairo_t* cr, COLORREF color) {
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                         GetBValue(color) / 255.0);
}

// Pixel boxes of one shape, with equal spans of consecutive rows merged.
// Most shapes are a few boxes: those stay on the stack.
class Boxes {
  public:
    Boxes() = default;
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;

    void add(int y, int x0, int x1) {
        if (x0 >= x1) return;
        // A shape has at most two spans a row, so the box to extend is recent.
        for (size_t i = n_; i > 0 && i + 4 > n_; --i) {
            RECT& b = data_[i - 1];
            if (b.bottom == y && b.left == x0 && b.right == x1) {
                b.bottom = y + 1;
                return;
            }
        }
        push(RECT{x0, y, x1, y + 1});
    }
    void add(const RECT& r) {
        if (r.left < r.right && r.top < r.bottom) push(r);
    }
    void fill(Painter& p, COLORREF color) const { p.fill_boxes({data_, n_}, color); }
    void fill_device(Painter& p, COLORREF color) const { p.fill_device_boxes({data_, n_}, color); }

  private:
    void push(const RECT& r) {
        if (n_ == capacity_) grow();
        data_[n_++] = r;
    }
    void grow() {
        std::vector<RECT> bigger(capacity_ * 2);
        std::copy(data_, data_ + n_, bigger.begin());
        heap_ = std::move(bigger);
        data_ = heap_.data();
        capacity_ = heap_.size();
    }

    RECT local_[64];
    RECT* data_ = local_;
    size_t n_ = 0;
    size_t capacity_ = std::size(local_);
    std::vector<RECT> heap_;
};

int64_t isqrt(int64_t v) {
    int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
    while (r > 0 && r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return r;
}

// How far row `row` of a w x h ellipse starts from its left edge; (w + 1) / 2
// when no pixel centre of the row is inside. With u = 2x + 1 - w and
// v = 2 row + 1 - h, a centre is inside when u^2 h^2 + v^2 w^2 <= w^2 h^2.
int ellipse_inset(int w, int h, int row) {
    int64_t v = 2 * int64_t(row) + 1 - h;
    int64_t limit = (int64_t(h) * h - v * v) * w * w / (int64_t(h) * h);
    int64_t u = isqrt(limit);
    if ((u + w + 1) % 2 != 0) --u; // u has the parity of w - 1
    if (u < 0) return (w + 1) / 2;
    return static_cast<int>((w - 1 - u) / 2);
}

// The insets of every row of a w x h ellipse, kept for the few corner sizes
// a thread draws again and again (the face's segments, buttons, frames).
class Insets {
  public:
    // Null for an ellipse too tall to keep; then ellipse_inset per row.
    const int* of(int w, int h) {
        if (h > max_height) return nullptr;
        for (Entry& e : entries_)
            if (e.w == w && e.h == h) return e.rows.data();
        Entry& e = entries_[next_];
        next_ = (next_ + 1) % std::size(entries_);
        e.w = w;
        e.h = h;
        e.rows.resize(h);
        for (int row = 0; row < h; ++row)
            e.rows[row] = ellipse_inset(w, h, row);
        return e.rows.data();
    }

  private:
    static constexpr int max_height = 256;
    struct Entry {
        int w = -1, h = -1;
        std::vector<int> rows;
    };
    Entry entries_[8];
    size_t next_ = 0;
};

// A shape's insets for the length of one drawing: a ring holds two of the
// eight at once.
const int* cached_insets(int w, int h) {
    thread_local Insets insets;
    return insets.of(w, h);
}

struct Shape {
    RECT box;
    SIZE corner; // clamped to the box; the whole box makes an ellipse
    const int* insets = nullptr; // of the corner's rows, when kept

    // Corners past 16 bits would overflow the 64-bit span arithmetic.
    Shape(const RECT& b, SIZE c) : box(b) {
        corner.cx = std::clamp<LONG>(c.cx, 0, std::clamp<LONG>(b.right - b.left, 0, 0x7fff));
        corner.cy = std::clamp<LONG>(c.cy, 0, std::clamp<LONG>(b.bottom - b.top, 0, 0x7fff));
        if (!empty() && corner.cx != 0 && corner.cy != 0) insets = cached_insets(corner.cx, corner.cy);
    }
    bool empty() const { return box.left >= box.right || box.top >= box.bottom; }

    // [x0, x1) of row y; empty when x0 >= x1.
    std::pair<int, int> row(int y) const {
        if (empty() || y < box.top || y >= box.bottom) return {0, 0};
        int half = corner.cy / 2;
        int from_top = y - box.top;
        int from_bottom = box.bottom - 1 - y;
        int ellipse_row;
        if (corner.cx == 0 || corner.cy == 0) return {box.left, box.right};
        if (from_top < half)
            ellipse_row = from_top;
        else if (from_bottom < half)
            ellipse_row = corner.cy - 1 - from_bottom;
        else
            return {box.left, box.right};
        int inset = insets != nullptr ? insets[ellipse_row]
                                      : ellipse_inset(corner.cx, corner.cy, ellipse_row);
        return {box.left + inset, box.right - inset};
    }
};

void add_shape(Boxes& boxes, const Shape& shape) {
    if (shape.empty()) return;
    const RECT& b = shape.box;
    if (shape.corner.cx == 0 || shape.corner.cy == 0) {
        boxes.add(b);
        return;
    }
    // The corner rows, then the straight middle as one box.
    int half = shape.corner.cy / 2;
    for (int y = b.top; y < b.top + half; ++y) {
        auto [x0, x1] = shape.row(y);
        boxes.add(y, x0, x1);
    }
    boxes.add(RECT{b.left, b.top + half, b.right, b.bottom - half});
    for (int y = b.bottom - half; y < b.bottom; ++y) {
        auto [x0, x1] = shape.row(y);
        boxes.add(y, x0, x1);
    }
}

// What of `outer` is not in `inner`, row by row.
void add_ring(Boxes& boxes, const Shape& outer, const Shape& inner) {
    for (int y = outer.box.top; y < outer.box.bottom; ++y) {
        auto [a, b] = outer.row(y);
        auto [c, d] = inner.row(y);
        if (c >= d) {
            boxes.add(y, a, b);
        } else {
            boxes.add(y, a, std::min(b, c));
            boxes.add(y, std::max(a, d), b);
        }
    }
}

// One row of equal pixels: long rows by the C library's vector loop, short
// ones (most of a shape's) four pixels to a store.
void fill_span(uint32_t* p, int n, uint32_t pixel) {
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    if (n >= 32) {
        std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(pixel), n);
        return;
    }
    // The last store overlaps the one before it rather than going on by ones.
    typedef uint32_t Four __attribute__((vector_size(16)));
    const Four four = {pixel, pixel, pixel, pixel};
    if (n >= 4) {
        uint32_t* last = p + n - 4;
        for (; p < last; p += 4)
            std::memcpy(p, &four, sizeof four);
        std::memcpy(last, &four, sizeof four);
    } else if (n >= 2) {
        std::memcpy(p, &four, 8);
        std::memcpy(p + n - 2, &four, 8);
    } else if (n == 1) {
        *p = pixel;
    }
}

RECT deflate(const RECT& r, int by) {
    return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

RECT offset(const RECT& r, POINT by) {
    return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

// A corner at device resolution; one as large as the box (an ellipse)
// stays as large as the device box.
SIZE device_corner(const RECT& box, SIZE corner, const RECT& device, double scale) {
    auto one = [&](LONG c, LONG size, LONG device_size) {
        if (c >= size) return device_size;
        return static_cast<LONG>(std::lround(c * scale));
    };
    return SIZE{one(corner.cx, box.right - box.left, device.right - device.left),
                one(corner.cy, box.bottom - box.top, device.bottom - device.top)};
}

int device_thickness(int thickness, double scale) {
    return std::max(1, static_cast<int>(std::lround(thickness * scale)));
}

// What the memo tells drawings apart by.
enum Kind : uint32_t { kind_fill, kind_round_rect, kind_round_frame, kind_ellipse_frame, kind_text };

} // namespace

Painter::Painter(SurfacePtr surface) : surface_(std::move(surface)) {
    scale_ = surface_->scale;
    scaled_ = scale_ != 1.0;
    state_.clip.push_back(RECT{0, 0, surface_->width, surface_->height});
}

LONG Painter::device_centre(LONG v) const {
    if (!scaled_) return v;
    return static_cast<LONG>(std::clamp(std::floor((v + 0.5) * scale_), -1e9, 1e9));
}

Painter::~Painter() {
    if (cr_ != nullptr) cairo_destroy(cr_);
}

void Painter::save() {
    saved_.push_back(state_);
    ++depth_;
}

void Painter::restore() {
    if (depth_ == 0) return;
    state_ = std::move(saved_.back());
    saved_.pop_back();
    --depth_;
}

void Painter::translate(int dx, int dy) {
    state_.offset.x += dx;
    state_.offset.y += dy;
}

void Painter::clip_to(std::span<const RECT> rects) {
    std::vector<RECT> narrowed;
    for (const RECT& r : rects) {
        if (r.left >= r.right || r.top >= r.bottom) continue;
        RECT d = offset(r, state_.offset);
        if (scaled_) d = to_device(d);
        for (const RECT& c : state_.clip) {
            RECT i = intersect(d, c);
            if (i.left < i.right && i.top < i.bottom) narrowed.push_back(i);
        }
    }
    state_.clip = std::move(narrowed);
}

void Painter::clip_to_device(std::span<const RECT> device_rects) {
    std::vector<RECT> narrowed;
    for (const RECT& c : state_.clip)
        for (const RECT& r : device_rects) {
            RECT i = intersect(r, c);
            if (i.left < i.right && i.top < i.bottom) narrowed.push_back(i);
        }
    state_.clip = std::move(narrowed);
}

void Painter::set_clip(std::span<const RECT> surface_rects) {
    RECT whole{0, 0, surface_->width, surface_->height};
    state_.clip.clear();
    for (const RECT& r : surface_rects) {
        RECT i = intersect(scaled_ ? to_device(r) : r, whole);
        if (i.left >= i.right || i.top >= i.bottom) continue;
        state_.clip.push_back(i);
    }
}

cairo_t* Painter::context() {
    cairo_surface_t* image = surface_->for_cairo();
    if (cr_ == nullptr) {
        cr_ = cairo_create(image);
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    }
    cairo_identity_matrix(cr_);
    cairo_reset_clip(cr_);
    cairo_new_path(cr_);
    for (const RECT& c : state_.clip)
        cairo_rectangle(cr_, c.left, c.top, c.right - c.left, c.bottom - c.top);
    cairo_clip(cr_);
    if (scaled_) cairo_scale(cr_, scale_, scale_);
    cairo_translate(cr_, state_.offset.x, state_.offset.y);
    return cr_;
}

RECT Painter::clip_bounds() const {
    RECT b{0, 0, 0, 0};
    for (const RECT& c : state_.clip) cover(b, c);
    return b;
}

COLORREF Painter::device_color(COLORREF color) const {
    color &= 0xffffff;
    if (!monochrome_) return color;
    int luma = GetRValue(color) * 30 + GetGValue(color) * 59 + GetBValue(color) * 11;
    return luma >= 128 * 100 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

Painter::Raw Painter::raw_begin() {
    return Raw{surface_->raw(), surface_->stride()};
}

void Painter::raw_end(const RECT& dirty) {
    if (dirty.left < dirty.right && dirty.top < dirty.bottom) wrote(dirty);
}

bool Painter::in_clip(int x, int y) const {
    LONG dx = device_centre(x + state_.offset.x), dy = device_centre(y + state_.offset.y);
    for (const RECT& c : state_.clip)
        if (dx >= c.left && dx < c.right && dy >= c.top && dy < c.bottom) return true;
    return false;
}

void Painter::fill_boxes(std::span<const RECT> boxes, COLORREF color) {
    fill(boxes, color, false);
}

void Painter::fill_device_boxes(std::span<const RECT> boxes, COLORREF color) {
    fill(boxes, color, true);
}

void Painter::fill(std::span<const RECT> boxes, COLORREF color, bool device) {
    if (boxes.empty() || state_.clip.empty()) return;
    color = device_color(color);
    const uint32_t pixel =
        0xff000000u | GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color);
    const LONG ox = device ? 0 : state_.offset.x, oy = device ? 0 : state_.offset.y;
    const bool map = scaled_ && !device;
    const double scale = scale_;
    // What would be written, clipped, for the memo to compare; clip
    // rectangles outside, as a DC's clip is mostly one rectangle.
    RECT local[64];
    std::vector<RECT> heap;
    RECT* out = local;
    size_t n = 0, room = std::size(local);
    RECT bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const RECT& c : state_.clip) {
        for (const RECT& given : boxes) {
            const RECT box =
                map ? device_rect(offset(given, POINT{ox, oy}), scale)
                    : RECT{given.left + ox, given.top + oy, given.right + ox, given.bottom + oy};
            const LONG left = std::max(box.left, c.left);
            const LONG right = std::min(box.right, c.right);
            const LONG top = std::max(box.top, c.top);
            const LONG bottom = std::min(box.bottom, c.bottom);
            if (left >= right || top >= bottom) continue;
            if (n == room) {
                std::vector<RECT> bigger(room * 2);
                std::copy(out, out + n, bigger.begin());
                heap = std::move(bigger);
                out = heap.data();
                room = heap.size();
            }
            out[n++] = RECT{left, top, right, bottom};
            bounds = RECT{std::min(bounds.left, left), std::min(bounds.top, top),
                          std::max(bounds.right, right), std::max(bounds.bottom, bottom)};
        }
    }
    if (n == 0) return;
    std::span<const RECT> clipped(out, n);
    Surface& s = *surface_;
    const POINT anchor{bounds.left, bounds.top};
    const bool remembered = s.fills && keyed_ == 0;
    if (remembered && s.fills->holds(kind_fill, pixel, clipped, anchor)) return;
    uint32_t* data = s.raw();
    const ptrdiff_t stride = s.stride();
    for (const RECT& r : clipped) {
        uint32_t* row = data + r.top * stride + r.left;
        const int width = r.right - r.left;
        for (LONG y = r.top; y < r.bottom; ++y, row += stride)
            fill_span(row, width, pixel);
    }
    if (remembered) {
        s.fills->remember(kind_fill, pixel, clipped, anchor, bounds);
        s.wrote_fill(bounds);
    } else {
        wrote(bounds);
    }
}

// A drawing known by its key: left out when the memo holds it, else drawn
// by `draw` and remembered with the bounds of what it wrote. The key is
// the caller's rectangles, then the clip; a clip of too many rectangles
// is not worth keeping.
template <class Draw>
void Painter::keyed(uint32_t kind, COLORREF color, std::span<const RECT> words, POINT anchor, Draw&& draw) {
    Surface& s = *surface_;
    RECT key[24];
    const size_t n = words.size() + state_.clip.size();
    if (!s.fills || n > std::size(key) || keyed_ != 0) {
        draw();
        return;
    }
    std::copy(words.begin(), words.end(), key);
    std::copy(state_.clip.begin(), state_.clip.end(), key + words.size());
    const uint32_t pixel = device_color(color);
    std::span<const RECT> k(key, n);
    anchor = POINT{device_edge(anchor.x, scale_), device_edge(anchor.y, scale_)};
    if (s.fills->holds(kind, pixel, k, anchor)) return;
    if (const FillMemo::Rendering* kept = s.fills->rendering(kind, pixel, k)) {
        const RECT b = kept->bounds;
        const LONG w = b.right - b.left;
        uint32_t* data = s.raw();
        const ptrdiff_t stride = s.stride();
        for (LONG y = b.top; y < b.bottom; ++y)
            std::memcpy(data + y * stride + b.left, kept->pixels.data() + static_cast<size_t>(y - b.top) * w,
                        static_cast<size_t>(w) * sizeof(uint32_t));
        s.fills->remember(kind, pixel, k, anchor, b);
        s.wrote_fill(b);
        return;
    }
    ++keyed_;
    written_ = whole_ = RECT{0, 0, 0, 0};
    by_cairo_ = false;
    draw();
    --keyed_;
    if (written_.left >= written_.right) return;
    s.fills->remember(kind, pixel, k, anchor, written_);
    if (!by_cairo_ && std::memcmp(&whole_, &written_, sizeof(RECT)) == 0)
        s.fills->keep_rendering(kind, pixel, k, written_, s.raw(), s.stride());
}

void Painter::wrote(const RECT& r) {
    if (keyed_ == 0) {
        surface_->wrote(r);
        return;
    }
    // The memo forgets what the keyed drawing overlaps when it remembers it.
    surface_->wrote_fill(r);
    cover(written_, r);
}

void Painter::drew_by_cairo(const RECT& r) {
    surface_->drew_by_cairo(r);
    if (keyed_ == 0) return;
    by_cairo_ = true;
    if (!is_empty(r)) cover(written_, r);
}

void Painter::fill_rect(const RECT& r, COLORREF color) {
    Boxes boxes;
    boxes.add(r);
    boxes.fill(*this, color);
}

void Painter::fill_round_rect(const RECT& box, SIZE corner, COLORREF color) {
    const RECT at = offset(box, state_.offset);
    const RECT words[2] = {at, RECT{corner.cx, corner.cy, 0, 0}};
    keyed(kind_round_rect, color, words, POINT{at.left, at.top}, [&] {
        Boxes boxes;
        if (scaled_) {
            const RECT d = to_device(at);
            add_shape(boxes, Shape(d, device_corner(box, corner, d, scale_)));
            boxes.fill_device(*this, color);
            return;
        }
        add_shape(boxes, Shape(box, corner));
        boxes.fill(*this, color);
    });
}

void Painter::fill_ellipse(const RECT& box, COLORREF color) {
    fill_round_rect(box, SIZE{box.right - box.left, box.bottom - box.top}, color);
}

void Painter::frame_rect(const RECT& box, int thickness, COLORREF color) {
    frame_round_rect(box, SIZE{0, 0}, thickness, color);
}

void Painter::frame_round_rect(const RECT& box, SIZE corner, int thickness, COLORREF color) {
    if (box.left >= box.right || box.top >= box.bottom || thickness <= 0) return;
    const RECT at = offset(box, state_.offset);
    const RECT words[2] = {at, RECT{corner.cx, corner.cy, thickness, 0}};
    keyed(kind_round_frame, color, words, POINT{at.left, at.top}, [&] {
        if (scaled_) {
            // A frame is a whole number of device pixels wide, the nearest to its scaled width.
            const RECT d = to_device(at);
            const int t = device_thickness(thickness, scale_);
            Shape outer(d, device_corner(box, corner, d, scale_));
            SIZE inner_corner{std::max<LONG>(0, outer.corner.cx - 2 * t),
                              std::max<LONG>(0, outer.corner.cy - 2 * t)};
            Boxes boxes;
            add_ring(boxes, outer, Shape(deflate(d, t), inner_corner));
            boxes.fill_device(*this, color);
            return;
        }
        Shape outer(box, corner);
        SIZE inner_corner{std::max<LONG>(0, outer.corner.cx - 2 * thickness),
                          std::max<LONG>(0, outer.corner.cy - 2 * thickness)};
        Boxes boxes;
        add_ring(boxes, outer, Shape(deflate(box, thickness), inner_corner));
        boxes.fill(*this, color);
    });
}

void Painter::frame_ellipse(const RECT& box, int thickness, COLORREF color) {
    if (thickness <= 0) return;
    if (scaled_) {
        const RECT d = to_device(offset(box, state_.offset));
        const RECT inner = deflate(d, device_thickness(thickness, scale_));
        Boxes boxes;
        add_ring(boxes, Shape(d, SIZE{d.right - d.left, d.bottom - d.top}),
                 Shape(inner, SIZE{inner.right - inner.left, inner.bottom - inner.top}));
        boxes.fill_device(*this, color);
        return;
    }
    RECT inner = deflate(box, thickness);
    Boxes boxes;
    add_ring(boxes, Shape(box, SIZE{box.right - box.left, box.bottom - box.top}),
             Shape(inner, SIZE{inner.right - inner.left, inner.bottom - inner.top}));
    boxes.fill(*this, color);
}

void Painter::draw_line(POINT from, POINT to, int width, COLORREF color) {
    if (width <= 0) return;
    int back = (width - 1) / 2;
    Boxes boxes;
    if (scaled_ && (from.x == to.x || from.y == to.y)) {
        // Straight: the program's pixels it covers, mapped as a box.
        if (from.x == to.x && from.y == to.y) return;
        const LONG x0 = std::min(from.x, to.x + (from.x > to.x ? 1 : 0));
        const LONG x1 =
            from.x == to.x ? from.x + 1 : std::max(from.x, to.x) + (from.x > to.x ? 1 : 0);
        const LONG y0 = std::min(from.y, to.y + (from.y > to.y ? 1 : 0));
        const LONG y1 =
            from.y == to.y ? from.y + 1 : std::max(from.y, to.y) + (from.y > to.y ? 1 : 0);
        boxes.add(RECT{x0 - back, y0 - back, x1 - back + width - 1, y1 - back + width - 1});
        boxes.fill(*this, color);
        return;
    }
    if (scaled_) {
        // Slanted: the same walk between device pixels, with a pen of device pixels.
        const POINT o = state_.offset;
        from = POINT{device_centre(from.x + o.x), device_centre(from.y + o.y)};
        to = POINT{device_centre(to.x + o.x), device_centre(to.y + o.y)};
        width = device_thickness(width, scale_);
        back = (width - 1) / 2;
    }
    auto plot = [&](int x, int y) {
        if (width == 1)
            boxes.add(y, x, x + 1);
        else
            boxes.add(RECT{x - back, y - back, x - back + width, y - back + width});
    };
    // Bresenham; the end point is left out, so joined lines meet once.
    int dx = std::abs(to.x - from.x), sx = from.x < to.x ? 1 : -1;
    int dy = -std::abs(to.y - from.y), sy = from.y < to.y ? 1 : -1;
    int err = dx + dy;
    int x = from.x, y = from.y;
    while (x != to.x || y != to.y) {
        plot(x, y);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    if (scaled_)
        boxes.fill_device(*this, color);
    else
        boxes.fill(*this, color);
}

// Where the glyphs of a text go on a scaled surface. The device font's
// hinted advances space them as that size wants, stretched or squeezed
// evenly to the width the program measured at 96 DPI times the scale, so
// the text keeps its place in the layout and never runs past it.
struct Painter::DeviceRun {
    LONG left = 0, baseline = 0;
    int extent = 0; // the text's width as the program measures it
    double stretch = 1;
    std::vector<Glyph> glyphs; // of the device font, one a character
    std::vector<int> pens;     // device advances up to each glyph

    DeviceRun(const Painter& p, POINT origin, std::string_view text, const FontInstance& font,
              const FontInstance& device) {
        const POINT o = p.state_.offset;
        left = device_edge(origin.x + o.x, p.scale_);
        baseline = device_edge(origin.y + o.y, p.scale_);
        glyphs.reserve(text.size());
        pens.reserve(text.size());
        int pen = 0;
        for (size_t i = 0; i < text.size();) {
            const Glyph g = device.glyph_at(text, i);
            glyphs.push_back(g);
            pens.push_back(pen);
            pen += g.advance;
        }
        extent = font.extent(text);
        const LONG wanted = device_edge(origin.x + o.x + extent, p.scale_) - left;
        if (pen > 0) stretch = double(wanted) / pen;
    }
    LONG x(size_t i) const { return left + static_cast<LONG>(std::lround(pens[i] * stretch)); }
};

void Painter::draw_text(POINT origin, std::string_view text, const FontInstance& font, COLORREF color,
                        const RECT* background, COLORREF background_color) {
    auto draw = [&] {
        if (background != nullptr) {
            fill_rect(*background, background_color);
            // Within one clip rectangle the cell is written whole.
            if (keyed_ != 0 && state_.clip.size() == 1) whole_ = written_;
        }
        draw_glyphs(origin, text, font, color);
    };
    // The key: where, the font, the background, then the characters.
    RECT words[20];
    constexpr size_t fixed = 3, per_word = sizeof(RECT);
    if (text.size() > (std::size(words) - fixed) * per_word) {
        draw();
        return;
    }
    const POINT o = state_.offset;
    const auto font_id = reinterpret_cast<uintptr_t>(&font);
    words[0] = RECT{origin.x + o.x, origin.y + o.y, static_cast<LONG>(text.size()), monochrome_ ? 1 : 0};
    words[1] = RECT{static_cast<LONG>(font_id & 0xffffffff), static_cast<LONG>(font_id >> 32),
                    static_cast<LONG>(background_color), background != nullptr ? 1 : 0};
    words[2] = background != nullptr ? offset(*background, o) : RECT{0, 0, 0, 0};
    const size_t n = fixed + (text.size() + per_word - 1) / per_word;
    std::memset(words + fixed, 0, (n - fixed) * per_word);
    std::memcpy(words + fixed, text.data(), text.size());
    keyed(kind_text, color, std::span<const RECT>(words, n), POINT{origin.x + o.x, origin.y + o.y}, draw);
}

void Painter::draw_glyphs(POINT origin, std::string_view text, const FontInstance& font, COLORREF color) {
    if (text.empty() || font.scaled == nullptr) return;
    Boxes boxes;
    if (scaled_) {
        // Glyphs of the font at the device's size (gdi/fonts.h).
        const FontInstance& big = device_font(font, scale_);
        if (big.scaled == nullptr) return;
        const DeviceRun run(*this, origin, text, font, big);
        for (size_t k = 0; k < run.glyphs.size(); ++k) {
            const Glyph& g = run.glyphs[k];
            const GlyphMask* mask = g.font->masks.get(*g.font, g.index, g.slot);
            if (mask == nullptr) {
                draw_text_by_cairo(origin, text, font, color);
                return;
            }
            const LONG x = run.x(k);
            for (const RECT& b : mask->boxes)
                boxes.add(
                    RECT{b.left + x, b.top + run.baseline, b.right + x, b.bottom + run.baseline});
        }
        boxes.fill_device(*this, color);
        draw_lines(origin, origin.x + run.extent, font, color);
        return;
    }
    int x = origin.x;
    for (size_t i = 0; i < text.size();) {
        Glyph g = font.glyph_at(text, i);
        const GlyphMask* mask = g.font->masks.get(*g.font, g.index, g.slot);
        if (mask == nullptr) {
            draw_text_by_cairo(origin, text, font, color);
            return;
        }
        for (const RECT& b : mask->boxes)
            boxes.add(RECT{b.left + x, b.top + origin.y, b.right + x, b.bottom + origin.y});
        x += g.advance;
    }
    boxes.fill(*this, color);
    draw_lines(origin, x, font, color);
}

void Painter::draw_text_by_cairo(POINT origin, std::string_view text, const FontInstance& font,
                                 COLORREF color) {
    if (text.empty() || font.scaled == nullptr) return;
    // Labels are short; only long texts need the heap.
    cairo_glyph_t local[64];
    std::vector<cairo_glyph_t> heap;
    cairo_glyph_t* glyphs = local;
    if (text.size() > std::size(local)) {
        heap.resize(text.size());
        glyphs = heap.data();
    }
    int x = origin.x;
    const FontInstance& drawn = device_font(font, scale_);
    if (drawn.scaled == nullptr) return;
    std::optional<DeviceRun> run;
    if (scaled_) run.emplace(*this, origin, text, font, drawn);
    cairo_t* cr = context();
    if (scaled_) cairo_identity_matrix(cr); // the glyphs are placed in device pixels
    set_source(cr, device_color(color));
    // A run of glyphs of one face at a time: fallback faces have fonts of their own.
    size_t n = 0;
    const FontInstance* face = &drawn;
    auto show = [&] {
        cairo_set_scaled_font(cr, face->scaled);
        cairo_show_glyphs(cr, glyphs, static_cast<int>(n));
        n = 0;
    };
    auto add = [&](const Glyph& g, double gx, double gy) {
        if (g.font != face && n > 0) show();
        face = g.font;
        glyphs[n++] = cairo_glyph_t{g.index, gx, gy};
    };
    if (run) {
        for (size_t k = 0; k < run->glyphs.size(); ++k)
            add(run->glyphs[k], double(run->x(k)), double(run->baseline));
        x += run->extent;
    } else {
        for (size_t i = 0; i < text.size();) {
            const Glyph g = font.glyph_at(text, i);
            add(g, double(x), double(origin.y));
            x += g.advance;
        }
    }
    if (n > 0) show();
    drew_by_cairo(clip_bounds());
    draw_lines(origin, x, font, color);
}

// Underline and strike-out, from the text's origin to its end.
void Painter::draw_lines(POINT origin, int end, const FontInstance& font, COLORREF color) {
    if (!font.metrics.tmUnderlined && !font.metrics.tmStruckOut) return;
    Boxes lines;
    if (font.metrics.tmUnderlined)
        lines.add(RECT{origin.x, origin.y + font.underline_offset, end,
                       origin.y + font.underline_offset + font.underline_thickness});
    if (font.metrics.tmStruckOut)
        lines.add(RECT{origin.x, origin.y - font.strikeout_offset, end,
                       origin.y - font.strikeout_offset + font.strikeout_thickness});
    lines.fill(*this, color);
}

void Painter::blit(const Surface& source, const RECT& from, POINT to) {
    int w = from.right - from.left, h = from.bottom - from.top;
    if (w <= 0 || h <= 0) return;
    // The source's raw writes are made known to cairo before it reads them.
    cairo_surface_t* from_image = const_cast<Surface&>(source).for_cairo();
    cairo_t* cr = context();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, from_image, to.x - from.left, to.y - from.top);
    // Enlarged onto a scaled surface, smoothly rather than in blocks.
    cairo_pattern_set_filter(cairo_get_source(cr),
                             scaled_ ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_new_path(cr);
    cairo_rectangle(cr, to.x, to.y, w, h);
    cairo_fill(cr);
    cairo_restore(cr);
    const POINT o = state_.offset;
    drew_by_cairo(intersect(to_device(RECT{to.x + o.x, to.y + o.y, to.x + o.x + w, to.y + o.y + h}),
                            clip_bounds()));
}

void Painter::set_pixel(int x, int y, COLORREF color) {
    fill_rect(RECT{x, y, x + 1, y + 1}, color);
}

COLORREF Painter::get_pixel(int x, int y) const {
    if (!in_clip(x, y)) return CLR_INVALID;
    return surface_->pixel(device_centre(x + state_.offset.x), device_centre(y + state_.offset.y));
}

} // namespace layer::gdi
