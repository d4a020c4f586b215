// The Open dialog's layout, in dialog units of "MS Sans Serif" 8, in the
// classic arrangement: "Look in" with the up button on top, the list of
// the folder, then the name and the type with Open and Cancel beside
// them. The order of the table is the tab order.
#include "comdlg/open_dialog_template.h"

#include "comdlg/open_dialog.h"

#include <cstring>
#include <string_view>

namespace layer::comdlg {
namespace {

constexpr WORD button_class = 0x0080;
constexpr WORD edit_class = 0x0081;
constexpr WORD static_class = 0x0082;
constexpr WORD listbox_class = 0x0083;
constexpr WORD combobox_class = 0x0085;

struct Control {
    WORD cls;
    DWORD style; // WS_CHILD | WS_VISIBLE come with every control
    DWORD ex_style;
    short x, y, cx, cy;
    int id;
    const char* text;
};

constexpr DWORD label = SS_LEFT;
constexpr DWORD tab = WS_TABSTOP;

// clang-format off
constexpr Control controls[] = {
    // class           style                                                    ex style          x    y    cx   cy   id                   text
    {static_class,   label | WS_GROUP,                                          0,                  7,   8,  38,   8, id_look_in_label,    "Look &in:"},
    {combobox_class, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | tab,
                                                                                0,                 45,   5, 160, 150, id_look_in,          ""},
    {button_class,   BS_OWNERDRAW,                                              0,                209,   5,  16,  14, id_up,               "Up One Level"},
    {listbox_class,  LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT | WS_VSCROLL | tab,
                                                                                WS_EX_CLIENTEDGE,   7,  23, 256,  86, id_file_list,        ""},
    {static_class,   label | WS_GROUP,                                          0,                  7, 117,  50,   8, id_file_name_label,  "File &name:"},
    {edit_class,     ES_AUTOHSCROLL | tab,                                      WS_EX_CLIENTEDGE,  60, 115, 148,  12, id_file_name,        ""},
    {static_class,   label | WS_GROUP,                                          0,                  7, 134,  50,   8, id_file_types_label, "Files of &type:"},
    {combobox_class, CBS_DROPDOWNLIST | WS_VSCROLL | tab,                       0,                 60, 132, 148, 100, id_file_types,       ""},
    {button_class,   BS_DEFPUSHBUTTON | WS_GROUP | tab,                         0,                213, 114,  50,  14, IDOK,                "&Open"},
    {button_class,   BS_PUSHBUTTON | tab,                                       0,                213, 131,  50,  14, IDCANCEL,            "Cancel"},
};
// clang-format on

constexpr short dialog_cx = 270;
constexpr short dialog_cy = 152;

class Writer {
  public:
    void word(uint32_t v) {
        bytes_.push_back(static_cast<BYTE>(v & 0xFF));
        bytes_.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
    }
    void dword(uint32_t v) {
        word(v & 0xFFFF);
        word(v >> 16);
    }
    void text(std::string_view s) {
        for (char c : s)
            word(static_cast<unsigned char>(c)); // the texts here are ASCII
        word(0);
    }
    void align4() {
        while (bytes_.size() % 4 != 0)
            bytes_.push_back(0);
    }
    std::vector<DWORD> words() const {
        std::vector<DWORD> out((bytes_.size() + 3) / 4, 0);
        std::memcpy(out.data(), bytes_.data(), bytes_.size());
        return out;
    }

  private:
    std::vector<BYTE> bytes_;
};

} // namespace

std::vector<DWORD> open_dialog_template() {
    Writer w;
    w.dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER |
            DS_3DLOOK);
    w.dword(0);
    w.word(static_cast<uint16_t>(std::size(controls)));
    for (short v : {short(0), short(0), dialog_cx, dialog_cy})
        w.word(static_cast<uint16_t>(v));
    w.word(0); // no menu
    w.word(0); // the dialog class
    w.text("Open");
    w.word(8);
    w.text("MS Sans Serif");
    for (const Control& c : controls) {
        w.align4();
        w.dword(c.style | WS_CHILD | WS_VISIBLE);
        w.dword(c.ex_style);
        for (short v : {c.x, c.y, c.cx, c.cy})
            w.word(static_cast<uint16_t>(v));
        w.word(static_cast<uint16_t>(c.id));
        w.word(0xFFFF);
        w.word(c.cls);
        w.text(c.text);
        w.word(0); // no creation data
    }
    return w.words();
}

} // namespace layer::comdlg
