// Draws Dawnrig's artwork and writes it as the files the resource script
// names: the watch icon (103, at 32 and 16 pixels), the settings pages' tab icons (104 alarm,
// 105 chime, 106 scheduler, each at 16 and 32 pixels), the flag picture
// of the chime page (117), the scheduler page's button glyphs (125 to
// 129), the button bar at rest and pressed (123, 124)
// and the pointing-hand cursor (245). Run it after changing a
// picture: `cmake --build build --target regenerate_artwork`.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The 16 colours of the standard palette, as 0xRRGGBB.
const uint32_t Palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                              0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
// The order has to match Palette, since each enumerator is used as an index into it: Navy is 4 and
// Palette[4] is 0x000080. Being unscoped, the values convert to the uint8_t that the drawing
// methods take.
enum Colour : uint8_t {
    Black = 0, Maroon, Green, Olive, Navy, Purple, Teal, Silver, Grey, Red, Lime, Yellow, Blue, Fuchsia, Aqua, White
};

// A canvas that the drawing functions paint and dib4 turns into bytes. The two vectors run in
// parallel: pixel (x, y) sits at y * width + x in both, so an entry in one describes the same spot
// in the other.
struct Image {
    int width, height;
    std::vector<uint8_t> pixels; // palette indices, top row first
    // Read by dib4 for both pictures and icons. A pixel marked here is written as index 0,
    // whatever colour pixels holds for it.
    std::vector<bool> transparent;
    // A new image is fully opaque. Code that wants a see-through background has to mark it itself,
    // as WatchIcon and IconFromRows do.
    Image(int w, int h, uint8_t fill) : width(w), height(h), pixels(w * h, fill), transparent(w * h, false) {}
    // Points outside the image are dropped without a word, so shapes may run over an edge; the
    // shadows in DrawClock depend on this. The transparency flag is left alone, so colouring a
    // transparent pixel does not make it show.
    void set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[y * width + x] = c;
    }
    // Both corners belong to the rectangle, so (0, 0, 0, 25) is one column of 26 pixels. If x1 <
    // x0 or y1 < y0 nothing is drawn.
    void fill(int x0, int y0, int x1, int y1, uint8_t c) { // inclusive
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) set(x, y, c);
    }
};

// Appends the low 16 bits, least significant byte first, as the bitmap and icon formats need
// whatever the byte order of the machine that runs this. Higher bits are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
// The low half goes first, which keeps the whole value little-endian: 2835 is 0x0B13 and becomes
// 13 0B 00 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// BITMAPINFOHEADER, palette and the 4-bit rows, bottom row first. For icons
// the height is doubled and the AND mask follows.
std::vector<uint8_t> dib4(const Image& img, bool with_mask) {
    std::vector<uint8_t> out;
    // Rows are padded to a multiple of 4 bytes, as the format requires. The 291-pixel bar needs
    // 1164 bits, and (1164 + 31) / 32 * 4 gives 148 bytes.
    int row_bytes = ((img.width * 4 + 31) / 32) * 4;
    // The same rounding at 1 bit per pixel: a 16-pixel icon needs only 2 bytes a row but gets 4.
    int mask_bytes = ((img.width + 31) / 32) * 4;
    put32(out, 40);
    put32(out, img.width);
    // An icon's header counts the colour rows and the mask rows together, so a 32-pixel icon says
    // 64 here, while write_ico puts the plain 32 in the directory entry.
    put32(out, with_mask ? img.height * 2 : img.height);
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    // The byte count of everything after the palette. It has to agree with the rows appended
    // below, mask included.
    put32(out, row_bytes * img.height + (with_mask ? mask_bytes * img.height : 0));
    // Horizontal, then vertical resolution in pixels per metre; 2835 is about 72 pixels per inch.
    put32(out, 2835);
    put32(out, 2835);
    // All 16 palette entries are used. The 0 after it means that every colour counts as important.
    put32(out, 16);
    put32(out, 0);
    for (uint32_t c : Palette) {
        // Palette entries are stored blue, green, red and a zero byte, the reverse of 0xRRGGBB:
        // Maroon, 0x800000, becomes 00 00 80 00.
        out.push_back(c & 0xFF);
        out.push_back((c >> 8) & 0xFF);
        out.push_back((c >> 16) & 0xFF);
        out.push_back(0);
    }
    for (int y = img.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(row_bytes, 0);
        for (int x = 0; x < img.width; ++x) {
            // Transparent pixels must be index 0, black, because the colour is XORed onto the
            // screen where the mask keeps it; any other value would tint the background.
            uint8_t c = img.transparent[y * img.width + x] ? 0 : img.pixels[y * img.width + x];
            // Two pixels share a byte, the left one in the high half: x = 4 goes to the top of
            // row[2] and x = 5 to the bottom. An index above 15 would spill into its neighbour or
            // be cut off.
            row[x / 2] |= x % 2 == 0 ? c << 4 : c;
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    if (with_mask) {
        for (int y = img.height - 1; y >= 0; --y) {
            // A set bit keeps the screen pixel. The leftmost pixel is the highest bit, so x = 10
            // is byte 1, bit 0x80 >> 2 = 0x20. The padding bytes stay zero.
            std::vector<uint8_t> row(mask_bytes, 0);
            for (int x = 0; x < img.width; ++x)
                if (img.transparent[y * img.width + x]) row[x / 8] |= 0x80 >> (x % 8);
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    return out;
}

// Every writer ends here. A failure ends the whole program with status 1, so the build target
// fails too; files written earlier in the run stay on disk.
void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Binary mode matters on Windows, where text mode would insert a carriage return before each
    // byte of value 10.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::fclose(f);
}

void write_bmp(const std::string& path, const Image& img) {
    std::vector<uint8_t> dib = dib4(img, false);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // The size of the whole file: the 14-byte file header plus the DIB. For the bar that is 14 +
    // 104 + 148 * 27 = 4114.
    put32(out, 14 + dib.size());
    put32(out, 0);
    // Where the pixel rows start: file header, 40-byte info header, then 16 palette entries of 4
    // bytes, 118 in all. It must change if dib4 writes a different palette.
    put32(out, 14 + 40 + 64);
    out.insert(out.end(), dib.begin(), dib.end());
    write_file(path, out);
}

// The DIBs are built before anything else because each directory entry needs the size and position
// of its image, and all entries come before the first image.
void write_ico(const std::string& path, const std::vector<Image>& images) {
    std::vector<std::vector<uint8_t>> dibs;
    for (const Image& img : images) dibs.push_back(dib4(img, true));
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, static_cast<uint32_t>(images.size()));
    // The first image follows the 6-byte header and one 16-byte entry per image. With two images
    // that is 38; a 32-pixel DIB takes 744 bytes, so the second starts at 782.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // Width and height are single bytes here, so sizes from 1 to 255 are stored as they are.
        out.push_back(images[i].width);
        out.push_back(images[i].height);
        out.push_back(16);
        out.push_back(0);
        put16(out, 1);
        put16(out, 4);
        put32(out, dibs[i].size());
        put32(out, offset);
        offset += static_cast<uint32_t>(dibs[i].size());
    }
    for (const auto& dib : dibs) out.insert(out.end(), dib.begin(), dib.end());
    write_file(path, out);
}

// A monochrome cursor: 1 bit per pixel, XOR image then AND mask.
void write_cur(const std::string& path, const std::vector<std::string>& rows, int hot_x, int hot_y) {
    // The size is fixed: rows must hold at least 32 strings of at least 32 characters, as they are
    // indexed without a check. A row of 32 one-bit pixels is exactly 4 bytes and needs no padding.
    const int w = 32, h = 32, row_bytes = 4;
    std::vector<uint8_t> dib;
    put32(dib, 40);
    put32(dib, w);
    put32(dib, h * 2);
    put16(dib, 1);
    put16(dib, 1);
    put32(dib, 0);
    put32(dib, row_bytes * h * 2);
    put32(dib, 0);
    put32(dib, 0);
    // Two palette entries follow, black as index 0 and white as index 1, so a set bit in the XOR
    // image means white.
    put32(dib, 2);
    put32(dib, 0);
    put32(dib, 0x00000000);
    put32(dib, 0x00FFFFFF);
    // '#' black, '.' white, anything else transparent.
    for (int y = h - 1; y >= 0; --y) {
        // Only white sets a bit in this first image. Black and transparent are both 0 here, and
        // the mask below tells them apart: black has mask 0, transparent has mask 1.
        uint8_t row[row_bytes] = {};
        for (int x = 0; x < w; ++x)
            if (rows[y][x] == '.') row[x / 8] |= 0x80 >> (x % 8);
        dib.insert(dib.end(), row, row + row_bytes);
    }
    for (int y = h - 1; y >= 0; --y) {
        uint8_t row[row_bytes] = {};
        for (int x = 0; x < w; ++x)
            if (rows[y][x] != '#' && rows[y][x] != '.') row[x / 8] |= 0x80 >> (x % 8);
        dib.insert(dib.end(), row, row + row_bytes);
    }
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 2); // cursor
    put16(out, 1);
    out.push_back(w);
    out.push_back(h);
    out.push_back(2);
    out.push_back(0);
    // In a cursor entry the hot spot takes the place of the planes and bit-count fields that
    // write_ico fills with 1 and 4.
    put16(out, hot_x);
    put16(out, hot_y);
    put32(out, dib.size());
    // The only image starts right after the 6-byte header and its single 16-byte entry.
    put32(out, 22);
    out.insert(out.end(), dib.begin(), dib.end());
    write_file(path, out);
}

// Bold capitals, 7 x 10, for the button labels.
struct Letter {
    char c;
    const char* rows[10];
};

// Holds just the letters that the labels and the flag use. Each row must be 7 characters and each
// letter 10 rows, because the drawing loops index them by LetterWidth and LetterHeight.
const Letter Letters[] = {
    {'S', {" ##### ", "##   ##", "##     ", "###    ", " ##### ", "    ###", "     ##", "##   ##", "##   ##", " ##### "}},
    {'E', {"#######", "##     ", "##     ", "##     ", "###### ", "##     ", "##     ", "##     ", "##     ", "#######"}},
    {'T', {"#######", "  ###  ", "  ###  ", "  ###  ", "  ###  ", "  ###  ", "  ###  ", "  ###  ", "  ###  ", "  ###  "}},
    {'D', {"###### ", "##   ##", "##   ##", "##   ##", "##   ##", "##   ##", "##   ##", "##   ##", "##   ##", "###### "}},
    {'A', {"  ###  ", " ## ## ", "##   ##", "##   ##", "##   ##", "#######", "##   ##", "##   ##", "##   ##", "##   ##"}},
    {'L', {"##     ", "##     ", "##     ", "##     ", "##     ", "##     ", "##     ", "##     ", "##     ", "#######"}},
    {'R', {"###### ", "##   ##", "##   ##", "##   ##", "###### ", "## ##  ", "##  ## ", "##  ## ", "##   ##", "##   ##"}},
    {'M', {"##   ##", "### ###", "#######", "## # ##", "## # ##", "##   ##", "##   ##", "##   ##", "##   ##", "##   ##"}},
    {'W', {"##   ##", "##   ##", "##   ##", "##   ##", "##   ##", "## # ##", "## # ##", "#######", "### ###", "##   ##"}},
    {'N', {"##   ##", "###  ##", "###  ##", "#### ##", "## ####", "##  ###", "##  ###", "##   ##", "##   ##", "##   ##"}},
    {'I', {" ##### ", "  ###  ", "  ###  ", "  ###  ", "  ###  ", "  ###  ", "  ###  ", "  ###  ", "  ###  ", " ##### "}},
    {'G', {" ##### ", "##   ##", "##     ", "##     ", "##     ", "##  ###", "##   ##", "##   ##", "##   ##", " ##### "}},
};

// Returns a reference into the static table, so it stays valid for the whole run. A letter without
// an entry stops the program instead of leaving a hole in the picture.
const Letter& LetterOf(char c) {
    for (const Letter& l : Letters)
        if (l.c == c) return l;
    std::fprintf(stderr, "no glyph for %c\n", c);
    std::exit(1);
}

// The first and last must match the shape of the Letters table. LetterGap is the normal spacing;
// DrawLabelAcross works out its own.
constexpr int LetterWidth = 7, LetterGap = 2, LetterHeight = 10;

// There is one gap fewer than there are letters: DAWNRIG gives 7 * 7 + 6 * 2 = 61. The text should
// not be empty, as that gives -2.
int LabelWidth(const char* text) {
    int n = static_cast<int>(std::strlen(text));
    return n * LetterWidth + (n - 1) * LetterGap;
}

// (x, y) is the top left corner of the first letter. Only '#' cells are painted, so what lies
// behind the letters shows through.
void DrawLabel(Image& img, int x, int y, const char* text, uint8_t colour) {
    for (const char* p = text; *p; ++p) {
        const Letter& l = LetterOf(*p);
        for (int r = 0; r < LetterHeight; ++r)
            for (int c = 0; c < LetterWidth; ++c)
                if (l.rows[r][c] == '#') img.set(x + c, y + r, colour);
        x += LetterWidth + LetterGap;
    }
}

// A label whose ink runs from column `left` to column `right`: the spare
// columns are shared out among the gaps between the letters.
void DrawLabelAcross(Image& img, int left, int right, int y, const char* text, uint8_t colour) {
    int n = static_cast<int>(std::strlen(text));
    // DATE from 93 to 125 has 33 columns, of which the letters take 28, so 5 are left for its
    // three gaps.
    int spare = right - left + 1 - n * LetterWidth;
    int x = left;
    for (int i = 0; i < n; ++i) {
        // DrawLabel takes a terminated string, so each letter is passed as a string of its own.
        char letter[2] = {text[i], 0};
        DrawLabel(img, x, y, letter, colour);
        // Taking the difference of two running totals spreads the rounding so that the gaps add up
        // to spare exactly. For DATE they are 1, 2 and 2, the letters start at 93, 101, 110 and
        // 119, and the last ends at 125. With one letter the division by n - 1 is avoided.
        x += LetterWidth + (n > 1 ? spare * (i + 1) / (n - 1) - spare * i / (n - 1) : 0);
    }
}

// The bar: four buttons of 72 pixels with a black line between them.
Image ButtonBar(bool pressed) {
    // The width is 4 * 72 + 3 dividing lines = 291. The buttons fill rows 0 to 25 and row 26 is
    // the black line beneath them.
    Image img(291, 27, Silver);
    const int left[4] = {0, 73, 146, 219};
    const char* labels[4] = {"SET", "DATE", "ALARM", "ALTM"};
    // The labels' columns, first to last inked, and their top row at rest.
    const int labelLeft[4] = {25, 93, 159, 236}, labelRight[4] = {49, 125, 203, 270};
    const int labelTop = 8;
    for (int i = 0; i < 4; ++i) {
        int x0 = left[i], x1 = left[i] + 71; // inclusive
        // Swapping the light and dark edges makes the button look sunken. The inner edge uses grey
        // and white, the outer one black and white.
        uint8_t light = pressed ? Grey : White, dark = pressed ? White : Grey;
        uint8_t outer_dark = pressed ? White : Black, outer_light = pressed ? Black : White;
        img.fill(x0, 0, x1, 0, outer_light);      // top edge
        img.fill(x0, 0, x0, 25, outer_light);     // left edge
        img.fill(x0 + 1, 1, x1 - 1, 1, light);
        img.fill(x0 + 1, 1, x0 + 1, 24, light);
        // Drawn after the top and left edges, so the bottom and right colours take the two corners
        // they share. The inner edge follows the same order.
        img.fill(x0, 25, x1, 25, outer_dark);     // bottom edge
        img.fill(x1, 0, x1, 25, outer_dark);      // right edge
        img.fill(x0 + 1, 24, x1 - 1, 24, dark);
        img.fill(x1 - 1, 1, x1 - 1, 24, dark);
        // The label moves one pixel right and down when pressed, in step with the swapped edges.
        int shift = pressed ? 1 : 0;
        DrawLabelAcross(img, labelLeft[i] + shift, labelRight[i] + shift, labelTop + shift, labels[i], Navy);
    }
    for (int x : {72, 145, 218}) img.fill(x, 0, x, 26, Black);
    img.fill(0, 26, 290, 26, Black);
    // Rounded outer ends.
    for (int d = 0; d < 2; ++d) {
        for (int y : {d, 26 - d}) {
            // Clears three pixels in each outer corner: two on the outermost row and one on the
            // next. This has to come after the black bottom line, which would otherwise fill the
            // lower corners again.
            for (int k = 0; k < 2 - d; ++k) {
                img.set(k, y, Silver);
                img.set(290 - k, y, Silver);
            }
        }
    }
    return img;
}

// The watch: a strap above and below a round case with a white face.
Image WatchIcon() {
    Image img(32, 32, Black);
    // Elements of vector<bool> come as temporary proxy objects, which a plain auto& cannot bind
    // to; auto&& can, and assigning through it changes the vector.
    for (auto&& t : img.transparent) t = true;
    auto paint = [&](int x, int y, uint8_t c) {
        // Image::set checks its own bounds, but the flag below is indexed directly and needs this
        // test.
        if (x < 0 || y < 0 || x >= 32 || y >= 32) return;
        img.set(x, y, c);
        img.transparent[y * 32 + x] = false;
    };
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            bool strap = x >= 10 && x <= 21 && (y <= 7 || y >= 24);
            // The case is painted after the strap at each pixel, so where the two overlap the
            // strap disappears behind it.
            if (strap) paint(x, y, (x == 10 || x == 21) ? Black : (y % 3 == 0 ? Grey : Maroon));
            int dx = x - 15, dy = y - 15;
            int r2 = dx * dx + dy * dy;
            // Squared distances avoid a square root. On the middle row, dx = 9 gives 81 and is
            // white, dx = 10 gives 100 and is black, and dx = 11 gives 121 and is grey.
            if (r2 <= 12 * 12) paint(x, y, r2 > 10 * 10 ? Grey : r2 > 9 * 9 ? Black : White);
        }
    }
    for (int y = 14; y <= 17; ++y) paint(28, y, Grey); // the crown
    // Hour marks at 12, 3, 6 and 9.
    paint(15, 7, Black), paint(15, 8, Black), paint(23, 15, Black), paint(22, 15, Black);
    paint(15, 23, Black), paint(15, 22, Black), paint(7, 15, Black), paint(8, 15, Black);
    // Hands at ten past ten.
    for (int i = 0; i <= 5; ++i) paint(15 - i, 15 - i / 2, Black);
    // Halving i moves the hand one column for every two rows, so it ends at (18, 8); the other
    // hand swaps the roles and ends at (10, 13).
    for (int i = 0; i <= 7; ++i) paint(15 + i / 2, 15 - i, Black);
    // Comes last because both hands start at this pixel and would turn it black.
    paint(15, 15, Red);
    return img;
}

// An icon drawn from rows of characters, one per pixel; ' ' is
// transparent. Scaled up by whole pixels for the larger sizes.
Image IconFromRows(const std::vector<std::string>& rows, int scale,
                   const std::vector<std::pair<char, uint8_t>>& key) {
    // The picture is taken to be square: the number of rows also sets the width, so each string
    // needs at least that many characters.
    int n = static_cast<int>(rows.size());
    Image img(n * scale, n * scale, Black);
    for (int y = 0; y < n * scale; ++y) {
        for (int x = 0; x < n * scale; ++x) {
            // Integer division repeats each character scale times both ways: at scale 2, pixels 6
            // and 7 both read column 3.
            char c = rows[y / scale][x / scale];
            bool found = false;
            for (auto [k, colour] : key)
                if (k == c) {
                    img.set(x, y, colour);
                    found = true;
                }
            // Any character missing from key becomes transparent, not only the space, so a
            // mistyped letter shows up as a hole.
            img.transparent[y * img.width + x] = !found;
        }
    }
    return img;
}

// The watch drawn for 16 pixels, where an average of the 32-pixel one
// loses its hands: the strap, a one-pixel case, the white face with the
// hands at ten past ten as on the large one, and the crown.
const std::vector<std::string> Watch16Rows = {
    "     kmmmmk     ",
    "     kggggk     ",
    "     kmmmmk     ",
    "   kkkkkkkkk    ",
    "  kwwwwwwkwwk   ",
    " kwwwwwwkwwwwk  ",
    " kwwwwwwkwwwwk  ",
    " kwwkkwkwwwwwkg ",
    " kwwwwkrwwwwwkg ",
    " kwwwwwwwwwwwkg ",
    " kwwwwwwwwwwwk  ",
    "  kwwwwwwwwwk   ",
    "   kkkkkkkkk    ",
    "     kmmmmk     ",
    "     kggggk     ",
    "     kmmmmk     ",
};

// 104: an alarm bell.
const std::vector<std::string> BellRows = {
    "       ##       ",
    "      #yy#      ",
    "     #yyyy#     ",
    "    #yWyyyy#    ",
    "    #yWyyyy#    ",
    "   #yWyyyyyo#   ",
    "   #yWyyyyyo#   ",
    "   #yWyyyyyo#   ",
    "  #yWyyyyyyyo#  ",
    "  #yyyyyyyyyo#  ",
    " #yyyyyyyyyyyo# ",
    "#yyyyyyyyyyyyoo#",
    "################",
    "      #gg#      ",
    "       ##       ",
    "                ",
};
// 105: a clock face with a note beside it.
const std::vector<std::string> ChimeRows = {
    "    #####       ",
    "  ##WWWWW##     ",
    " #WWWW#WWWW#    ",
    " #WWWW#WWWW#    ",
    "#WWWWW#WWWWW#   ",
    "#WWWWW#WWWWW#   ",
    "#WWWWW####WW#   ",
    "#WWWWWWWWWWW# ##",
    " #WWWWWWWWW#  #b",
    " #WWWWWWWWW#  # ",
    "  ##WWWWW##   # ",
    "    #####   ### ",
    "           #### ",
    "            ##  ",
    "                ",
    "                ",
};
// 106: a calendar sheet with a red band and a grid of days.
const std::vector<std::string> SchedulerRows = {
    "  #  #    #  #  ",
    "################",
    "#rrrrrrrrrrrrrr#",
    "#rrrrrrrrrrrrrr#",
    "################",
    "#WWWWWWWWWWWWWW#",
    "#W#W#W#W#W#W#WW#",
    "#WWWWWWWWWWWWWW#",
    "#W#W#W#W#W#W#WW#",
    "#WWWWWWWWWWWWWW#",
    "#W#W#W#bbW#W#WW#",
    "#WWWWWWbbWWWWWW#",
    "#W#W#W#W#W#W#WW#",
    "#WWWWWWWWWWWWWW#",
    "################",
    "                ",
};

// Makes both sizes from one drawing, 32 pixels first and then 16. The key is shared by all the tab
// icons, so a new letter in any of their rows has to be added here.
std::vector<Image> TabIcon(const std::vector<std::string>& rows) {
    const std::vector<std::pair<char, uint8_t>> key = {
        {'#', Black}, {'W', White}, {'y', Yellow}, {'o', Olive}, {'g', Grey},
        {'b', Navy},  {'r', Red},
    };
    return {IconFromRows(rows, 2, key), IconFromRows(rows, 1, key)};
}

// 117: a flag waving on a pole, with the name on its cloth, on the light
// grey that the chime page maps to the button face.
Image FlagPicture() {
    const int W = 205, H = 242;
    Image img(W, H, Silver);
    // The pole with its knob and its foot.
    img.fill(22, 14, 27, 232, Grey);
    img.fill(22, 14, 22, 232, White);
    img.fill(27, 14, 27, 232, Black);
    for (int y = 6; y <= 14; ++y)
        for (int x = 20; x <= 29; ++x) {
            int dx = x - 24, dy = y - 10;
            if (dx * dx + dy * dy <= 18) img.set(x, y, dx + dy < -2 ? White : Yellow);
        }
    img.fill(12, 230, 37, 236, Grey);
    img.fill(12, 237, 37, 238, Black);
    // The cloth: columns shifted by a wave that grows towards the free end.
    auto smooth = [](double x) {
        double t = (x - 28) / 170.0;
        return 10.0 * t * std::sin(t * 9.0);
    };
    auto wave = [&](int x) { return static_cast<int>(smooth(x)); };
    const int top = 22, height = 104;
    for (int x = 28; x < 198; ++x) {
        int shift = wave(x);
        // A fold turning away from the light is in shadow as a whole, by
        // the wave's own slope: the steps of the rounded wave make no seams.
        uint8_t cloth = smooth(x + 0.5) - smooth(x - 0.5) > 0.04 ? Maroon : Red;
        for (int y = 0; y < height; ++y) img.set(x, top + y + shift, y < 6 || y >= height - 6 ? uint8_t(Navy) : cloth);
        img.set(x, top + shift - 1, Black);
        img.set(x, top + height + shift, Black);
    }
    for (int y = top + wave(197); y <= top + height + wave(197); ++y) img.set(198, y, Black);
    // The name across the cloth, two pixels to a point, riding the wave.
    const char* name = "DAWNRIG";
    int text_w = 2 * LabelWidth(name);
    int left = 28 + (170 - text_w) / 2;
    int x = left;
    for (const char* p = name; *p; ++p) {
        const Letter& l = LetterOf(*p);
        for (int r = 0; r < LetterHeight; ++r)
            for (int c = 0; c < LetterWidth; ++c)
                if (l.rows[r][c] == '#')
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            int px = x + 2 * c + dx;
                            img.set(px, top + 42 + 2 * r + dy + wave(px), White);
                        }
        x += 2 * (LetterWidth + LetterGap);
    }
    return img;
}

// The scheduler page's button glyphs, 20 x 20 on black: black is only the
// background, because the page maps it to the button face.
void DrawClock(Image& img, int cx, int cy, int r) {
    for (int y = cy - r - 2; y <= cy + r + 2; ++y)
        for (int x = cx - r - 2; x <= cx + r + 2; ++x) {
            int dx = x - cx, dy = y - cy, d2 = dx * dx + dy * dy;
            // Aqua forms a ring about two pixels wide and white the face inside it. Pixels outside
            // the disc and its shadow are left as they were, so a clock can be drawn over another.
            if (d2 <= r * r) img.set(x, y, d2 > (r - 2) * (r - 2) ? Aqua : White);
            // A dithered shadow at the lower right.
            else if (d2 <= (r + 2) * (r + 2) && dx + dy > r / 2 && (x + y) % 2 == 0) img.set(x, y, Grey);
        }
    // Drawn after the face, which would cover them. The hands stop short of the ring: with r = 7
    // they reach 5 pixels up and 3 to the right.
    for (int i = 0; i <= r - 2; ++i) img.set(cx, cy - i, Red);         // minute hand, to 12
    for (int i = 0; i <= (r - 2) * 2 / 3; ++i) img.set(cx + i, cy, Red); // hour hand, to 3
}

Image AddGlyph() {
    Image img(20, 20, Black);
    // The small clock goes first so that the larger one covers part of it and appears in front.
    // CopyGlyph relies on the same order, with the small clock at the upper left.
    DrawClock(img, 13, 6, 5);
    DrawClock(img, 8, 12, 7);
    return img;
}

Image CopyGlyph() {
    Image img(20, 20, Black);
    DrawClock(img, 6, 6, 5);
    DrawClock(img, 12, 12, 7);
    return img;
}

Image EditGlyph() {
    Image img(20, 20, Black);
    DrawClock(img, 11, 9, 8);
    // A pencil across the lower left: yellow body, red end, grey point.
    for (int i = 0; i < 9; ++i) {
        // Steps up and to the right from (3, 17) to (11, 9), the centre of the clock. Each step
        // paints three touching pixels, which keeps the slanted body free of gaps.
        int x = 3 + i, y = 17 - i;
        img.set(x, y, i < 2 ? Silver : i > 6 ? Red : Yellow);
        img.set(x + 1, y, i > 6 ? Red : Olive);
        img.set(x, y - 1, i < 2 ? Silver : i > 6 ? Red : Yellow);
    }
    return img;
}

Image DeleteGlyph() {
    Image img(20, 20, Black);
    DrawClock(img, 10, 10, 8);
    for (int i = 2; i <= 17; ++i)
        for (int t = 0; t < 2; ++t) {
            // t makes each stroke two pixels wide. The first stroke widens to the right and the
            // second to the left: on row 2 they cover columns 2 and 3, and 17 and 16.
            img.set(i + t, i, Red);
            img.set(19 - i - t, i, Red);
        }
    return img;
}

Image LaunchGlyph() {
    Image img(20, 20, Black);
    // With the two fills below it this forms an exclamation mark; rows 13 and 14 stay empty
    // between the bar and its dot.
    img.fill(8, 2, 11, 3, Maroon);
    img.fill(9, 4, 11, 12, Maroon);
    img.fill(9, 15, 11, 17, Maroon);
    for (int y = 3; y <= 18; ++y)
        if (y % 2 == 0) img.set(12, y, Grey);
    for (int x = 10; x <= 12; ++x)
        if (x % 2 == 0) img.set(x, 18, Grey);
    return img;
}

const std::vector<std::string> HandCursor = {
    "     ##                         ",
    "    #..#                        ",
    "    #..#                        ",
    "    #..#                        ",
    "    #..#                        ",
    "    #..###                      ",
    "    #..#..###                   ",
    "    #..#..#..##                 ",
    "    #..#..#..#.#                ",
    " ## #..#..#..#..#               ",
    "#..##..........#                ",
    "#...#..........#                ",
    " #..#..........#                ",
    "  #............#                ",
    "  #............#                ",
    "   #...........#                ",
    "   #..........#                 ",
    "    #.........#                 ",
    "    #........#                  ",
    "     #.......#                  ",
    "     #.......#                  ",
    "     #########                  ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

} // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : ".";
    write_ico(dir + "/watch.ico",
              {WatchIcon(), IconFromRows(Watch16Rows, 1,
                                         {{'k', Black}, {'m', Maroon}, {'g', Grey}, {'w', White}, {'r', Red}})});
    write_ico(dir + "/alarm.ico", TabIcon(BellRows));
    write_ico(dir + "/chime.ico", TabIcon(ChimeRows));
    write_ico(dir + "/scheduler.ico", TabIcon(SchedulerRows));
    write_bmp(dir + "/flag.bmp", FlagPicture());
    write_bmp(dir + "/event_add.bmp", AddGlyph());
    write_bmp(dir + "/event_copy.bmp", CopyGlyph());
    write_bmp(dir + "/event_edit.bmp", EditGlyph());
    write_bmp(dir + "/event_delete.bmp", DeleteGlyph());
    write_bmp(dir + "/event_launch.bmp", LaunchGlyph());
    write_bmp(dir + "/bar.bmp", ButtonBar(false));
    write_bmp(dir + "/bar_pressed.bmp", ButtonBar(true));
    write_cur(dir + "/hand.cur", HandCursor, 6, 0);
    return 0;
}
