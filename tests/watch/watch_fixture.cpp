// Reading the face back: each segment is sampled at its centre.
#include "watch_fixture.h"

namespace watch_test {
namespace {

constexpr int DigitX[6] = {15, 56, 112, 153, 209, 250};
constexpr int FaceY = 28;

// Segment centres relative to a digit's origin, in the order top, upper
// left, upper right, middle, lower left, lower right, bottom.
constexpr POINT Centres[7] = {{16, 0}, {3, 12}, {29, 12}, {16, 26}, {3, 40}, {29, 40}, {16, 53}};

constexpr unsigned Patterns[10] = {0x77, 0x24, 0x5D, 0x6D, 0x2E, 0x6B, 0x7B, 0x25, 0x7F, 0x6F};

} // namespace

std::string FaceReading::text() const {
    std::string s;
    for (int d : digits) s += d >= 0 ? static_cast<char>('0' + d) : d == -1 ? '_' : '?';
    return s;
}

FaceReading WatchTest::ReadFace() const {
    FaceReading reading{};
    for (int i = 0; i < 6; ++i) {
        unsigned lit = 0;
        bool valid = true;
        for (int s = 0; s < 7; ++s) {
            COLORREF c = Pixel(DigitX[i] + Centres[s].x, FaceY + Centres[s].y);
            if (c == Lit()) lit |= 1u << s;
            else if (c != Unlit()) valid = false;
        }
        int value = -2;
        if (valid && lit == 0) value = -1;
        for (int v = 0; v < 10 && valid; ++v)
            if (Patterns[v] == lit) value = v;
        reading.digits[i] = value;
    }
    return reading;
}

bool WatchTest::LabelLit(int index) const {
    int x0 = 15 + 35 * index;
    for (int y = 4; y < 17; ++y)
        for (int x = x0; x < x0 + 20; ++x)
            if (Pixel(x, y) == Lit()) return true;
    return false;
}

} // namespace watch_test
