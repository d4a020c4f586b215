// The Open dialog's window and its procedure. It shows one folder: "Look
// in" holds the folder and its ancestors (owner drawn, indented as a
// tree), the list its sub-folders and the files of the chosen type (owner
// drawn with small icons, in the dialog's order: the dialog keeps the
// entries, the list their names), the File name box takes a name, a path, a folder or a
// pattern. A double click or Enter on a folder goes into it, Backspace in
// the list and the up button go to the parent.
#include "comdlg/open_dialog.h"

#include "backend/backend.h"
#include "comctl/style_painter.h"
#include "comdlg/file_paths.h"
#include "comdlg/open_dialog_template.h"
#include "comdlg/typed_name.h"
#include "kernel/error_texts.h"
#include "kernel/file_errors.h"
#include "user/dialog_template.h"
#include "user/dialogs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace layer::comdlg {
namespace {

constexpr int row_height = style_painter::small_icon_size;
constexpr int look_in_indent = 10;

struct OpenDialog {
    const OpenRequest* request = nullptr;
    HWND hwnd = nullptr;
    std::string folder;
    size_t filter = 0;
    std::string typed_pattern; // a pattern typed in the File name box, until the type changes
    std::vector<Entry> entries;
    std::vector<std::string> chain; // what "Look in" lists: "/" down to the folder
    std::optional<OpenChoice> choice;
};

OpenDialog* dialog_of(HWND hwnd) {
    return reinterpret_cast<OpenDialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
}

HWND item(const OpenDialog& d, int id) {
    return GetDlgItem(d.hwnd, id);
}

std::string text_of(HWND hwnd) {
    int n = GetWindowTextLengthA(hwnd);
    if (n <= 0) return {};
    std::string s(static_cast<size_t>(n) + 1, '\0');
    s.resize(static_cast<size_t>(GetWindowTextA(hwnd, s.data(), n + 1)));
    return s;
}

void warn(const OpenDialog& d, const std::string& text) {
    MessageBoxA(d.hwnd, text.c_str(), d.request->title.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

std::vector<std::string> patterns_of(const OpenDialog& d) {
    if (!d.typed_pattern.empty()) return {d.typed_pattern};
    const auto& filters = d.request->filters;
    if (d.filter >= filters.size()) return {"*"};
    return split_patterns(filters[d.filter].patterns);
}

void fill_list(OpenDialog& d) {
    HWND list = item(d, id_file_list);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    size_t bytes = 0;
    for (const Entry& e : d.entries)
        bytes += e.name.size() + 1;
    SendMessageA(list, LB_INITSTORAGE, d.entries.size(), static_cast<LPARAM>(bytes));
    for (const Entry& e : d.entries)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void fill_look_in(OpenDialog& d) {
    HWND combo = item(d, id_look_in);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < d.chain.size(); ++i) {
        std::string name = name_of(d.chain[i]);
        auto at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    }
    SendMessageA(combo, CB_SETCURSEL, d.chain.size() - 1, 0);
}

// Why a folder could not be listed, in the system's words for the error:
// a folder that is missing or is no folder, not a missing file.
std::string folder_failure(int error) {
    DWORD code = error == ENOENT ? ERROR_PATH_NOT_FOUND : error == ENOTDIR ? ERROR_DIRECTORY : files::error_of(error);
    const char* found = error_texts::find(code);
    std::string text = found != nullptr ? found : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Lists `folder` with the patterns of the moment; a folder that cannot be
// read is reported with what failed, and the dialog stays where it was.
bool show_folder(OpenDialog& d, const std::string& folder) {
    bool hidden_too = (d.request->flags & OFN_FORCESHOWHIDDEN) != 0;
    auto entries = list_folder(folder, patterns_of(d), hidden_too);
    if (!entries) {
        int error = errno;
        warn(d, folder + " is not accessible.\n\n" + folder_failure(error));
        return false;
    }
    d.entries = std::move(*entries);
    if (folder != d.folder) {
        d.folder = folder;
        d.chain = ancestors(folder);
        fill_look_in(d);
        EnableWindow(item(d, id_up), folder != "/");
    }
    fill_list(d);
    return true;
}

void refresh(OpenDialog& d) {
    std::string folder = d.folder;
    if (!show_folder(d, folder)) {
        d.entries.clear();
        fill_list(d);
    }
}

void go_up(OpenDialog& d) {
    if (d.folder == "/") return;
    std::string came_from = d.folder;
    if (!show_folder(d, parent_of(d.folder))) return;
    // The folder left behind is where the user is likely to look next.
    std::string name = name_of(came_from);
    for (size_t i = 0; i < d.entries.size(); ++i)
        if (d.entries[i].folder && d.entries[i].name == name)
            SendMessageA(item(d, id_file_list), LB_SETCURSEL, i, 0);
}

int selection(const OpenDialog& d) {
    auto sel = SendMessageA(item(d, id_file_list), LB_GETCURSEL, 0, 0);
    return sel >= 0 && static_cast<size_t>(sel) < d.entries.size() ? static_cast<int>(sel) : -1;
}

void select_name_text(const OpenDialog& d) {
    HWND edit = item(d, id_file_name);
    dialogs::set_focus(d.hwnd, edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

void choose(OpenDialog& d, const std::string& text) {
    TypedName t = interpret(text, d.folder, d.request->flags, d.request->default_ext.c_str());
    switch (t.kind) {
    case TypedName::Kind::nothing: return;
    case TypedName::Kind::file:
        // The caller could take only part of the name: the user chooses again.
        if (std::string why = too_long_message(t.path, d.request->max_file); !why.empty()) {
            warn(d, why);
            select_name_text(d);
            return;
        }
        d.choice = OpenChoice{t.path, d.filter};
        EndDialog(d.hwnd, IDOK);
        return;
    case TypedName::Kind::folder:
        if (show_folder(d, t.path)) SetDlgItemTextA(d.hwnd, id_file_name, "");
        return;
    case TypedName::Kind::pattern: {
        std::string before = d.typed_pattern;
        d.typed_pattern = t.pattern;
        if (!show_folder(d, t.path)) {
            d.typed_pattern = before;
            return;
        }
        SetDlgItemTextA(d.hwnd, id_file_name, t.pattern.c_str());
        select_name_text(d);
        return;
    }
    case TypedName::Kind::error:
        warn(d, t.message);
        select_name_text(d);
        return;
    }
}

void open_entry(OpenDialog& d, int index) {
    const Entry& e = d.entries[static_cast<size_t>(index)];
    if (e.folder) {
        std::string path = d.folder == "/" ? "/" + e.name : d.folder + "/" + e.name;
        show_folder(d, path);
        return;
    }
    SetDlgItemTextA(d.hwnd, id_file_name, e.name.c_str());
    choose(d, e.name);
}

// Open, the default button: Enter on a folder in the list goes into it;
// otherwise the File name box decides, and when it is empty the folder
// chosen in the list does.
void on_open(OpenDialog& d) {
    int sel = selection(d);
    bool in_list = GetFocus() == item(d, id_file_list);
    if (in_list && sel >= 0 && d.entries[static_cast<size_t>(sel)].folder) {
        open_entry(d, sel);
        return;
    }
    std::string text = text_of(item(d, id_file_name));
    if (text.find_first_not_of(" \t") == std::string::npos) {
        if (sel >= 0 && d.entries[static_cast<size_t>(sel)].folder) open_entry(d, sel);
        return;
    }
    choose(d, text);
}

void on_list(OpenDialog& d, WORD code) {
    int sel = selection(d);
    if (sel < 0) return;
    if (code == LBN_SELCHANGE && !d.entries[static_cast<size_t>(sel)].folder)
        SetDlgItemTextA(d.hwnd, id_file_name, d.entries[static_cast<size_t>(sel)].name.c_str());
    else if (code == LBN_DBLCLK)
        open_entry(d, sel);
}

void on_look_in(OpenDialog& d, WORD code) {
    HWND combo = item(d, id_look_in);
    // While the list is down the selection only moves; the choice counts
    // when it closes.
    if (code == CBN_SELCHANGE && SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) return;
    if (code != CBN_SELCHANGE && code != CBN_CLOSEUP) return;
    auto sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (sel < 0 || static_cast<size_t>(sel) >= d.chain.size()) return;
    std::string target = d.chain[static_cast<size_t>(sel)];
    if (target == d.folder) return;
    if (!show_folder(d, target))
        SendMessageA(combo, CB_SETCURSEL, d.chain.size() - 1, 0);
}

void on_file_types(OpenDialog& d, WORD code) {
    if (code != CBN_SELCHANGE) return;
    auto sel = SendMessageA(item(d, id_file_types), CB_GETCURSEL, 0, 0);
    if (sel < 0 || static_cast<size_t>(sel) >= d.request->filters.size()) return;
    d.filter = static_cast<size_t>(sel);
    if (!d.typed_pattern.empty()) {
        d.typed_pattern.clear();
        SetDlgItemTextA(d.hwnd, id_file_name, "");
    }
    refresh(d);
}

INT_PTR on_command(OpenDialog& d, WORD id, WORD code) {
    switch (id) {
    case IDOK: on_open(d); break;
    case IDCANCEL: EndDialog(d.hwnd, IDCANCEL); break;
    case id_up:
        if (code == BN_CLICKED) go_up(d);
        break;
    case id_file_list: on_list(d, code); break;
    case id_look_in: on_look_in(d, code); break;
    case id_file_types: on_file_types(d, code); break;
    default: return FALSE;
    }
    return TRUE;
}

void draw_list_row(const OpenDialog& d, const DRAWITEMSTRUCT& di) {
    if (di.itemID >= d.entries.size()) {
        // An empty list shows where its focus is.
        if (di.itemState & ODS_FOCUS) style_painter::paint_focus_rect(di.hDC, di.rcItem);
        return;
    }
    const Entry& e = d.entries[di.itemID];
    style_painter::paint_icon_row(
        di.hDC, di.rcItem, e.name,
        e.folder ? style_painter::SmallIcon::folder : style_painter::SmallIcon::file,
        (di.itemState & ODS_SELECTED) != 0, (di.itemState & ODS_FOCUS) != 0);
}

void draw_look_in_row(const OpenDialog& d, const DRAWITEMSTRUCT& di) {
    if (di.itemID >= d.chain.size()) return;
    RECT r = di.rcItem;
    // The field of the closed box shows the folder without its indent.
    if (!(di.itemState & ODS_COMBOBOXEDIT)) {
        auto indent = static_cast<LONG>(di.itemID) * look_in_indent;
        HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
        RECT margin{r.left, r.top, std::min(r.right, r.left + indent), r.bottom};
        FillRect(di.hDC, &margin, window);
        r.left = margin.right;
    }
    style_painter::paint_icon_row(di.hDC, r, name_of(d.chain[di.itemID]),
                                  style_painter::SmallIcon::folder,
                                  (di.itemState & ODS_SELECTED) != 0,
                                  (di.itemState & ODS_FOCUS) != 0);
}

INT_PTR on_draw_item(const OpenDialog& d, const DRAWITEMSTRUCT& di) {
    switch (di.CtlID) {
    case id_file_list: draw_list_row(d, di); break;
    case id_look_in: draw_look_in_row(d, di); break;
    case id_up:
        style_painter::paint_up_folder_button(di.hDC, di.rcItem, (di.itemState & ODS_SELECTED) != 0,
                                              !(di.itemState & ODS_DISABLED),
                                              (di.itemState & ODS_FOCUS) != 0);
        break;
    default: return FALSE;
    }
    return TRUE;
}

// Keys the list hands its owner: Backspace goes up.
INT_PTR on_vkey_to_item(OpenDialog& d, WORD vk) {
    if (vk != VK_BACK) return -1;
    go_up(d);
    return -2;
}

INT_PTR on_init(HWND hwnd, OpenDialog* d) {
    SetWindowLongPtrA(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(d));
    d->hwnd = hwnd;
    SetWindowTextA(hwnd, d->request->title.c_str());
    HWND types = item(*d, id_file_types);
    for (const FilterItem& f : d->request->filters)
        SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
    SendMessageA(types, CB_SETCURSEL, d->filter, 0);
    EnableWindow(types, !d->request->filters.empty());
    SetDlgItemTextA(hwnd, id_file_name, d->request->name.c_str());
    if (!show_folder(*d, d->request->folder)) {
        d->folder = d->request->folder;
        d->chain = ancestors(d->folder);
        fill_look_in(*d);
    }
    select_name_text(*d);
    return FALSE; // the focus is chosen
}

INT_PTR CALLBACK open_dialog_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) return on_init(hwnd, reinterpret_cast<OpenDialog*>(lp));
    if (msg == WM_MEASUREITEM) {
        // Sent while the controls are made, before the dialog knows itself.
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        mi->itemHeight = row_height;
        return TRUE;
    }
    OpenDialog* d = dialog_of(hwnd);
    if (d == nullptr) return FALSE;
    switch (msg) {
    case WM_COMMAND: return on_command(*d, LOWORD(wp), HIWORD(wp));
    case WM_DRAWITEM: return on_draw_item(*d, *reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
    case WM_VKEYTOITEM:
        if (reinterpret_cast<HWND>(lp) != item(*d, id_file_list)) return FALSE;
        return on_vkey_to_item(*d, LOWORD(wp));
    }
    return FALSE;
}

bool headless() {
    return std::strcmp(backend().name(), "headless") == 0;
}

} // namespace

std::optional<OpenChoice> run_open_dialog(const OpenRequest& request, bool& failed) {
    failed = false;
    OpenDialog d;
    d.request = &request;
    d.filter = request.filter;
    std::vector<DWORD> bytes = open_dialog_template();
    auto t = dialogs::parse_template(reinterpret_cast<const BYTE*>(bytes.data()),
                                     bytes.size() * sizeof(DWORD));
    HWND hwnd = t ? dialogs::create_dialog(nullptr, *t, request.owner, open_dialog_proc,
                                           reinterpret_cast<LPARAM>(&d), false)
                  : nullptr;
    if (hwnd == nullptr) {
        failed = true;
        return std::nullopt;
    }
    // Nobody can answer a dialog on the headless backend but a test's steps.
    auto nobody_there = [&](HWND dialog) {
        if (!headless()) return false;
        std::fprintf(stderr, "open dialog: %s: nobody to answer, cancelled\n",
                     request.title.c_str());
        EndDialog(dialog, IDCANCEL);
        return true;
    };
    INT_PTR result = dialogs::run_modal(hwnd, nobody_there);
    if (result != IDOK) return std::nullopt;
    return d.choice;
}

} // namespace layer::comdlg
