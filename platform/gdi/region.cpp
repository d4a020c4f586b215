// Region arithmetic. Every operation walks the union of both operands'
// band edges, so each result is again banded, coalesced and canonical:
// two regions holding the same pixels compare equal.
#include "gdi/region.h"

#include "win32/gdi.h"

#include <algorithm>

namespace layer::gdi {
namespace {

using Spans = std::vector<std::pair<int, int>>;

// Every mode gives false when both operands are false, so a pixel outside both is never in a
// result; that is why walking the operands' own edges is enough. RGN_COPY or an unknown mode would
// keep `a`.
bool apply(int mode, bool a, bool b) {
    switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
    }
}

// Sorts and merges overlapping or touching spans.
Spans normalised(Spans spans) {
    std::sort(spans.begin(), spans.end());
    Spans out;
    for (auto [l, r] : spans) {
        if (l >= r) continue;
        // `<=` also joins spans that only touch: [0,5) and [5,9) become [0,9). The max keeps a
        // longer earlier span, as when [2,4) follows [0,10).
        if (!out.empty() && l <= out.back().second)
            out.back().second = std::max(out.back().second, r);
        else
            out.emplace_back(l, r);
    }
    return out;
}

// Cuts the row at every span edge of either operand; membership can't change between two cuts, so
// testing the left end decides the whole piece. For [0,10) RGN_DIFF [4,6) the cuts are 0, 4, 6, 10
// and the result is [0,4), [6,10).
Spans combine_spans(const Spans& a, const Spans& b, int mode) {
    std::vector<int> xs;
    xs.reserve(2 * (a.size() + b.size()));
    for (auto [l, r] : a) {
        xs.push_back(l);
        xs.push_back(r);
    }
    for (auto [l, r] : b) {
        xs.push_back(l);
        xs.push_back(r);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Spans out;
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        int x = xs[i];
        // The indices only move forward because x ascends, which needs both inputs sorted and
        // disjoint.
        while (ia < a.size() && a[ia].second <= x)
            ++ia;
        while (ib < b.size() && b[ib].second <= x)
            ++ib;
        bool in_a = ia < a.size() && a[ia].first <= x;
        bool in_b = ib < b.size() && b[ib].first <= x;
        if (!apply(mode, in_a, in_b)) continue;
        // Rejoins neighbouring kept pieces; without this equal pixel sets could differ in their
        // spans and compare unequal.
        if (!out.empty() && out.back().second == x)
            out.back().second = xs[i + 1];
        else
            out.emplace_back(x, xs[i + 1]);
    }
    return out;
}

} // namespace

Region::Region(const RECT& r) {
    if (r.left < r.right && r.top < r.bottom)
        bands_.push_back(Band{r.top, r.bottom, {{r.left, r.right}}});
}

// Bands must arrive top to bottom. One without spans is dropped and simply leaves a gap, so every
// stored band has at least one span, which bounds() relies on.
void Region::append(Band band) {
    if (band.spans.empty() || band.top >= band.bottom) return;
    if (!bands_.empty()) {
        Band& last = bands_.back();
        // Equal spans alone aren't enough: the bands must also meet, or the gap between them would
        // be filled.
        if (last.bottom == band.top && last.spans == band.spans) {
            last.bottom = band.bottom;
            return;
        }
    }
    bands_.push_back(std::move(band));
}

Region Region::from_rects(std::span<const RECT> rects) {
    // A window DC's visible part is mostly one rectangle.
    if (rects.size() == 1) return Region(rects[0]);
    std::vector<int> ys;
    for (const RECT& r : rects)
        if (r.left < r.right && r.top < r.bottom) {
            ys.push_back(r.top);
            ys.push_back(r.bottom);
        }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    // No rectangle edge falls inside a strip, so each rectangle covers it fully or not at all.
    // {0,0,10,10} and {5,5,15,15} give rows 0-5 with [0,10), 5-10 with [0,15) and 10-15 with
    // [5,15).
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        Spans spans;
        for (const RECT& r : rects)
            if (r.left < r.right && r.top <= ys[i] && r.bottom >= ys[i + 1])
                spans.emplace_back(r.left, r.right);
        out.append(Band{ys[i], ys[i + 1], normalised(std::move(spans))});
    }
    return out;
}

// Rows need ascending, distinct y; consecutive rows with equal spans collapse into one band
// through append().
Region Region::from_rows(const std::vector<Row>& rows) {
    Region out;
    for (const Row& row : rows)
        out.append(Band{row.y, row.y + 1, normalised(row.spans)});
    return out;
}

RECT Region::bounds() const {
    if (bands_.empty()) return RECT{0, 0, 0, 0};
    RECT r{bands_.front().spans.front().first, bands_.front().top,
           bands_.front().spans.back().second, bands_.back().bottom};
    // Top and bottom come from the first and last band, but the widest extent may lie in any band.
    for (const Band& b : bands_) {
        r.left = std::min<LONG>(r.left, b.spans.front().first);
        r.right = std::max<LONG>(r.right, b.spans.back().second);
    }
    return r;
}

bool Region::contains(int x, int y) const {
    // Finds the first band ending below y. With bands 0-5 and 8-10, y = 6 finds the second and
    // fails on its top, being in the gap.
    auto band = std::upper_bound(bands_.begin(), bands_.end(), y,
                                 [](int v, const Band& b) { return v < b.bottom; });
    if (band == bands_.end() || y < band->top) return false;
    auto span = std::upper_bound(band->spans.begin(), band->spans.end(), x,
                                 [](int v, const std::pair<int, int>& s) { return v < s.second; });
    return span != band->spans.end() && x >= span->first;
}

std::vector<RECT> Region::rects() const {
    std::vector<RECT> out;
    for (const Band& b : bands_)
        for (auto [l, r] : b.spans)
            out.push_back(RECT{l, b.top, r, b.bottom});
    return out;
}

// A uniform shift keeps order and gaps, so the bands stay canonical without going through
// append().
Region Region::offset(int dx, int dy) const {
    Region out = *this;
    for (Band& b : out.bands_) {
        b.top += dy;
        b.bottom += dy;
        for (auto& s : b.spans) {
            s.first += dx;
            s.second += dx;
        }
    }
    return out;
}

Region Region::combine(const Region& a, const Region& b, int mode) {
    if (mode == RGN_COPY) return a;
    std::vector<int> ys;
    for (const Region* r : {&a, &b})
        for (const Band& band : r->bands_) {
            ys.push_back(band.top);
            ys.push_back(band.bottom);
        }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    static const Spans none;
    Region out;
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        int y = ys[i];
        while (ia < a.bands_.size() && a.bands_[ia].bottom <= y)
            ++ia;
        while (ib < b.bands_.size() && b.bands_[ib].bottom <= y)
            ++ib;
        // A strip in a gap, or past an operand's last band, counts as an empty row of that
        // operand.
        const Spans& sa = ia < a.bands_.size() && a.bands_[ia].top <= y ? a.bands_[ia].spans : none;
        const Spans& sb = ib < b.bands_.size() && b.bands_[ib].top <= y ? b.bands_[ib].spans : none;
        out.append(Band{y, ys[i + 1], combine_spans(sa, sb, mode)});
    }
    return out;
}

// Counting is reliable because bands are coalesced: two stacked rectangles of equal width form one
// band and answer SIMPLEREGION.
int Region::complexity() const {
    if (bands_.empty()) return NULLREGION;
    return bands_.size() == 1 && bands_[0].spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace layer::gdi
