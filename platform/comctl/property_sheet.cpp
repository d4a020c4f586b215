// Property sheets: CreatePropertySheetPageA, DestroyPropertySheetPage and
// PropertySheetA. A sheet is a "#32770" dialog made by the dialog manager
// from a template of our own (OK, Cancel, Apply unless PSH_NOAPPLYNOW,
// Help with PSH_HASHELP or a page's PSP_HASHELP, and the tab control), laid
// out in pixels at WM_INITDIALOG around the largest page. A modal sheet
// runs in the dialog manager's modal loop, so the owner is disabled, its
// timers keep running and test steps reach the sheet.
//
// Pages are child dialogs of the sheet, made from their templates the
// first time they are shown (PSP_PREMATURE: at once) and kept until the
// sheet goes, turned into WS_CHILD | DS_CONTROL, enabled, without a
// caption: the caption is the tab's label. A page goes on top of the
// sheet's children, so the tab order runs through its controls, then the
// buttons, then the tab control; a hidden page is left out of it.
//
// Wizards (PSH_WIZARD, PSH_WIZARD97, PSH_WIZARD_LITE) are not made: the
// call fails with ERROR_NOT_SUPPORTED. PSH_USECALLBACK hears
// PSCB_INITIALIZED but not PSCB_PRECREATE, since the sheet's template is
// not kept as bytes.
#include "gdi/fonts.h"
#include "kernel/resources.h"
#include "user/dialogs.h"
#include "user/monitors.h"
#include "user/window.h"

#include <algorithm>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Builds, runs and tears down a property sheet. PropertySheetA collects page handles into a Sheet
// record and creates the dialog, whose WM_INITDIALOG runs initialise: it registers the record by
// window, adds the tabs, lays everything out and activates a starting page. After that sheet_proc
// finds the record again through the window and passes button clicks, tab notifications and PSM_*
// messages to helpers, which ask the pages for consent through notify. Page handles live in one
// mutex-guarded table and open sheets in another. At WM_NCDESTROY finish unregisters the sheet and
// releases its pages and images.
static_assert(PROPSHEETPAGEA_V1_SIZE == 72 && PROPSHEETPAGEA_V2_SIZE == 88 &&
                  PROPSHEETPAGEA_V3_SIZE == 96 && PROPSHEETPAGEA_V4_SIZE == 104,
              "the page record's versions");
// PropertySheetA copies dwSize bytes straight from the program's record into its own, so these
// sizes have to match the layout that programs were built against.
static_assert(PROPSHEETHEADERA_V1_SIZE == 72 && PROPSHEETHEADERA_V2_SIZE == 96,
              "the header record's versions");

// A page handle: the copy of the program's record, and the bytes the
// program keeps after it.
struct _PSP {
    std::unique_ptr<unsigned char[]> bytes;
    // The block is not reallocated while the handle lives, so this pointer can be handed to page
    // callbacks and to the page's WM_INITDIALOG and stay good until release_page deletes the
    // handle.
    PROPSHEETPAGEA* record() { return reinterpret_cast<PROPSHEETPAGEA*>(bytes.get()); }
};

namespace layer::property_sheets {
namespace {

using dialogs::DialogTemplate;
using dialogs::TemplateItem;
using dialogs::TemplateName;

constexpr int tab_control_id = 0x3020;
// MAXPROPPAGES is 100, so a sheet holds at most 99 pages, both at creation and through
// insert_page.
constexpr int max_pages = MAXPROPPAGES - 1;

// The set of handles created and not yet released. Membership is tested by pointer value, so a
// stale or foreign handle can be refused without reading through it.
struct Pages {
    std::mutex mutex;
    std::unordered_set<HPROPSHEETPAGE> live;
};

Pages& pages_table() {
    static Pages p;
    return p;
}

// The answer holds only for the moment of the call, since the lock is gone on return. release_page
// does its own test and removal under one lock.
bool is_live(HPROPSHEETPAGE page) {
    Pages& p = pages_table();
    std::lock_guard lock(p.mutex);
    return page != nullptr && p.live.count(page) != 0;
}

// Turns a text field that may be a string pointer or a string resource id into a string. Null
// gives an empty string.
std::string resource_string(HINSTANCE instance, LPCSTR text) {
    if (text == nullptr) return {};
    if (!IS_INTRESOURCE(text)) return text;
    // The buffer starts empty, so an id that cannot be loaded yields an empty string. A resource
    // text longer than 255 characters is cut there.
    char buffer[256] = "";
    LoadStringA(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)), buffer,
                sizeof buffer);
    return buffer;
}

// With PSP_DLGINDIRECT the template is read from memory, otherwise from the module's resources. An
// empty result means there is no usable template; describe then rejects the page and create_page
// fails.
std::optional<DialogTemplate> page_template(const PROPSHEETPAGEA& p) {
    if (p.dwFlags & PSP_DLGINDIRECT) {
        if (p.pResource == nullptr) return std::nullopt;
        return dialogs::parse_template(reinterpret_cast<const BYTE*>(p.pResource), 0);
    }
    return dialogs::load_template(p.hInstance, p.pszTemplate);
}

// A template's size in pixels, in its own font's dialog units.
SIZE pixel_size(const DialogTemplate& t) {
    HFONT font = nullptr;
    if (t.style & DS_SETFONT) {
        LOGFONTA lf{};
        // Points become pixels at 96 dots per inch, negative to ask for character height: 8 points
        // give MulDiv(8, 96, 72) = 11, so lfHeight is -11.
        lf.lfHeight = -MulDiv(t.point_size, 96, 72);
        lf.lfWeight = t.weight != 0 ? t.weight : FW_NORMAL;
        lf.lfItalic = t.italic;
        lf.lfCharSet = t.charset;
        std::string face = resources::to_ansi(t.face);
        // At most LF_FACESIZE - 1 characters are copied into a zeroed structure, so the face name
        // stays terminated even when it is cut.
        std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
        font = CreateFontIndirectA(&lf);
    }
    SIZE units = gdi::dialog_base_units(
        font != nullptr ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    if (font != nullptr) DeleteObject(font);
    // Horizontal units are quarters of the base width and vertical ones eighths of the base
    // height. With base units of 6 by 13, a page of 212 by 188 units becomes 318 by 306 pixels,
    // MulDiv rounding 305.5 up.
    return SIZE{MulDiv(t.rect.right - t.rect.left, units.cx, 4),
                MulDiv(t.rect.bottom - t.rect.top, units.cy, 8)};
}

// One page as the sheet sees it. Its index in Sheet::pages is also its tab's index, so insert_page
// and remove_page have to change both lists together.
struct SheetPage {
    HPROPSHEETPAGE handle = nullptr;
    HWND hwnd = nullptr; // made when first shown
    std::string title;
    SIZE size{};
    bool changed = false; // PSM_CHANGED without an Apply since
};

// The state of one sheet. It is owned by PropertySheetA while a modal sheet runs, and by the
// window itself once a modeless sheet has been created.
struct Sheet {
    PROPSHEETHEADERA header{};
    HWND hwnd = nullptr;
    HWND tab = nullptr;
    HWND owner = nullptr;
    std::vector<SheetPage> pages;
    // Index of the page being shown, or -1 when there is none. Adding or removing a page before it
    // must shift it.
    int current = -1;
    HIMAGELIST images = nullptr;
    HICON icon = nullptr; // loaded here, destroyed with the sheet
    RECT display{};       // where pages go, in the sheet's client area
    bool modeless = false;
    bool window_owns = false; // a modeless sheet's record goes with its window
    bool ended = false;
    bool applied = false;  // an Apply took effect
    // Makes finish harmless to call twice: the window's WM_NCDESTROY and a failed creation in
    // PropertySheetA can both lead there.
    bool finished = false; // its pages and images are released
    int restart = 0;       // ID_PSRESTARTWINDOWS or ID_PSREBOOTSYSTEM
    INT_PTR result = 0;

    int count() const { return static_cast<int>(pages.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }
    // Does no range check, so callers test valid(i) first or take i from a loop over count().
    PROPSHEETPAGEA& record(int i) { return *pages[size_t(i)].handle->record(); }
};

// Maps a sheet's window to its record. The map does not own the records; an entry lasts from
// initialise to finish.
struct Sheets {
    std::mutex mutex;
    std::unordered_map<HWND, Sheet*> open;
};

Sheets& sheets() {
    static Sheets s;
    return s;
}

// Returns null for a window that is not registered, which covers messages arriving before
// WM_INITDIALOG and after finish.
Sheet* sheet_of(HWND hwnd) {
    Sheets& s = sheets();
    std::lock_guard lock(s.mutex);
    auto it = s.open.find(hwnd);
    return it == s.open.end() ? nullptr : it->second;
}

// The page's callback and reference count hear of a handle's end.
void release_page(HPROPSHEETPAGE page) {
    {
        Pages& p = pages_table();
        std::lock_guard lock(p.mutex);
        // Erasing under the lock decides who releases the handle: a second call finds nothing to
        // erase and returns before touching the memory.
        if (!p.live.erase(page)) return;
    }
    PROPSHEETPAGEA* r = page->record();
    // The callback runs after the lock is dropped. It may create or destroy other pages, which
    // takes the same non-recursive mutex and would otherwise deadlock. The record is still whole
    // here, as the delete comes last.
    if ((r->dwFlags & PSP_USECALLBACK) && r->pfnCallback != nullptr)
        r->pfnCallback(nullptr, PSPCB_RELEASE, r);
    if ((r->dwFlags & PSP_USEREFPARENT) && r->pcRefParent != nullptr) --*r->pcRefParent;
    delete page;
}

// ---- Talking to the pages -------------------------------------------------

LRESULT notify(Sheet& s, int i, UINT code, LPARAM param = 0) {
    // A page whose window was not made yet answers 0, which callers read as no objection. That
    // lets loops notify each page without checking for a window themselves.
    if (!s.valid(i) || s.pages[size_t(i)].hwnd == nullptr) return 0;
    PSHNOTIFY n{};
    n.hdr.hwndFrom = s.hwnd;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lParam = param;
    // The message goes to the page's dialog, so the value returned is what its procedure left in
    // DWLP_MSGRESULT, or 0 if it did not handle the notification.
    return SendMessageA(s.pages[size_t(i)].hwnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

int index_of_hwnd(const Sheet& s, HWND page) {
    // The null test matters because pages not yet shown have a null window; without it a null
    // argument would match the first of them.
    for (int i = 0; i < s.count(); ++i)
        if (page != nullptr && s.pages[size_t(i)].hwnd == page) return i;
    return -1;
}

int index_of_handle(const Sheet& s, HPROPSHEETPAGE page) {
    for (int i = 0; i < s.count(); ++i)
        if (s.pages[size_t(i)].handle == page) return i;
    return -1;
}

// A page's id is its template's name: the resource id, or the in-memory
// template's address.
LPARAM page_id(Sheet& s, int i) {
    const PROPSHEETPAGEA& r = s.record(i);
    return (r.dwFlags & PSP_DLGINDIRECT) ? reinterpret_cast<LPARAM>(r.pResource)
                                         : reinterpret_cast<LPARAM>(r.pszTemplate);
}

// If two pages use the same template the first one wins, since their ids are equal.
int index_of_id(Sheet& s, LPARAM id) {
    for (int i = 0; i < s.count(); ++i)
        if (page_id(s, i) == id) return i;
    return -1;
}

HWND button(const Sheet& s, int id) {
    return GetDlgItem(s.hwnd, id);
}

void enable_apply(Sheet& s) {
    // Apply is enabled as long as at least one page is marked changed, so one page taking back its
    // change leaves the button on while another still has one.
    bool any =
        std::any_of(s.pages.begin(), s.pages.end(), [](const SheetPage& p) { return p.changed; });
    // The button does not exist when the sheet was made with PSH_NOAPPLYNOW.
    if (HWND apply = button(s, ID_APPLY_NOW)) EnableWindow(apply, any ? TRUE : FALSE);
}

// ---- Pages ------------------------------------------------------------------

bool create_page(Sheet& s, int i) {
    // Makes the page's window if it has none. A failure leaves hwnd null, so the next attempt to
    // show the page tries again. It needs s.display, so lay_out must have run.
    SheetPage& page = s.pages[size_t(i)];
    if (page.hwnd != nullptr) return true;
    PROPSHEETPAGEA* r = page.handle->record();
    // A page callback that returns 0 for PSPCB_CREATE vetoes the page. activate treats that like a
    // refusal and moves on to the next one.
    if ((r->dwFlags & PSP_USECALLBACK) && r->pfnCallback != nullptr &&
        r->pfnCallback(nullptr, PSPCB_CREATE, r) == 0)
        return false;
    std::optional<DialogTemplate> t = page_template(*r);
    if (!t) return false;
    // Strips what only suits a free-standing dialog. Removing WS_VISIBLE keeps the new page
    // hidden, so one made early for PSP_PREMATURE does not cover the active page; activate shows
    // it when its turn comes.
    t->style = (t->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                             WS_MAXIMIZEBOX | WS_DISABLED | WS_VISIBLE | DS_MODALFRAME | DS_CENTER |
                             DS_CENTERMOUSE | DS_ABSALIGN | DS_SYSMODAL | DS_SETFOREGROUND)) |
               WS_CHILD | DS_CONTROL;
    t->ex_style = (t->ex_style & ~(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST)) | WS_EX_CONTROLPARENT;
    // Only the size of the template's rectangle is kept; the position comes from s.display below.
    OffsetRect(&t->rect, -t->rect.left, -t->rect.top);
    // The page's WM_INITDIALOG receives the address of the sheet's own copy of the page record,
    // including any extra bytes the program put after it.
    HWND hwnd = dialogs::create_dialog(r->hInstance, *t, s.hwnd, r->pfnDlgProc,
                                       reinterpret_cast<LPARAM>(r), false);
    if (hwnd == nullptr) return false;
    // The list may have moved while the page's procedure ran.
    SheetPage& made = s.pages[size_t(i)];
    made.hwnd = hwnd;
    // HWND_TOP puts the page above the tab control, which covers the same area and would otherwise
    // hide it. Each page gets the full display area, whatever its own template's size.
    SetWindowPos(hwnd, HWND_TOP, s.display.left, s.display.top, s.display.right - s.display.left,
                 s.display.bottom - s.display.top, SWP_NOACTIVATE);
    return true;
}

void update_help(Sheet& s) {
    HWND help = button(s, IDHELP);
    if (help == nullptr) return;
    // The Help button may exist because of another page, so it is enabled only while the active
    // page has PSP_HASHELP.
    bool has = s.valid(s.current) && (s.record(s.current).dwFlags & PSP_HASHELP);
    EnableWindow(help, has ? TRUE : FALSE);
}

// Makes page `target` the active one, going in `direction` (+1 or -1) past
// pages that refuse with -1. `kill` first asks the active page to let go
// (PSN_KILLACTIVE), unless the tab control already did. The focus goes
// with the pages when it was in one, and stays where it was otherwise.
bool activate(Sheet& s, int target, int direction, bool kill) {
    if (!s.valid(target)) return false;
    if (direction == 0) direction = 1;
    // The focus is recorded before any page code runs, because making a page or asking it to
    // activate may move it.
    HWND focus = GetFocus();
    HWND old = s.valid(s.current) ? s.pages[size_t(s.current)].hwnd : nullptr;
    bool focus_in_page = old != nullptr && focus != nullptr && IsChild(old, focus);
    bool focus_in_sheet = focus != nullptr && IsChild(s.hwnd, focus);
    // TCM_SETCURSEL sends no TCN_SELCHANGING, so a change asked for by message or keyboard has to
    // ask PSN_KILLACTIVE here. Choosing the page already active does not ask.
    if (kill && s.valid(s.current) && target != s.current &&
        notify(s, s.current, PSN_KILLACTIVE) != 0) {
        SendMessageA(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(s.current), 0);
        return false;
    }
    int chosen = -1;
    int candidate = target;
    // Pages can name each other in a circle, so the number of tries is bounded: with 3 pages, at
    // most 6. Stepping past either end also stops the search, as it does not wrap. From page 0 to
    // page 2 of 3, a refusal makes the candidate 3 and page 0 stays.
    for (int tries = 0; tries < 2 * s.count() && s.valid(candidate); ++tries) {
        if (!create_page(s, candidate)) {
            candidate += direction;
            continue;
        }
        LRESULT answer = notify(s, candidate, PSN_SETACTIVE);
        if (answer == 0) {
            chosen = candidate;
            break;
        }
        if (answer == -1) {
            candidate += direction;
            continue;
        }
        // Another page, by its resource id (or, failing that, its index).
        int named = index_of_id(s, answer);
        if (named < 0 && s.valid(static_cast<int>(answer))) named = static_cast<int>(answer);
        // An answer that names no page, or the candidate itself, counts as acceptance.
        if (named < 0 || named == candidate) {
            chosen = candidate;
            break;
        }
        candidate = named;
    }
    if (chosen < 0) {
        // No page would be active: the one that was stays, told so again.
        if (s.valid(s.current)) {
            // The active page may already have agreed to PSN_KILLACTIVE, so it is told it is
            // active again. The tab is set back as well, because a click has already moved the
            // selection.
            notify(s, s.current, PSN_SETACTIVE);
            SendMessageA(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(s.current), 0);
            return false;
        }
        // With no page active yet, as when the sheet opens, the requested page is shown even
        // though it refused, so the sheet does not come up empty.
        chosen = target;
        if (!create_page(s, chosen)) return false;
    }
    HWND fresh = s.pages[size_t(chosen)].hwnd;
    SendMessageA(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    if (chosen != s.current) {
        // The new page is shown before a control is looked for in it, since GetNextDlgTabItem
        // skips controls that are not visible. The focus moves before the old page is hidden, so
        // it is not left in a hidden window.
        ShowWindow(fresh, SW_SHOWNA);
        if (focus_in_page) {
            HWND first = GetNextDlgTabItem(fresh, nullptr, FALSE);
            dialogs::set_focus(s.hwnd, first != nullptr && first != fresh ? first : s.tab);
        }
        if (old != nullptr && old != fresh) ShowWindow(old, SW_HIDE);
        s.current = chosen;
    }
    // Making the page may have moved the focus into it.
    if (!focus_in_page) {
        // If the focus was elsewhere in the sheet, for instance on the OK button, it is put back
        // there. If it was outside the sheet, it goes to the tab control.
        if (focus_in_sheet && IsWindow(focus) && GetFocus() != focus)
            dialogs::set_focus(s.hwnd, focus);
        else if (!focus_in_sheet)
            dialogs::set_focus(s.hwnd, s.tab);
    }
    update_help(s);
    return true;
}

// ---- Buttons ------------------------------------------------------------------

void end(Sheet& s, INT_PTR result) {
    // Result and flag are stored before EndDialog so that PSM_GETRESULT and PSM_GETCURRENTPAGEHWND
    // can report them. A modeless sheet is not closed here: its program sees
    // PSM_GETCURRENTPAGEHWND return null and destroys the window itself.
    s.result = result;
    s.ended = true;
    if (!s.modeless) EndDialog(s.hwnd, result);
}

// OK (ok = true) and Apply: the active page checks its fields, then every
// page made so far applies, until one finds its changes invalid.
bool apply(Sheet& s, bool ok) {
    if (s.valid(s.current) && notify(s, s.current, PSN_KILLACTIVE) != 0) return false;
    for (int i = 0; i < s.count(); ++i) {
        // A page that was never shown has nothing the user could have edited, so it is not asked.
        if (s.pages[size_t(i)].hwnd == nullptr) continue;
        LRESULT answer = notify(s, i, PSN_APPLY, ok ? TRUE : FALSE);
        if (answer == PSNRET_INVALID) {
            // The page that rejected its data is brought to the front so the user can correct it.
            // PSNRET_INVALID_NOCHANGEPAGE below stops the Apply but leaves the active page as it
            // is.
            if (i != s.current) activate(s, i, i > s.current ? 1 : -1, false);
            return false;
        }
        if (answer == PSNRET_INVALID_NOCHANGEPAGE) return false;
    }
    // Reached only when no page objected. If the second of three pages objects, the first has
    // already heard PSN_APPLY, yet its changed mark stays and Apply remains available for another
    // try.
    for (SheetPage& p : s.pages)
        p.changed = false;
    enable_apply(s);
    s.applied = true;
    return true;
}

void press_ok(Sheet& s) {
    // A restart request replaces the usual result of 1. A page that objects keeps the sheet open.
    if (apply(s, true)) end(s, s.restart != 0 ? s.restart : 1);
}

void press_cancel(Sheet& s, bool close_box) {
    // A nonzero answer from the active page keeps the sheet open.
    if (s.valid(s.current) && notify(s, s.current, PSN_QUERYCANCEL) != 0) return;
    for (int i = 0; i < s.count(); ++i)
        notify(s, i, PSN_RESET, close_box ? TRUE : FALSE);
    // Cancel still returns 1 if an earlier Apply took effect, because settings have changed;
    // otherwise 0. A restart request outranks both.
    end(s, s.restart != 0 ? s.restart : s.applied ? 1 : 0);
}

// Lets PSM_PRESSBUTTON do only what a user could do with the mouse: a button that is missing,
// hidden or disabled is not pressed.
bool clickable(const Sheet& s, int id) {
    HWND b = button(s, id);
    return b != nullptr && IsWindowVisible(b) && IsWindowEnabled(b);
}

void press(Sheet& s, WPARAM which) {
    switch (which) {
    case PSBTN_OK:
        if (clickable(s, IDOK)) press_ok(s);
        break;
    case PSBTN_CANCEL:
        if (clickable(s, IDCANCEL)) press_cancel(s, false);
        break;
    case PSBTN_APPLYNOW:
        if (clickable(s, ID_APPLY_NOW)) apply(s, false);
        break;
    case PSBTN_HELP:
        if (clickable(s, IDHELP)) notify(s, s.current, PSN_HELP);
        break;
    }
}

// ---- The sheet's window ------------------------------------------------------

void set_title(Sheet& s, DWORD style, LPCSTR text) {
    // Serves both the opening caption, with the header's flags as the style, and PSM_SETTITLE,
    // with the message's wParam. The text may be a string or a resource id.
    std::string title = resource_string(s.header.hInstance, text);
    if (style & PSH_PROPTITLE) title = "Properties for " + title;
    SetWindowTextA(s.hwnd, title.c_str());
}

int add_tab(Sheet& s, int at, int page) {
    PROPSHEETPAGEA& r = s.record(page);
    // An image index of -1 means the tab shows no icon.
    int image = -1;
    if (s.images != nullptr) {
        HICON icon = nullptr;
        bool loaded = false;
        if (r.dwFlags & PSP_USEHICON) {
            icon = r.hIcon;
        } else if (r.dwFlags & PSP_USEICONID) {
            icon = static_cast<HICON>(LoadImageA(r.hInstance, r.pszIcon, IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
            loaded = icon != nullptr;
        }
        if (icon != nullptr) image = ImageList_AddIcon(s.images, icon);
        // The image list keeps its own copy, so an icon loaded here is destroyed at once. An icon
        // handed over with PSP_USEHICON belongs to the program and is left alone.
        if (loaded) DestroyIcon(icon);
    }
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<LPSTR>(s.pages[size_t(page)].title.c_str());
    item.iImage = image;
    return static_cast<int>(SendMessageA(s.tab, TCM_INSERTITEMA, static_cast<WPARAM>(at),
                                         reinterpret_cast<LPARAM>(&item)));
}

// A page handle's place in the sheet, with its title and size.
bool describe(SheetPage& page) {
    PROPSHEETPAGEA* r = page.handle->record();
    std::optional<DialogTemplate> t = page_template(*r);
    // Reading the template here, before any window exists, catches a page with a bad template
    // while the caller can still refuse it.
    if (!t) return false;
    page.size = pixel_size(*t);
    page.title = (r->dwFlags & PSP_USETITLE) ? resource_string(r->hInstance, r->pszTitle)
                                             : resources::to_ansi(t->caption);
    return true;
}

POINT centre_on(HWND owner, SIZE window) {
    // Over a shown owner, kept on the work area of the owner's monitor.
    RECT screen = layer::work_area_near(owner);
    RECT area = screen;
    if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
    POINT at{area.left + (area.right - area.left - window.cx) / 2,
             area.top + (area.bottom - area.top - window.cy) / 2};
    // The left and top edges win when the window is larger than the work area. With a work area
    // from 0 to 1024 and a window 1200 wide, centring gives -88, the right limit gives -176, and
    // the outer max brings it to 0.
    at.x = std::max<LONG>(screen.left, std::min<LONG>(at.x, screen.right - window.cx));
    at.y = std::max<LONG>(screen.top, std::min<LONG>(at.y, screen.bottom - window.cy));
    return at;
}

// The tab control around the largest page, the buttons in a row under
// its right end, margins of 4 dialog units.
void lay_out(Sheet& s) {
    // Sizing for the largest page means the window keeps its size when the user switches tabs.
    SIZE page{0, 0};
    for (const SheetPage& p : s.pages) {
        page.cx = std::max(page.cx, p.size.cx);
        page.cy = std::max(page.cy, p.size.cy);
    }
    RECT margin{0, 0, 4, 4}, button_size{0, 0, 50, 14};
    MapDialogRect(s.hwnd, &margin);
    MapDialogRect(s.hwnd, &button_size);
    RECT tab{0, 0, page.cx, page.cy};
    // With TRUE the message grows a display rectangle into the control's full rectangle, so this
    // works outwards from the page size. The call with FALSE below goes back inwards to find where
    // pages belong. Tabs must already be inserted, since their height and rows count.
    SendMessageA(s.tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tab));
    OffsetRect(&tab, margin.right - tab.left, margin.bottom - tab.top);
    SetWindowPos(s.tab, nullptr, tab.left, tab.top, tab.right - tab.left, tab.bottom - tab.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    s.display = RECT{0, 0, tab.right - tab.left, tab.bottom - tab.top};
    SendMessageA(s.tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&s.display));
    OffsetRect(&s.display, tab.left, tab.top);

    int bw = button_size.right, bh = button_size.bottom;
    int y = tab.bottom + margin.bottom;
    int x = tab.right;
    // Placed from right to left. With the tab's right edge at 300, buttons 75 wide and margins of
    // 6, Help lands at 225, Apply at 144 and Cancel at 63. A missing button takes no space, so
    // without Help, Apply is at 225.
    for (int id : {IDHELP, ID_APPLY_NOW, IDCANCEL, IDOK}) {
        HWND b = button(s, id);
        if (b == nullptr) continue;
        x -= bw;
        SetWindowPos(b, nullptr, x, y, bw, bh, SWP_NOZORDER | SWP_NOACTIVATE);
        x -= margin.right;
    }
    // This is the client area wanted; AdjustWindowRectEx adds the borders and caption before the
    // window is centred and sized.
    RECT frame{0, 0, tab.right + margin.right, y + bh + margin.bottom};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(s.hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(s.hwnd, GWL_EXSTYLE)));
    SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    POINT at = centre_on(s.owner, size);
    SetWindowPos(s.hwnd, nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

int start_page(Sheet& s) {
    const PROPSHEETHEADERA& h = s.header;
    if (h.dwFlags & PSH_USEPSTARTPAGE) {
        std::string name = resource_string(h.hInstance, h.pStartPage);
        // With PSH_USEPSTARTPAGE the page is found by its title, ignoring case. If none matches,
        // the first page opens.
        for (int i = 0; i < s.count(); ++i)
            if (lstrcmpiA(s.pages[size_t(i)].title.c_str(), name.c_str()) == 0) return i;
        return 0;
    }
    // An index out of range also falls back to the first page.
    return s.valid(static_cast<int>(h.nStartPage)) ? static_cast<int>(h.nStartPage) : 0;
}

bool sheet_keys(HWND hwnd, const MSG& msg);

void initialise(Sheet& s, HWND hwnd) {
    // The order of steps here matters: register the window, add the tabs, lay out, make early
    // pages, then activate. Each step uses what the earlier ones set.
    s.hwnd = hwnd;
    {
        Sheets& t = sheets();
        std::lock_guard lock(t.mutex);
        // Registered before anything else, because messages that pages send back, such as
        // PSM_CHANGED, reach the record only through this map.
        t.open[hwnd] = &s;
    }
    if (dialogs::StatePtr st = dialogs::state_of(hwnd))
        st->keyboard = [hwnd](const MSG& msg) { return sheet_keys(hwnd, msg); };
    s.tab = GetDlgItem(hwnd, tab_control_id);
    const PROPSHEETHEADERA& h = s.header;
    set_title(s, h.dwFlags, h.pszCaption);
    if (h.dwFlags & PSH_USEHICON) {
        SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(h.hIcon));
    } else if (h.dwFlags & PSH_USEICONID) {
        s.icon = static_cast<HICON>(LoadImageA(h.hInstance, h.pszIcon, IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
        if (s.icon != nullptr)
            SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(s.icon));
    }
    bool icons = std::any_of(s.pages.begin(), s.pages.end(), [](const SheetPage& p) {
        return (p.handle->record()->dwFlags & (PSP_USEICONID | PSP_USEHICON)) != 0;
    });
    if (icons) {
        s.images = ImageList_Create(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                    ILC_COLOR32 | ILC_MASK, s.count(), 1);
        SendMessageA(s.tab, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(s.images));
    }
    for (int i = 0; i < s.count(); ++i)
        add_tab(s, i, i);
    // Comes after the tabs are in place, which the layout depends on, and before the first
    // create_page, which reads s.display.
    lay_out(s);
    for (int i = 0; i < s.count(); ++i)
        if (s.record(i).dwFlags & PSP_PREMATURE) create_page(s, i);
    // The focus is put on the tab control first, so activate sees it inside the sheet and returns
    // it there if making the page moves it.
    dialogs::set_focus(hwnd, s.tab);
    activate(s, start_page(s), 1, false);
    if ((h.dwFlags & PSH_USECALLBACK) && h.pfnCallback != nullptr)
        h.pfnCallback(hwnd, PSCB_INITIALIZED, 0);
}

// The sheet's handles go with its window; page windows have gone before.
void finish(Sheet& s) {
    if (s.finished) return;
    s.finished = true;
    {
        Sheets& t = sheets();
        std::lock_guard lock(t.mutex);
        // From here sheet_of returns null for the window, so late messages do not reach a record
        // whose pages are going. The lock is dropped before the page callbacks run.
        t.open.erase(s.hwnd);
    }
    for (SheetPage& p : s.pages)
        release_page(p.handle);
    s.pages.clear();
    if (s.images != nullptr) ImageList_Destroy(s.images);
    if (s.icon != nullptr) DestroyIcon(s.icon);
    s.images = nullptr;
    s.icon = nullptr;
}

bool insert_page(Sheet& s, int at, HPROPSHEETPAGE handle) {
    // Refuses a handle that is dead or already in this sheet; the same handle twice would be
    // released twice. On a refusal the handle remains the caller's.
    if (!is_live(handle) || index_of_handle(s, handle) >= 0 || s.count() >= max_pages) return false;
    SheetPage page;
    page.handle = handle;
    if (!describe(page)) return false;
    at = std::clamp(at, 0, s.count());
    s.pages.insert(s.pages.begin() + at, page);
    // Keeps current on the same page: with page 1 active, an insertion at 0 makes it page 2.
    if (s.current >= at) ++s.current;
    add_tab(s, at, at);
    if (s.record(at).dwFlags & PSP_PREMATURE) create_page(s, at);
    return true;
}

void remove_page(Sheet& s, int i) {
    if (!s.valid(i)) return;
    // Another page takes over first, the following one if there is one, otherwise the one before.
    // PSN_KILLACTIVE is not sent, so the page being removed cannot object.
    if (i == s.current) {
        int other = s.valid(i + 1) ? i + 1 : i - 1;
        if (s.valid(other)) activate(s, other, other > i ? 1 : -1, false);
        // Happens when it was the only page or no other page could take over.
        if (s.current == i) s.current = -1;
    }
    // The window goes before the handle, because the page may still use its record, which
    // release_page deletes.
    if (HWND page = s.pages[size_t(i)].hwnd) DestroyWindow(page);
    SendMessageA(s.tab, TCM_DELETEITEM, static_cast<WPARAM>(i), 0);
    release_page(s.pages[size_t(i)].handle);
    s.pages.erase(s.pages.begin() + i);
    // Removing page 1 of four while it is active first activates page 2; after the erase that page
    // sits at index 1.
    if (s.current > i) --s.current;
    if (s.valid(s.current)) SendMessageA(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(s.current), 0);
    // The removed page may have been the only changed one.
    enable_apply(s);
}

// Commands of the sheet's buttons; those of a page's controls that reach
// the sheet (the dialog manager's Enter and mnemonics) go on to the page.
void command(Sheet& s, WPARAM wp, LPARAM lp) {
    auto control = reinterpret_cast<HWND>(lp);
    if (control != nullptr && GetParent(control) != s.hwnd) {
        if (HWND parent = GetParent(control)) SendMessageA(parent, WM_COMMAND, wp, lp);
        return;
    }
    // BN_CLICKED is 0, the same high word the dialog manager sends for Enter and Escape, so those
    // keys pass this test along with real clicks.
    if (HIWORD(wp) != BN_CLICKED) return;
    switch (LOWORD(wp)) {
    case IDOK: press_ok(s); break;
    case IDCANCEL: press_cancel(s, false); break;
    case ID_APPLY_NOW: apply(s, false); break;
    case IDHELP: notify(s, s.current, PSN_HELP); break;
    }
}

LRESULT tab_notification(Sheet& s, const NMHDR& n) {
    switch (n.code) {
    case TCN_SELCHANGING:
        // Returning TRUE stops the tab control from changing its selection.
        return s.valid(s.current) && notify(s, s.current, PSN_KILLACTIVE) != 0 ? TRUE : FALSE;
    case TCN_SELCHANGE: {
        // By now the control has already moved its selection, and TCN_SELCHANGING has asked
        // PSN_KILLACTIVE, so activate is told not to ask again. The direction follows the move:
        // going from page 2 back to page 0 skips refusing pages downwards.
        int fresh = static_cast<int>(SendMessageA(s.tab, TCM_GETCURSEL, 0, 0));
        if (!activate(s, fresh, fresh >= s.current ? 1 : -1, false) && s.valid(s.current))
            SendMessageA(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(s.current), 0);
        return 0;
    }
    }
    return 0;
}

// The PSM_* messages; false for any other.
bool sheet_message(Sheet& s, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    result = 0;
    switch (msg) {
    case PSM_SETCURSEL: {
        auto handle = reinterpret_cast<HPROPSHEETPAGE>(lp);
        // A page handle, when given, takes precedence over the index. An unknown handle becomes -1
        // and valid rejects it.
        int i = handle != nullptr ? index_of_handle(s, handle) : static_cast<int>(wp);
        result = s.valid(i) && activate(s, i, i >= s.current ? 1 : -1, true);
        return true;
    }
    case PSM_SETCURSELID: {
        int i = index_of_id(s, lp);
        result = s.valid(i) && activate(s, i, i >= s.current ? 1 : -1, true);
        return true;
    }
    case PSM_ADDPAGE:
        result = insert_page(s, s.count(), reinterpret_cast<HPROPSHEETPAGE>(lp));
        return true;
    case PSM_INSERTPAGE: {
        int at;
        // Values below 0xFFFF are an index; anything else is the handle of the page to insert
        // after. An unknown handle inserts nothing and the result stays 0.
        if (wp < 0xFFFF) {
            at = static_cast<int>(wp);
        } else {
            int after = index_of_handle(s, reinterpret_cast<HPROPSHEETPAGE>(wp));
            if (after < 0) return true;
            at = after + 1;
        }
        result = insert_page(s, at, reinterpret_cast<HPROPSHEETPAGE>(lp));
        return true;
    }
    case PSM_REMOVEPAGE: {
        auto handle = reinterpret_cast<HPROPSHEETPAGE>(lp);
        remove_page(s, handle != nullptr ? index_of_handle(s, handle) : static_cast<int>(wp));
        return true;
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
        int i = index_of_hwnd(s, reinterpret_cast<HWND>(wp));
        // A window that is not one of this sheet's pages changes nothing and gets 0.
        if (i < 0) return true;
        s.pages[size_t(i)].changed = msg == PSM_CHANGED;
        enable_apply(s);
        result = TRUE;
        return true;
    }
    // The flags combine by OR. ID_PSRESTARTWINDOWS is 2 and ID_PSREBOOTSYSTEM is 3, so once both
    // have been asked for the value is 3, in either order: the reboot wins.
    case PSM_RESTARTWINDOWS: s.restart |= ID_PSRESTARTWINDOWS; return true;
    case PSM_REBOOTSYSTEM: s.restart |= ID_PSREBOOTSYSTEM; return true;
    case PSM_CANCELTOCLOSE:
        SetDlgItemTextA(s.hwnd, IDOK, "Close");
        // With Cancel disabled the close box only beeps too, as WM_CLOSE checks this button.
        if (HWND cancel = button(s, IDCANCEL)) EnableWindow(cancel, FALSE);
        return true;
    case PSM_QUERYSIBLINGS:
        // Asks the pages made so far in order and stops at the first nonzero answer, which becomes
        // the result.
        for (const SheetPage& p : s.pages) {
            if (p.hwnd == nullptr) continue;
            result = SendMessageA(p.hwnd, PSM_QUERYSIBLINGS, wp, lp);
            if (result != 0) break;
        }
        return true;
    case PSM_APPLY: result = apply(s, false); return true;
    case PSM_SETTITLEA:
        set_title(s, static_cast<DWORD>(wp), reinterpret_cast<LPCSTR>(lp));
        return true;
    case PSM_PRESSBUTTON: press(s, wp); return true;
    case PSM_GETTABCONTROL: result = reinterpret_cast<LRESULT>(s.tab); return true;
    case PSM_ISDIALOGMESSAGE: {
        auto* m = reinterpret_cast<MSG*>(lp);
        result = m != nullptr && IsDialogMessageA(s.hwnd, m);
        return true;
    }
    case PSM_GETCURRENTPAGEHWND:
        // Null after end() is how the message loop of a modeless sheet learns that the user is
        // done and the window should be destroyed.
        if (!s.ended && s.valid(s.current))
            result = reinterpret_cast<LRESULT>(s.pages[size_t(s.current)].hwnd);
        return true;
    case PSM_HWNDTOINDEX: result = index_of_hwnd(s, reinterpret_cast<HWND>(wp)); return true;
    case PSM_INDEXTOHWND:
        if (s.valid(static_cast<int>(wp))) result = reinterpret_cast<LRESULT>(s.pages[wp].hwnd);
        return true;
    case PSM_PAGETOINDEX:
        result = index_of_handle(s, reinterpret_cast<HPROPSHEETPAGE>(lp));
        return true;
    case PSM_INDEXTOPAGE:
        if (s.valid(static_cast<int>(wp))) result = reinterpret_cast<LRESULT>(s.pages[wp].handle);
        return true;
    case PSM_IDTOINDEX: result = index_of_id(s, lp); return true;
    case PSM_INDEXTOID:
        if (s.valid(static_cast<int>(wp))) result = page_id(s, static_cast<int>(wp));
        return true;
    // Gives -1 while the sheet is still open, so it cannot be mistaken for the 0 of a cancelled
    // sheet.
    case PSM_GETRESULT: result = s.ended ? s.result : -1; return true;
    }
    return false;
}

INT_PTR CALLBACK sheet_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        initialise(*reinterpret_cast<Sheet*>(lp), hwnd);
        // Returning FALSE keeps the dialog manager from moving the focus to the first control.
        return FALSE; // the focus is chosen
    }
    Sheet* s = sheet_of(hwnd);
    if (s == nullptr) return FALSE;
    LRESULT result = 0;
    switch (msg) {
    case WM_COMMAND: command(*s, wp, lp); return TRUE;
    case WM_CLOSE:
        if (IsWindowEnabled(button(*s, IDCANCEL)))
            press_cancel(*s, true);
        else
            MessageBeep(0);
        return TRUE;
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const NMHDR*>(lp);
        if (n == nullptr || n->hwndFrom != s->tab) return FALSE;
        // A dialog procedure's own return only says whether the message was handled; the actual
        // answer, such as TRUE to stop a tab change, travels through DWLP_MSGRESULT.
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, tab_notification(*s, *n));
        return TRUE;
    }
    case WM_NCDESTROY: {
        finish(*s);
        // For a modeless sheet this is the end of the record, so nothing after it may use s. A
        // modal sheet's record is freed by PropertySheetA.
        if (s->window_owns) delete s;
        return FALSE;
    }
    }
    if (!sheet_message(*s, msg, wp, lp, result)) return FALSE;
    SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}

// Ctrl+Tab and Ctrl+Page Down go to the next page, Ctrl+Shift+Tab and
// Ctrl+Page Up to the one before, round the ends.
bool sheet_keys(HWND hwnd, const MSG& msg) {
    // A negative GetKeyState means the key is down, so keys without Ctrl are left to the normal
    // dialog handling.
    if (msg.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0) return false;
    int step = 0;
    if (msg.wParam == VK_TAB) step = GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
    if (msg.wParam == VK_NEXT) step = 1;
    if (msg.wParam == VK_PRIOR) step = -1;
    Sheet* s = step != 0 ? sheet_of(hwnd) : nullptr;
    if (s == nullptr || s->pages.empty()) return false;
    int n = s->count();
    // Adding n keeps the remainder from going negative: on page 0 of 3, a step of -1 gives (0 - 1
    // + 3) % 3 = 2, the last page. With no active page, counting starts from 0.
    int target = ((s->current < 0 ? 0 : s->current) + step + n) % n;
    activate(*s, target, step, true);
    return true;
}

// The sheet's own template: its buttons, then the tab control beneath
// them in the z-order, where the pages go above it.
DialogTemplate sheet_template(const Sheet& s) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | DS_SETFONT;
    t.ex_style = WS_EX_CONTROLPARENT;
    // This rectangle and those of the controls are placeholders that lay_out replaces. What does
    // count is the order of the items, which sets tab order and z-order.
    t.rect = RECT{0, 0, 212, 188};
    t.point_size = 8;
    t.face = u"MS Sans Serif";
    auto push = [&](const char16_t* text, int id, DWORD style) {
        TemplateItem item;
        item.cls.ordinal = 0x0080; // button
        item.text.text = text;
        item.id = id;
        item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
        item.rect = RECT{0, 0, 50, 14};
        t.items.push_back(item);
    };
    push(u"OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP);
    push(u"Cancel", IDCANCEL, BS_PUSHBUTTON);
    // Apply starts disabled; enable_apply turns it on when a page reports a change.
    if (!(s.header.dwFlags & PSH_NOAPPLYNOW))
        push(u"&Apply", ID_APPLY_NOW, BS_PUSHBUTTON | WS_DISABLED);
    bool help = (s.header.dwFlags & PSH_HASHELP) ||
                std::any_of(s.pages.begin(), s.pages.end(), [](const SheetPage& p) {
                    return (p.handle->record()->dwFlags & PSP_HASHELP) != 0;
                });
    if (help) push(u"Help", IDHELP, BS_PUSHBUTTON);
    TemplateItem tab;
    tab.cls.text = u"SysTabControl32";
    tab.id = tab_control_id;
    // WS_CLIPSIBLINGS stops the tab control from painting over the page lying above it.
    tab.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_CLIPSIBLINGS | TCS_TABS;
    tab.rect = RECT{0, 0, 200, 150};
    t.items.push_back(tab);
    return t;
}

HWND top_level(HWND hwnd) {
    // The program may pass a child window as parent, but a popup's owner has to be a top-level
    // window.
    WindowPtr w = find_window(hwnd);
    WindowPtr top = w ? top_level_of(w) : nullptr;
    return top ? top->handle : nullptr;
}

// Only the two known sizes pass, which also bounds the copy into Sheet::header.
bool accepted_header_size(DWORD size) {
    return size == PROPSHEETHEADERA_V1_SIZE || size == PROPSHEETHEADERA_V2_SIZE;
}

} // namespace
} // namespace layer::property_sheets

using namespace layer;
using namespace layer::property_sheets;

HPROPSHEETPAGE WINAPI CreatePropertySheetPageA(LPCPROPSHEETPAGEA page) {
    if (page == nullptr || page->dwSize < PROPSHEETPAGEA_V1_SIZE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* handle = new _PSP;
    // The block is zeroed and at least as large as the current record, so fields an older, shorter
    // record lacks read as 0. A larger dwSize keeps the program's extra bytes behind the record.
    size_t size = std::max<size_t>(page->dwSize, sizeof(PROPSHEETPAGEA));
    handle->bytes = std::make_unique<unsigned char[]>(size);
    std::memcpy(handle->bytes.get(), page, page->dwSize);
    {
        Pages& p = pages_table();
        std::lock_guard lock(p.mutex);
        p.live.insert(handle);
    }
    PROPSHEETPAGEA* r = handle->record();
    if ((r->dwFlags & PSP_USEREFPARENT) && r->pcRefParent != nullptr) ++*r->pcRefParent;
    if ((r->dwFlags & PSP_USECALLBACK) && r->pfnCallback != nullptr)
        r->pfnCallback(nullptr, PSPCB_ADDREF, r);
    return handle;
}

BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE hPSPage) {
    // The error is for handles that never existed or were already released; a page belonging to a
    // sheet should be left to that sheet, which releases it in finish.
    if (!is_live(hPSPage)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    release_page(hPSPage);
    return TRUE;
}

INT_PTR WINAPI PropertySheetA(LPCPROPSHEETHEADERA lppsph) {
    if (lppsph == nullptr || !accepted_header_size(lppsph->dwSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    auto sheet = std::make_unique<Sheet>();
    std::memcpy(&sheet->header, lppsph, lppsph->dwSize);
    const PROPSHEETHEADERA& h = sheet->header;
    // Up to the page loop, a failed call has taken over nothing, so handles in phpage still belong
    // to the program.
    if (h.dwFlags & (PSH_WIZARD | PSH_WIZARD97 | PSH_WIZARD_LITE)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return -1;
    }
    if (h.nPages > static_cast<UINT>(max_pages)) {
        SetLastError(0);
        return -1;
    }
    if (h.hwndParent != nullptr && !IsWindow(h.hwndParent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    // The sheet owns its pages from here on, whatever becomes of it.
    bool ok = true;
    const auto* at = reinterpret_cast<const BYTE*>(h.ppsp);
    for (UINT i = 0; i < h.nPages; ++i) {
        SheetPage page;
        if (h.dwFlags & PSH_PROPSHEETPAGE) {
            const auto* record = reinterpret_cast<LPCPROPSHEETPAGEA>(at);
            page.handle = record != nullptr ? CreatePropertySheetPageA(record) : nullptr;
            if (page.handle == nullptr) {
                ok = false;
                break;
            }
            // Steps by the record's own dwSize rather than sizeof, so older, shorter records and
            // records with extra data behind them can be walked. CreatePropertySheetPageA has
            // already refused a size that is too small.
            at += record->dwSize;
        } else {
            page.handle = h.phpage != nullptr ? h.phpage[i] : nullptr;
            if (!is_live(page.handle)) {
                ok = false;
                // Goes on past a dead handle so that the remaining live ones are still collected,
                // and so released by finish below.
                continue;
            }
        }
        // describe stands first so it runs even after an earlier failure. The page is kept either
        // way, because finish can release only what is in the list.
        ok = describe(page) && ok;
        sheet->pages.push_back(page);
    }
    if (!ok || sheet->pages.empty()) {
        finish(*sheet);
        // An error code already set by a failing step is kept; the general one is used only when
        // there is none.
        if (GetLastError() == 0) SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    sheet->owner = h.hwndParent != nullptr ? top_level(h.hwndParent) : nullptr;
    sheet->modeless = (h.dwFlags & PSH_MODELESS) != 0;
    // WM_INITDIALOG gets the record's address through lParam, so the whole of initialise has run
    // by the time a window is returned.
    HWND hwnd = dialogs::create_dialog(h.hInstance, sheet_template(*sheet), sheet->owner,
                                       sheet_proc, reinterpret_cast<LPARAM>(sheet.get()), false);
    if (hwnd == nullptr) {
        finish(*sheet);
        return -1;
    }
    if (sheet->modeless) {
        // Ownership passes to the window only once creation has succeeded. Until then the
        // unique_ptr is the single owner, so a window that dies during creation does not delete
        // the record as well.
        sheet->window_owns = true;
        sheet.release();
        ShowWindow(hwnd, SW_SHOWNORMAL);
        return reinterpret_cast<INT_PTR>(hwnd);
    }
    // Returns after end() has called EndDialog. The record outlives the window here, since the
    // unique_ptr frees it only when this function returns.
    INT_PTR result = dialogs::run_modal(hwnd, nullptr);
    // A sheet's pages may have held much (a list of thousands of rows):
    // what they freed goes back to the system, not kept by the process.
    malloc_trim(0);
    return result;
}
