// DrawTextA: text laid out in a rectangle, in the DC's font, colours and
// background mode. Lines break at line feeds (not with DT_SINGLELINE) and,
// with DT_WORDBREAK, between words; "&x" underlines x unless DT_NOPREFIX;
// ellipses shorten a line that does not fit. The text is clipped to the
// rectangle unless DT_NOCLIP; DT_CALCRECT only measures. Breaking, cutting
// and underlining go by character, never inside one's bytes.
#include "kernel/code_page.h"
#include "win32.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Line {
    std::string text;
    int underline = -1; // index of the prefixed character, or -1
    int width = 0;
};

int extent(HDC dc, std::string_view s) {
    SIZE size{};
    if (!s.empty()) GetTextExtentPoint32A(dc, s.data(), static_cast<int>(s.size()), &size);
    return size.cx;
}

// Takes the '&' prefixes out of one line.
Line strip_prefixes(std::string_view raw, bool prefix) {
    Line line;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (prefix && raw[i] == '&') {
            if (i + 1 < raw.size() && raw[i + 1] == '&') {
                line.text += '&';
                ++i;
                continue;
            }
            if (i + 1 < raw.size()) line.underline = static_cast<int>(line.text.size());
            continue;
        }
        line.text += raw[i];
    }
    return line;
}

std::string expand_tabs(std::string_view s) {
    namespace cp = layer::code_page;
    std::string out;
    size_t column = 0;
    for (size_t i = 0; i < s.size(); i = cp::next(s, i)) {
        if (s[i] != '\t') {
            out.append(s.substr(i, cp::char_length(s, i)));
            ++column;
            continue;
        }
        do {
            out += ' ';
            ++column;
        } while (column % 8 != 0);
    }
    return out;
}

void drop_last_char(std::string& t) {
    t.resize(layer::code_page::previous(t, t.size()));
}

// Splits a line that is too wide between words; a word wider than the
// rectangle is broken where it reaches the edge, as the platform breaks it.
void break_words(HDC dc, Line line, int width, std::vector<Line>& out) {
    const std::string& t = line.text;
    size_t start = 0;
    while (start < t.size()) {
        size_t end = start;
        size_t fit = std::string::npos;
        while (end <= t.size()) {
            size_t next = t.find(' ', end);
            if (next == std::string::npos) next = t.size();
            if (extent(dc, std::string_view(t).substr(start, next - start)) > width &&
                fit != std::string::npos)
                break;
            fit = next;
            end = next + 1;
        }
        if (fit == std::string::npos || fit > t.size()) fit = t.size();
        if (extent(dc, std::string_view(t).substr(start, fit - start)) > width) {
            size_t fits = layer::code_page::next(t, start);
            while (fits < fit &&
                   extent(dc, std::string_view(t).substr(start, layer::code_page::next(t, fits) -
                                                                    start)) <= width)
                fits = layer::code_page::next(t, fits);
            fit = fits;
        }
        Line piece;
        piece.text = t.substr(start, fit - start);
        if (line.underline >= static_cast<int>(start) && line.underline < static_cast<int>(fit))
            piece.underline = line.underline - static_cast<int>(start);
        out.push_back(std::move(piece));
        start = fit;
        while (start < t.size() && t[start] == ' ') ++start;
    }
    if (t.empty()) out.push_back(std::move(line));
}

// Shortens a line to fit `width` with "...": at its end, or for a path in
// the middle, so that the last part of the path stays.
void add_ellipsis(HDC dc, Line& line, int width, bool path) {
    if (extent(dc, line.text) <= width) return;
    std::string t = line.text;
    if (path) {
        size_t slash = t.find_last_of("\\/");
        if (slash != std::string::npos && slash > 0) {
            std::string tail = t.substr(slash);
            std::string head = t.substr(0, slash);
            while (!head.empty() && extent(dc, head + "..." + tail) > width)
                drop_last_char(head);
            if (!head.empty() || extent(dc, "..." + tail) <= width) {
                line.text = head + "..." + tail;
                line.underline = -1;
                return;
            }
            t = tail;
        }
    }
    while (!t.empty() && extent(dc, t + "...") > width)
        drop_last_char(t);
    if (line.underline >= static_cast<int>(t.size())) line.underline = -1;
    line.text = t + "...";
}

void underline(HDC dc, int x, int y, const Line& line, const TEXTMETRICA& tm) {
    std::string_view t(line.text);
    int left = x + extent(dc, t.substr(0, static_cast<size_t>(line.underline)));
    auto at = static_cast<size_t>(line.underline);
    int width = extent(dc, t.substr(at, layer::code_page::char_length(t, at)));
    RECT bar{left, y + tm.tmAscent + 1, left + width, y + tm.tmAscent + 2};
    HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
    FillRect(dc, &bar, brush);
    DeleteObject(brush);
}

} // namespace

int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    if (hdc == nullptr || lprc == nullptr || (lpchText == nullptr && cchText != 0)) return 0;
    size_t n = cchText < 0 ? std::strlen(lpchText) : static_cast<size_t>(cchText);
    std::string_view text(lpchText != nullptr ? lpchText : "", n);
    TEXTMETRICA tm{};
    if (!GetTextMetricsA(hdc, &tm)) return 0;
    const bool single = (format & DT_SINGLELINE) != 0;
    const bool prefix = (format & DT_NOPREFIX) == 0;
    const int width = lprc->right - lprc->left;
    const int line_height = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);

    std::vector<Line> lines;
    size_t start = 0;
    while (true) {
        size_t end = single ? text.size() : text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        if (!single && !raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        std::string expanded = (format & DT_EXPANDTABS) ? expand_tabs(raw) : std::string(raw);
        Line line = strip_prefixes(expanded, prefix);
        if ((format & DT_WORDBREAK) && !single && !(format & DT_CALCRECT && width <= 0))
            break_words(hdc, std::move(line), width, lines);
        else
            lines.push_back(std::move(line));
        if (end >= text.size()) break;
        start = end + 1;
    }
    const bool ellipsis = (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0;
    int widest = 0;
    for (Line& line : lines) {
        if (ellipsis && !(format & DT_CALCRECT))
            add_ellipsis(hdc, line, width, (format & DT_PATH_ELLIPSIS) != 0);
        line.width = extent(hdc, line.text);
        if (line.width > widest) widest = line.width;
    }
    if ((format & DT_MODIFYSTRING) && ellipsis && single && cchText < 0 && !lines.empty() &&
        lines[0].text.size() <= n)
        std::memcpy(const_cast<char*>(lpchText), lines[0].text.c_str(), lines[0].text.size() + 1);

    const int height = line_height * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        lprc->right = lprc->left + widest;
        lprc->bottom = lprc->top + height;
        return height;
    }

    int y = lprc->top;
    if (single && (format & DT_VCENTER))
        y = lprc->top + (lprc->bottom - lprc->top - line_height) / 2;
    else if (single && (format & DT_BOTTOM))
        y = lprc->bottom - line_height;

    int saved = SaveDC(hdc);
    if (!(format & DT_NOCLIP)) IntersectClipRect(hdc, lprc->left, lprc->top, lprc->right, lprc->bottom);
    SetTextAlign(hdc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    int line_y = y;
    for (const Line& line : lines) {
        int x = lprc->left;
        if (format & DT_CENTER)
            x = lprc->left + (width - line.width) / 2;
        else if (format & DT_RIGHT)
            x = lprc->right - line.width;
        if (!(format & DT_PREFIXONLY))
            TextOutA(hdc, x, line_y, line.text.c_str(), static_cast<int>(line.text.size()));
        if (line.underline >= 0 && !(format & DT_HIDEPREFIX)) underline(hdc, x, line_y, line, tm);
        line_y += line_height;
    }
    RestoreDC(hdc, saved);
    if (single && (format & (DT_VCENTER | DT_BOTTOM))) return y - lprc->top + line_height;
    return height;
}

// The dotted rectangle of the keyboard focus, one pixel on, one off. It
// inverts what it crosses, so drawing it twice takes it away again, as
// owners that remove the focus with a second call expect.
BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc) {
    if (hDC == nullptr || lprc == nullptr) return FALSE;
    const RECT& r = *lprc;
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    auto invert = [hDC](int x, int y) {
        COLORREF c = GetPixel(hDC, x, y);
        if (c != CLR_INVALID) SetPixel(hDC, x, y, c ^ 0x00FFFFFF);
    };
    for (int x = r.left; x < r.right; x += 2) {
        invert(x, r.top);
        if (r.bottom - 1 > r.top) invert(x, r.bottom - 1);
    }
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        invert(r.left, y);
        if (r.right - 1 > r.left) invert(r.right - 1, y);
    }
    return TRUE;
}
