// A white surface and a window DC over all of it, made directly, for the
// GDI tests that read back what was drawn; and the pixels of a bitmap.
#pragma once

#include "dawnrig_test.h"
#include "gdi/dc.h"
#include "gdi/surface.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace dawnrig::test {

constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF black = RGB(0, 0, 0);

class SurfaceTest : public ::testing::Test {
  protected:
    static constexpr int width = 160;
    static constexpr int height = 120;

    void SetUp() override {
        reset();
        Reset();
    }
    void TearDown() override {
        layer::gdi::release_window_dc(dc);
        for (HDC memory : memory_dcs)
            DeleteDC(memory);
        for (HGDIOBJ o : objects)
            DeleteObject(o);
        reset();
    }

    // A fresh surface filled with `fill` and a DC on all of it.
    void Reset(COLORREF fill = white, int w = width, int h = height) {
        if (dc != nullptr) layer::gdi::release_window_dc(dc);
        surface = std::make_shared<layer::Surface>(w, h, fill);
        dc = layer::gdi::create_window_dc(surface, POINT{0, 0}, {RECT{0, 0, w, h}}, nullptr);
        ASSERT_NE(dc, nullptr);
    }

    template <class H> H Keep(H h) {
        objects.push_back(h);
        return h;
    }
    HDC KeepDc(HDC h) {
        memory_dcs.push_back(h);
        return h;
    }

    COLORREF At(int x, int y) const { return surface->pixel(x, y); }

    std::set<COLORREF> Colours(const RECT& area) const {
        std::set<COLORREF> seen;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                seen.insert(At(x, y));
        return seen;
    }

    // Rows of `area`, one character per pixel as `key` names the colours.
    std::vector<std::string> Picture(const RECT& area, const std::map<COLORREF, char>& key) const {
        std::vector<std::string> rows;
        for (int y = area.top; y < area.bottom; ++y) {
            std::string row;
            for (int x = area.left; x < area.right; ++x) {
                auto it = key.find(At(x, y));
                row += it != key.end() ? it->second : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    layer::SurfacePtr surface;
    HDC dc = nullptr;
    std::vector<HGDIOBJ> objects;
    std::vector<HDC> memory_dcs;
};

// Every pixel of a bitmap, top row first, read through a memory DC.
inline std::vector<std::vector<COLORREF>> BitmapPixels(HBITMAP bitmap) {
    BITMAP bm{};
    if (GetObjectA(bitmap, sizeof bm, &bm) == 0) return {};
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    std::vector<std::vector<COLORREF>> rows(bm.bmHeight);
    for (int y = 0; y < bm.bmHeight; ++y)
        for (int x = 0; x < bm.bmWidth; ++x)
            rows[y].push_back(GetPixel(memory, x, y));
    SelectObject(memory, old);
    DeleteDC(memory);
    return rows;
}

} // namespace dawnrig::test
