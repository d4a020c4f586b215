// Icon and bitmap statics. A new image resizes the control to the image,
// as the platform does, unless SS_CENTERIMAGE (the image is centred in
// the control as it is), SS_REALSIZECONTROL (the image is stretched to the
// control) or SS_REALSIZEIMAGE (the image keeps its size, clipped).
// Icons are drawn with DrawIconEx over the parent's WM_CTLCOLORSTATIC
// brush; the control never destroys an image it was given.
#include "comctl/static_image.h"

#include "gdi/icons.h"

#include <string>

namespace layer::controls {
namespace {

// Keeps one image handle in the control's second extra slot. create_static_image loads it from the
// window text, static_image_message reads or swaps it, and paint_static_image draws it over the
// parent's brush. Loading and swapping both go through set_image, which stores the handle, fits
// the control to it and asks for a repaint. The type bits of the style decide whether the handle
// is treated as an icon or a bitmap.
constexpr int image_slot = sizeof(LONG_PTR);

DWORD type_of(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & SS_TYPEMASK;
}

// A cursor is accepted by an icon control because the two kinds of handle are interchangeable; a
// bitmap is not.
bool holds(DWORD type, WPARAM image_type) {
    return (type == SS_ICON && (image_type == IMAGE_ICON || image_type == IMAGE_CURSOR)) ||
           (type == SS_BITMAP && image_type == IMAGE_BITMAP);
}

SIZE image_size(DWORD type, HANDLE image) {
    if (type == SS_ICON) {
        std::optional<SIZE> s = gdi::icon_size(static_cast<HICON>(image));
        return s.value_or(SIZE{0, 0});
    }
    BITMAP bm{};
    if (image == nullptr || GetObjectA(image, sizeof bm, &bm) == 0) return SIZE{0, 0};
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// Returns the handle that was there before, which is the caller's to deal with. The slot is
// written before the resize, so a paint that the resize causes finds the new image. Null empties
// the control and leaves its size alone.
HANDLE set_image(HWND hwnd, HANDLE image) {
    auto previous = reinterpret_cast<HANDLE>(
        SetWindowLongPtrA(hwnd, image_slot, reinterpret_cast<LONG_PTR>(image)));
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    SIZE size = image_size(style & SS_TYPEMASK, image);
    if (image != nullptr && !(style & (SS_CENTERIMAGE | SS_REALSIZECONTROL | SS_REALSIZEIMAGE)))
        SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd, nullptr, TRUE);
    return previous;
}

} // namespace

void create_static_image(HWND hwnd, const CREATESTRUCTA& cs) {
    DWORD type = static_cast<DWORD>(cs.style) & SS_TYPEMASK;
    if ((type != SS_ICON && type != SS_BITMAP) || cs.lpszName == nullptr) return;
    LPCSTR name = cs.lpszName;
    if (!IS_INTRESOURCE(name)) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(name);
        if (bytes[0] == 0) return;
        // The bytes FF 67 00 give 0x67 | 0x00 << 8, which is resource 103. The pointer is to
        // unsigned char because a signed 0xFF would compare as -1.
        if (bytes[0] == 0xFF) name = MAKEINTRESOURCEA(bytes[1] | bytes[2] << 8);
    }
    HANDLE image;
    if (type == SS_ICON) {
        // LR_DEFAULTSIZE with a width and height of 0 asks for the system's icon size; without it
        // the resource keeps its own. A shared icon belongs to the system and must not be
        // destroyed.
        UINT flags = LR_SHARED | (cs.style & SS_REALSIZEIMAGE ? 0 : LR_DEFAULTSIZE);
        image = LoadImageA(cs.hInstance, name, IMAGE_ICON, 0, 0, flags);
        // A standard icon's id works as well.
        if (image == nullptr && IS_INTRESOURCE(name)) image = LoadIconA(nullptr, name);
    } else {
        image = LoadImageA(cs.hInstance, name, IMAGE_BITMAP, 0, 0, 0);
    }
    if (image != nullptr) set_image(hwnd, image);
}

LRESULT static_image_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD type = type_of(hwnd);
    auto stored = [&] { return GetWindowLongPtrA(hwnd, image_slot); };
    switch (msg) {
    case STM_SETICON:
        if (type != SS_ICON) return 0;
        return reinterpret_cast<LRESULT>(set_image(hwnd, reinterpret_cast<HANDLE>(wp)));
    case STM_GETICON: return type == SS_ICON ? stored() : 0;
    case STM_SETIMAGE:
        if (!holds(type, wp)) return 0;
        return reinterpret_cast<LRESULT>(set_image(hwnd, reinterpret_cast<HANDLE>(lp)));
    case STM_GETIMAGE: return holds(type, wp) ? stored() : 0;
    }
    return 0;
}

void paint_static_image(HWND hwnd, HDC dc, const RECT& client, DWORD style) {
    HWND parent = GetParent(hwnd);
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageA(parent != nullptr ? parent : hwnd, WM_CTLCOLORSTATIC,
                     reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    if (brush != nullptr) FillRect(dc, &client, brush);
    auto image = reinterpret_cast<HANDLE>(GetWindowLongPtrA(hwnd, image_slot));
    if (image == nullptr) return;
    DWORD type = style & SS_TYPEMASK;
    SIZE size = image_size(type, image);
    POINT at{0, 0};
    // Tested first, so stretching wins when SS_CENTERIMAGE is set as well.
    if (style & SS_REALSIZECONTROL) {
        size = SIZE{client.right - client.left, client.bottom - client.top};
    } else if (style & SS_CENTERIMAGE) {
        // A 32 pixel image starts at 34 in a width of 100, and at -6 in a width of 20, which crops
        // both sides alike.
        at = POINT{(client.right - client.left - size.cx) / 2,
                   (client.bottom - client.top - size.cy) / 2};
    }
    if (type == SS_ICON) {
        DrawIconEx(dc, at.x, at.y, static_cast<HICON>(image), size.cx, size.cy, 0, nullptr,
                   DI_NORMAL);
        return;
    }
    BITMAP bm{};
    GetObjectA(image, sizeof bm, &bm);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, image);
    StretchBlt(dc, at.x, at.y, size.cx, size.cy, memory, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    // The image has to leave the memory DC before that goes, as a bitmap can be selected into one
    // DC at a time.
    SelectObject(memory, old);
    DeleteDC(memory);
}

} // namespace layer::controls
