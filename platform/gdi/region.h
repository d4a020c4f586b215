// Regions: sets of whole pixels, kept as bands of equal rows, each band a
// sorted list of disjoint spans, as X11 and the platform keep them. Clips
// are regions, so whatever a clip came from (window rectangles, a clip
// path, IntersectClipRect) the painter still clips to a union of
// rectangles, and fills stay crisp.
#pragma once

#include "win32/types.h"

#include <span>
#include <utility>
#include <vector>

namespace layer::gdi {

class Region {
  public:
    struct Band {
        int top = 0, bottom = 0;
        std::vector<std::pair<int, int>> spans; // [left, right), sorted, disjoint
        bool operator==(const Band&) const = default;
    };

    Region() = default;
    explicit Region(const RECT& r);
    static Region from_rects(std::span<const RECT> rects); // their union
    // Rows of spans: each row's spans sorted and disjoint, rows in order.
    struct Row {
        int y;
        std::vector<std::pair<int, int>> spans;
    };
    static Region from_rows(const std::vector<Row>& rows);

    bool empty() const { return bands_.empty(); }
    RECT bounds() const; // empty rectangle when empty
    bool contains(int x, int y) const;
    // One rectangle per span and band: what the painter clips to.
    std::vector<RECT> rects() const;
    const std::vector<Band>& bands() const { return bands_; }
    Region offset(int dx, int dy) const;
    bool operator==(const Region&) const = default;

    // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF (a without b) or RGN_COPY (a).
    static Region combine(const Region& a, const Region& b, int mode);

    // NULLREGION, SIMPLEREGION or COMPLEXREGION, as GetClipBox answers.
    int complexity() const;

  private:
    void append(Band band); // joins it to the last band when they match
    std::vector<Band> bands_;
};

} // namespace layer::gdi
