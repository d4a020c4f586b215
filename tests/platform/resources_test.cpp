// Resources compiled from test.rc, read back through the resource calls:
// strings, templates decoded field by field, icons, cursors, bitmaps and
// raw data.
#include "win32.h"

#include "tests/platform/test_resource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

// Looks the resource up in the running program and returns a view, not a copy: the bytes belong to
// the module. A failed lookup gives an empty span, so callers assert on the size or on emptiness
// before they decode.
std::span<const BYTE> resource(LPCSTR name, LPCSTR type) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    return {static_cast<const BYTE*>(LockResource(loaded)), SizeofResource(module, found)};
}

// Little-endian fields of a resource, in order.
class Reader {
  public:
    explicit Reader(std::span<const BYTE> data) : data_(data) {}

    // Reading past the end records a test failure and returns 0 without moving. The zero also ends
    // the string loops in text() and name(), so a truncated resource can't make them run on.
    BYTE byte() {
        if (at_ >= data_.size()) {
            ADD_FAILURE() << "read past the end at " << at_;
            return 0;
        }
        return data_[at_++];
    }
    WORD word() {
        // The low byte is read in its own statement because C++ doesn't fix which operand of |
        // runs first. Bytes 0x34, 0x12 give 0x1234.
        WORD lo = byte();
        return static_cast<WORD>(lo | (byte() << 8));
    }
    DWORD dword() {
        DWORD lo = word();
        // The cast comes before the shift so that a high word of 0x8000 or more is shifted as
        // unsigned rather than into the sign bit of an int.
        return lo | (static_cast<DWORD>(word()) << 16);
    }
    // A zero-terminated UTF-16 string; these tests use ASCII only.
    std::string text() {
        std::string s;
        for (WORD c = word(); c != 0; c = word())
            s.push_back(c < 128 ? static_cast<char>(c) : '?');
        return s;
    }
    // A template's sz_Or_Ord: "#n" for an ordinal.
    std::string name() {
        // The first word decides the form: 0xffff means an ordinal follows, 0 is an empty name,
        // and anything else is already the first character, which is why the loop starts from it.
        // The words 0xffff, 0x0080 come back as "#128".
        WORD first = word();
        if (first == 0xffff) return "#" + std::to_string(word());
        std::string s;
        for (WORD c = first; c != 0; c = word())
            s.push_back(static_cast<char>(c));
        return s;
    }
    // Alignment is counted from the start of the resource, not from its address in memory: offset
    // 34 moves to 36 for n = 4. The skipped padding isn't checked, and the offset may step past
    // the end of the data.
    void align(size_t n) {
        while (at_ % n != 0)
            ++at_;
    }
    size_t offset() const { return at_; }
    // Uses >= because align() can leave the offset beyond the size. Tests check this last, to
    // catch data left over after the fields they expect.
    bool at_end() const { return at_ >= data_.size(); }

  private:
    std::span<const BYTE> data_;
    size_t at_ = 0;
};

// Style words are compared as these strings so that a mismatch prints in hex, where the differing
// bits can be read off.
std::string hex(DWORD v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

// Control styles the tests expect, with the platform's values.
constexpr DWORD child = WS_CHILD | WS_VISIBLE;
constexpr DWORD bs_defpushbutton = 0x0001;
constexpr DWORD bs_autoradiobutton = 0x0009;
constexpr DWORD es_autohscroll = 0x0080;
constexpr DWORD uds_arrowkeys = 0x0020;
constexpr DWORD cbs_dropdownlist = 0x0003;
constexpr DWORD ds_setfont = 0x0040, ds_modalframe = 0x0080, ds_3dlook = 0x0004, ds_center = 0x0800;

// What expect_control() compares one template item with. cls and text are written the way
// Reader::name() returns them, so a predefined class or an icon reference appears as "#" and its
// ordinal, such as "#128" for a button.
struct ExpectedControl {
    DWORD help_id; // extended templates only
    DWORD ex_style;
    DWORD style;
    short x, y, cx, cy;
    DWORD id;
    const char* cls;
    const char* text;
};

// Consumes exactly one item and leaves the reader just after it, so calls must follow the order of
// the items in the template. The checks don't abort, so one wrong value still lets later controls
// be decoded.
void expect_control(Reader& r, bool extended, const ExpectedControl& c) {
    // Items start on DWORD boundaries, while the strings before them can end on any even offset.
    // Aligning before the trace is built makes the reported offset the item's real start.
    r.align(4);
    SCOPED_TRACE(std::string("control ") + std::to_string(c.id) + " at offset " +
                 std::to_string(r.offset()));
    // The two formats store the styles in opposite order: extended items have help id, extended
    // style, style; plain ones have style, then extended style.
    if (extended) {
        EXPECT_EQ(r.dword(), c.help_id);
        EXPECT_EQ(hex(r.dword()), hex(c.ex_style));
        EXPECT_EQ(hex(r.dword()), hex(c.style));
    } else {
        EXPECT_EQ(hex(r.dword()), hex(c.style));
        EXPECT_EQ(hex(r.dword()), hex(c.ex_style));
    }
    // Coordinates are signed, but word() returns an unsigned value. A y of -2 is stored as 0xfffe
    // and would compare as 65534 without the cast.
    EXPECT_EQ(static_cast<short>(r.word()), c.x);
    EXPECT_EQ(static_cast<short>(r.word()), c.y);
    EXPECT_EQ(static_cast<short>(r.word()), c.cx);
    EXPECT_EQ(static_cast<short>(r.word()), c.cy);
    // The id is a DWORD in extended items and a WORD in plain ones. Only the chosen read runs, so
    // the reader advances by 4 or 2 bytes. An id of -1 in a plain template therefore shows up as
    // 0xffff.
    EXPECT_EQ(extended ? r.dword() : r.word(), c.id);
    EXPECT_EQ(r.name(), c.cls);
    EXPECT_EQ(r.name(), c.text);
    // A count of zero means no creation data follows. Any other count would put extra bytes before
    // the next item, which this function doesn't skip.
    EXPECT_EQ(r.word(), 0) << "creation data";
}

} // namespace

TEST(Module, OwnHandleIsFixedAndOtherModulesAreNotFound) {
    HMODULE own = GetModuleHandleA(nullptr);
    EXPECT_NE(own, nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), own);
    // Clearing the last error first ensures that the code checked below was set by this call and
    // isn't left from an earlier one.
    SetLastError(0);
    EXPECT_EQ(GetModuleHandleA("kernel32.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

// The size passed in includes the terminator: with 5 bytes "Hello" becomes "Hell" and the result
// is 4, and with 1 byte only the terminator fits and the result is 0.
TEST(LoadString, CopiesAtMostOneLessThanTheBufferAndCountsIt) {
    const struct {
        UINT id;
        int buffer;
        const char* text;
    } cases[] = {
        {1, 256, "Hello"},
        {1, 6, "Hello"},
        {1, 5, "Hell"},
        {1, 2, "H"},
        {1, 1, ""},
        {15, 256, "fifteen"},   // last of block 1
        {16, 256, "sixteen"},   // first of block 2
        {17, 256, "seventeen"}, // adjacent literals, an id from #define arithmetic
        {IDS_ESCAPES, 256, "a\tb\nc\\d\"e\"fA"},
        {IDS_LATIN, 256, "caf\xc3\xa9 \xe2\x82\xac"}, // from a Windows-1252 script, in UTF-8
        {IDS_UTF8, 256, "caf\xc3\xa9 \xe2\x82\xac"},  // a UTF-8 section of the script
        {IDS_BRACES, 256, "braces"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("string " + std::to_string(c.id) + ", buffer " + std::to_string(c.buffer));
        char buffer[300];
        // Filling with 'x' makes both a missing terminator and an overrun visible. The array is
        // larger than the biggest size passed, 256, so the byte just after the stated size can be
        // inspected below.
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        int copied = LoadStringA(GetModuleHandleA(nullptr), c.id, buffer, c.buffer);
        // The count is in bytes of the converted text, not characters: the accented string has 6
        // characters but counts as 9, since its é takes two bytes and its € three.
        EXPECT_EQ(copied, static_cast<int>(std::strlen(c.text)));
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(buffer[c.buffer], 'x') << "wrote past the buffer";
    }
    char buffer[16];
    EXPECT_EQ(LoadStringA(nullptr, 1, buffer, sizeof buffer), 5)
        << "a null instance is the program";
}

// String ids are stored in blocks of 16: the block is id / 16 + 1 and the slot id % 16. Id 31 is
// slot 15 of block 2, and 48 would be slot 0 of block 4. An empty slot and an absent block must
// give the same result and error.
TEST(LoadString, MissingStringsGiveZeroAndAnEmptyBuffer) {
    // 0, 2 and 14 are empty slots of block 1, 18 and 31 of block 2; 48 and
    // 65535 have no block.
    for (UINT id : {0u, 2u, 14u, 18u, 31u, 48u, 1000u, 65535u}) {
        SCOPED_TRACE("string " + std::to_string(id));
        // The buffer starts non-empty, so finding "" afterwards shows that the call wrote a
        // terminator even though it returned 0.
        char buffer[8] = "xxxxxxx";
        SetLastError(0);
        EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), id, buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, "");
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    }
}

// An ordinal may be given as an integer in the pointer or as a "#n" string, for the name and the
// type alike; "#14" is the same type as RT_GROUP_ICON. Other strings match without regard to case.
TEST(FindResource, TakesOrdinalsNumberStringsAndNamesInAnyCase) {
    const struct {
        LPCSTR name;
        LPCSTR type;
    } cases[] = {
        {MAKEINTRESOURCEA(IDR_SOUND), "WAVE"},
        {"#113", "wave"},
        {"named", "my type"},
        {"NAMED", "My Type"},
        {MAKEINTRESOURCEA(IDD_PLAIN), RT_DIALOG},
        {"#120", "#14"},
        {MAKEINTRESOURCEA(IDR_BLOCK), RT_RCDATA},
    };
    for (const auto& c : cases) {
        // An ordinal is a small integer held in a pointer, so it must be recognised before a
        // std::string is built from it; otherwise that address would be read as text.
        SCOPED_TRACE(IS_INTRESOURCE(c.name) ? std::to_string(LOWORD(c.name)) : std::string(c.name));
        EXPECT_NE(FindResourceA(GetModuleHandleA(nullptr), c.name, c.type), nullptr);
        EXPECT_NE(FindResourceA(nullptr, c.name, c.type), nullptr);
    }
}

// The type is resolved first, so an unknown type gives the type error whatever the name is. The
// name error appears only when the type exists but holds no such entry.
TEST(FindResource, ReportsAMissingTypeBeforeAMissingName) {
    const struct {
        LPCSTR name;
        LPCSTR type;
        DWORD error;
    } cases[] = {
        {MAKEINTRESOURCEA(1), RT_ACCELERATOR, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {MAKEINTRESOURCEA(IDR_SOUND), "NOSUCH", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {MAKEINTRESOURCEA(9999), RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"NOPE", "WAVE", ERROR_RESOURCE_NAME_NOT_FOUND},
        {"NAMED", "WAVE", ERROR_RESOURCE_NAME_NOT_FOUND}, // a name of another type
        {"#113x", "WAVE", ERROR_RESOURCE_NAME_NOT_FOUND}, // not a number: a name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(IS_INTRESOURCE(c.name) ? std::to_string(LOWORD(c.name)) : std::string(c.name));
        SetLastError(0);
        EXPECT_EQ(FindResourceA(GetModuleHandleA(nullptr), c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

// The expected bytes include zeros, values above 0x7f, a quote, a backslash and a newline, so any
// text conversion, escaping or stop at a zero would change the contents or the size.
TEST(Resource, CustomTypeHoldsTheFileBytesExactly) {
    const BYTE expected[] = {'R',  'I',  'F',  'F', 0x00, 0x01, 0x02, 0xff, 0x80,
                             0x7f, 0x00, 0x00, '"', '\\', '\n', 'e',  'n',  'd'};
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDR_SOUND), "WAVE");
    ASSERT_NE(found, nullptr);
    HGLOBAL loaded = LoadResource(module, found);
    ASSERT_NE(loaded, nullptr);
    // The loaded handle is itself the address of the data, which is why the checks below can cast
    // it to a byte pointer.
    EXPECT_EQ(LockResource(loaded), static_cast<LPVOID>(loaded));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(loaded) % 4, 0u) << "resource data is DWORD-aligned";
    // The size has to match before the comparison below, which reads that many bytes from the
    // loaded pointer.
    ASSERT_EQ(SizeofResource(module, found), sizeof expected);
    EXPECT_EQ(
        std::vector<BYTE>(static_cast<BYTE*>(loaded), static_cast<BYTE*>(loaded) + sizeof expected),
        std::vector<BYTE>(std::begin(expected), std::end(expected)));
    EXPECT_FALSE(FreeResource(loaded)) << "the platform answers FALSE";
    // Begin and end come from separate lookups, so this relies on the resource having one fixed
    // address. The iterators outlive their temporary spans because the bytes belong to the module.
    EXPECT_EQ(
        std::vector<BYTE>(resource("NAMED", "MY TYPE").begin(), resource("NAMED", "MY TYPE").end()),
        std::vector<BYTE>(std::begin(expected), std::end(expected)));
}

TEST(Resource, RcdataBlockHoldsWordsDwordsAndUnterminatedStrings) {
    // Read as little-endian, the data starts with the WORD 1 and the DWORD 2. The DWORD sits at
    // offset 2, so values are packed without alignment padding. The last two pairs are 0x263A and
    // 0xFFFF.
    const BYTE expected[] = {1, 0, 2, 0, 0, 0, 'a', 'b', 'c', 0, 0x3a, 0x26, 0xff, 0xff};
    auto data = resource(MAKEINTRESOURCEA(IDR_BLOCK), RT_RCDATA);
    EXPECT_EQ(std::vector<BYTE>(data.begin(), data.end()),
              std::vector<BYTE>(std::begin(expected), std::end(expected)));
}

TEST(DialogTemplate, PlainTemplateDecodes) {
    auto data = resource(MAKEINTRESOURCEA(IDD_PLAIN), RT_DIALOG);
    ASSERT_FALSE(data.empty());
    Reader r(data);
    // The ds_setfont bit announces the font fields: only because it is set do a point size and a
    // face name follow the caption further down.
    EXPECT_EQ(hex(r.dword()), hex(ds_modalframe | WS_POPUP | WS_CAPTION | WS_SYSMENU | ds_setfont));
    EXPECT_EQ(r.dword(), 0u) << "extended style";
    EXPECT_EQ(r.word(), 5) << "controls";
    EXPECT_EQ(r.word(), 10);
    EXPECT_EQ(r.word(), 20);
    EXPECT_EQ(r.word(), 200);
    EXPECT_EQ(r.word(), 100);
    EXPECT_EQ(r.name(), "") << "menu";
    EXPECT_EQ(r.name(), "") << "class";
    EXPECT_EQ(r.text(), "Plain");
    EXPECT_EQ(r.word(), 8) << "point size";
    EXPECT_EQ(r.text(), "MS Sans Serif");
    // The entries are in template order and their number matches the count read from the header.
    // Labels and icons given an id of -1 are listed as 0xffff, and the icon's text is the ordinal
    // of the icon it shows.
    const ExpectedControl controls[] = {
        {0, 0, child | bs_defpushbutton | WS_TABSTOP, 140, 80, 50, 14, 1 /* IDOK */, "#128", "OK"},
        {0, 0, child | SS_LEFT | WS_GROUP, 5, 5, 60, 8, 0xffff, "#130", "Label"},
        {0, 0, child | WS_TABSTOP | es_autohscroll, 5, 20, 100, 12, 1001, "#129", ""},
        {0, 0, child | uds_arrowkeys, 105, 20, 10, 12, 1002, "msctls_updown32", ""},
        {0, 0, child | SS_ICON, 5, 40, 0, 0, 0xffff, "#130", "#120"},
    };
    for (const auto& c : controls)
        expect_control(r, false, c);
    EXPECT_TRUE(r.at_end());
}

TEST(DialogTemplate, ExtendedTemplateDecodes) {
    auto data = resource(MAKEINTRESOURCEA(IDD_EXTENDED), RT_DIALOG);
    ASSERT_FALSE(data.empty());
    Reader r(data);
    // These two words tell an extended template from a plain one, which begins directly with its
    // style. The help id and extended style then come before the style, the reverse of the plain
    // header.
    EXPECT_EQ(r.word(), 1) << "version";
    EXPECT_EQ(r.word(), 0xffff) << "signature";
    EXPECT_EQ(r.dword(), 7u) << "help id";
    EXPECT_EQ(hex(r.dword()), hex(WS_EX_CONTROLPARENT | WS_EX_STATICEDGE | WS_EX_NOPARENTNOTIFY));
    // CAPTION brings WS_CAPTION with it.
    EXPECT_EQ(hex(r.dword()), hex(ds_setfont | ds_modalframe | ds_3dlook | ds_center | WS_POPUP |
                                  WS_SYSMENU | WS_MINIMIZEBOX | WS_CAPTION));
    EXPECT_EQ(r.word(), 4) << "controls";
    EXPECT_EQ(r.word(), 0);
    EXPECT_EQ(r.word(), 0);
    EXPECT_EQ(r.word(), 231);
    EXPECT_EQ(r.word(), 220);
    EXPECT_EQ(r.name(), "#110") << "menu";
    EXPECT_EQ(r.name(), "DawnrigTest") << "class";
    EXPECT_EQ(r.text(), "Extended");
    EXPECT_EQ(r.word(), 8) << "point size";
    // An extended template puts a weight and two single bytes, italic and charset, between the
    // point size and the face name. The two bytes together fill one word, so the name still starts
    // on an even offset.
    EXPECT_EQ(r.word(), 700) << "weight";
    EXPECT_EQ(r.byte(), 1) << "italic";
    EXPECT_EQ(r.byte(), 1) << "charset";
    EXPECT_EQ(r.text(), "MS Sans Serif");
    const ExpectedControl controls[] = {
        {0, 0, child | WS_TABSTOP, 176, 197, 50, 14, 40012, "#128", "Settings..."},
        {0, WS_EX_DLGMODALFRAME, child | SS_LEFT | WS_BORDER | WS_GROUP, 12, 69, 206, 64, 1000,
         "#130", ""},
        {55, 0, child | bs_autoradiobutton | WS_GROUP, 1, -2, 3, 4, 1003, "#128", "&Radio"},
        // A combo box given a style keeps its own type, without defaults.
        {0, 0, child | cbs_dropdownlist | WS_VSCROLL, 5, 5, 50, 60, 1004, "#133", ""},
    };
    for (const auto& c : controls)
        expect_control(r, true, c);
    EXPECT_TRUE(r.at_end());
}

// Each entry stands for one kind of control statement with no style of its own, so the style
// column shows what the statement supplies: for example, push buttons get WS_TABSTOP, while the
// group box, list box and scroll bar don't.
TEST(DialogTemplate, ControlStatementsImplyTheirClassAndDefaultStyle) {
    auto data = resource(MAKEINTRESOURCEA(IDD_CONTROLS), RT_DIALOG);
    ASSERT_FALSE(data.empty());
    Reader r(data);
    EXPECT_EQ(hex(r.dword()), hex(WS_POPUP | WS_BORDER | WS_SYSMENU)) << "a dialog without STYLE";
    EXPECT_EQ(r.dword(), 0u);
    EXPECT_EQ(r.word(), 15) << "controls";
    // Skips the dialog's position and size, which this test doesn't check, to reach the menu name.
    for (int i = 0; i < 4; ++i)
        r.word();
    EXPECT_EQ(r.name(), "");
    EXPECT_EQ(r.name(), "");
    EXPECT_EQ(r.text(), "") << "no caption";
    // No DS_SETFONT, so no font follows.
    const ExpectedControl controls[] = {
        {0, 0, child | WS_GROUP | 0x0000 /* SS_LEFT */, 0, 0, 1, 1, 1, "#130", "l"},
        {0, 0, child | WS_GROUP | 0x0002 /* SS_RIGHT */, 0, 0, 1, 1, 2, "#130", "r"},
        {0, 0, child | WS_GROUP | 0x0001 /* SS_CENTER */, 0, 0, 1, 1, 3, "#130", "c"},
        {0, 0, child | WS_TABSTOP | 0x0000 /* BS_PUSHBUTTON */, 0, 0, 1, 1, 4, "#128", "p"},
        {0, 0, child | WS_TABSTOP | 0x0001 /* BS_DEFPUSHBUTTON */, 0, 0, 1, 1, 5, "#128", "d"},
        {0, 0, child | 0x0007 /* BS_GROUPBOX */, 0, 0, 1, 1, 6, "#128", "g"},
        {0, 0, child | WS_TABSTOP | 0x0002 /* BS_CHECKBOX */, 0, 0, 1, 1, 7, "#128", "x"},
        {0, 0, child | WS_TABSTOP | 0x0003 /* BS_AUTOCHECKBOX */, 0, 0, 1, 1, 8, "#128", "a"},
        {0, 0, child | WS_TABSTOP | 0x0004 /* BS_RADIOBUTTON */, 0, 0, 1, 1, 9, "#128", "o"},
        {0, 0, child | WS_TABSTOP | 0x0009 /* BS_AUTORADIOBUTTON */, 0, 0, 1, 1, 10, "#128", "u"},
        {0, 0, child | WS_TABSTOP | WS_BORDER | 0x0000 /* ES_LEFT */, 0, 0, 1, 1, 11, "#129", ""},
        {0, 0, child | WS_TABSTOP | 0x0001 /* CBS_SIMPLE */, 0, 0, 1, 1, 12, "#133", ""},
        {0, 0, child | WS_BORDER | 0x0001 /* LBS_NOTIFY */, 0, 0, 1, 1, 13, "#131", ""},
        {0, 0, child | 0x0000 /* SBS_HORZ */, 0, 0, 1, 1, 14, "#132", ""},
        {0, 0, child | SS_ICON, 0, 0, 0, 0, 15, "#130", "#120"},
    };
    for (const auto& c : controls)
        expect_control(r, false, c);
    EXPECT_TRUE(r.at_end());
}

namespace {

// In a plain menu both markers share the flags word with the item's state. mf_end sits on the last
// item of each level, and is the only sign that the level is over.
constexpr WORD mf_popup = 0x0010, mf_end = 0x0080;

// One line per item, indented by level: "popup FLAGS text" or
// "item FLAGS ID text".
void decode_menu(Reader& r, int depth, std::vector<std::string>& out) {
    // A level normally ends at its mf_end item. The end-of-data test and the limit of 100 items
    // per level stop the loop when that marker is missing or the data is malformed.
    for (int guard = 0; guard < 100 && !r.at_end(); ++guard) {
        WORD flags = r.word();
        char line[160];
        // A popup entry has no id: its text follows the flags directly. Reading an id here would
        // swallow the first character and shift everything after it.
        if (flags & mf_popup) {
            std::string text = r.text();
            // The "%*s" with an empty string prints depth * 2 spaces, so an item at depth 1 is
            // indented by two.
            std::snprintf(line, sizeof line, "%*spopup %04X %s", depth * 2, "", flags,
                          text.c_str());
            out.push_back(line);
            // The popup's own line is added first, so parents come before children. The nested
            // call reads up to the submenu's last item and leaves the reader at the next entry of
            // this level.
            decode_menu(r, depth + 1, out);
        } else {
            WORD id = r.word();
            std::string text = r.text();
            std::snprintf(line, sizeof line, "%*sitem %04X %u %s", depth * 2, "", flags, id,
                          text.c_str());
            out.push_back(line);
        }
        // Tested only after any submenu has been read, because a popup that is last in its level
        // still has children. In the tray menu, 008A ends the submenu and returns to the top
        // level, where 4080 ends the menu.
        if (flags & mf_end) return;
    }
}

// "popup|item type state id [help] text", with the level's last item marked.
void decode_menu_ex(Reader& r, int depth, std::vector<std::string>& out) {
    for (int guard = 0; guard < 100 && !r.at_end(); ++guard) {
        // The declarators are initialised from left to right, so the three reads follow the order
        // of the fields.
        DWORD type = r.dword(), state = r.dword(), id = r.dword();
        WORD info = r.word();
        std::string text = r.text();
        // The next field is a DWORD on a 4-byte boundary. The "&File" entry starts at offset 8 and
        // takes 12 bytes of fields, 2 of info and 12 of text, ending at 34, so its help id is at
        // 36.
        r.align(4);
        char line[160];
        // In this format bit 0x01 of the info word marks a submenu and 0x80 the last item of a
        // level, separate from type and state. Only an entry with a submenu has a help id after
        // its text.
        if (info & 0x01) {
            DWORD help = r.dword();
            std::snprintf(line, sizeof line, "%*spopup %X %X %u %u %s%s", depth * 2, "", type,
                          state, id, help, text.c_str(), info & 0x80 ? " (last)" : "");
            out.push_back(line);
            decode_menu_ex(r, depth + 1, out);
        } else {
            std::snprintf(line, sizeof line, "%*sitem %X %X %u %s%s", depth * 2, "", type, state,
                          id, text.c_str(), info & 0x80 ? " (last)" : "");
            out.push_back(line);
        }
        if (info & 0x80) return;
    }
}

} // namespace

TEST(MenuTemplate, StandardMenuDecodes) {
    auto data = resource(MAKEINTRESOURCEA(IDM_TRAY), RT_MENU);
    ASSERT_FALSE(data.empty());
    Reader r(data);
    EXPECT_EQ(r.word(), 0) << "version";
    EXPECT_EQ(r.word(), 0) << "header size";
    std::vector<std::string> items;
    decode_menu(r, 0, items);
    // Indentation shows the nesting and the flags are in hex. The end marker stays in the printed
    // flags: 008A is 0x80 for the end, 0x08 checked and 0x02 disabled.
    const std::vector<std::string> expected = {
        "popup 0010 PopUp Menu",
        "  item 0000 40009 &Dawnrig...",
        "  item 0000 0 ",                 // separator
        "  item 0001 40010 &Grey",        // MF_GRAYED
        "  item 008A 40011 &Checked\tF2", // MF_CHECKED, MF_DISABLED, MF_END
        "item 4080 40007 E&xit",          // MF_HELP, MF_END
    };
    EXPECT_EQ(items, expected);
    EXPECT_TRUE(r.at_end());
}

TEST(MenuTemplate, ExtendedMenuDecodes) {
    auto data = resource(MAKEINTRESOURCEA(IDM_EXTENDED), RT_MENU);
    ASSERT_FALSE(data.empty());
    Reader r(data);
    EXPECT_EQ(r.word(), 1) << "version";
    // Counted from the end of this field, so the 4 bytes skipped are the help id and the first
    // item starts at offset 8.
    EXPECT_EQ(r.word(), 4) << "offset of the items";
    EXPECT_EQ(r.dword(), 0u) << "help id";
    std::vector<std::string> items;
    decode_menu_ex(r, 0, items);
    const std::vector<std::string> expected = {
        "popup 0 0 200 77 &File",
        "  item 0 1000 201 &Default",     // MFS_DEFAULT
        "  item 800 0 0 ",                // MFT_SEPARATOR
        "  item 200 8 202 &Radio (last)", // MFT_RADIOCHECK, MFS_CHECKED
        "item 0 0 203 &Help (last)",
    };
    EXPECT_EQ(items, expected);
    EXPECT_TRUE(r.at_end());
}

TEST(IconResources, GroupNamesEachImageSplitOutOfTheFile) {
    auto group = resource(MAKEINTRESOURCEA(IDI_WATCH), RT_GROUP_ICON);
    // A group is a 6-byte header followed by a 14-byte entry for each image, here 34 bytes. The
    // entries hold no pixels, only the id of a separate RT_ICON resource.
    ASSERT_EQ(group.size(), 6u + 2 * 14);
    Reader r(group);
    EXPECT_EQ(r.word(), 0);
    EXPECT_EQ(r.word(), 1) << "icons";
    EXPECT_EQ(r.word(), 2) << "images";
    // The sizes follow from the image layout. At 16x16 with 4 bits: 40 header + 64 palette + 128
    // colour + 64 mask = 296. At 32x32 with 1 bit: 40 + 8 + 128 + 128 = 304.
    const struct {
        BYTE width, height, colours;
        WORD planes, bit_count;
        DWORD bytes;
        BYTE first_pixels; // the first byte of the colour image
        DWORD palette_bytes;
    } images[] = {
        {16, 16, 16, 1, 4, 296, 0x12, 64},
        {32, 32, 2, 1, 1, 304, 0xa5, 8}, // planes and bit count taken from the image
    };
    for (const auto& e : images) {
        SCOPED_TRACE("image " + std::to_string(e.width));
        EXPECT_EQ(r.byte(), e.width);
        EXPECT_EQ(r.byte(), e.height);
        EXPECT_EQ(r.byte(), e.colours);
        EXPECT_EQ(r.byte(), 0);
        EXPECT_EQ(r.word(), e.planes);
        EXPECT_EQ(r.word(), e.bit_count);
        EXPECT_EQ(r.dword(), e.bytes);
        WORD id = r.word();
        auto image = resource(MAKEINTRESOURCEA(id), RT_ICON);
        // Checked fatally because the pixel check below indexes the span directly, without the
        // bounds test that Reader makes.
        ASSERT_EQ(image.size(), e.bytes);
        Reader dib(image);
        EXPECT_EQ(dib.dword(), 40u) << "BITMAPINFOHEADER";
        EXPECT_EQ(dib.dword(), e.width);
        EXPECT_EQ(dib.dword(), 2u * e.height) << "colour and mask";
        // Pixels start after the header and the palette, at offset 104 for the 16-colour image and
        // 48 for the two-colour one.
        EXPECT_EQ(image[40 + e.palette_bytes], e.first_pixels);
    }
}

TEST(CursorResources, GroupAndImageCarryTheHotSpot) {
    auto group = resource(MAKEINTRESOURCEA(IDC_HAND), RT_GROUP_CURSOR);
    ASSERT_EQ(group.size(), 6u + 14);
    Reader r(group);
    EXPECT_EQ(r.word(), 0);
    EXPECT_EQ(r.word(), 2) << "cursors";
    EXPECT_EQ(r.word(), 1) << "images";
    // Cursor entries are as long as icon entries but hold width and height as WORDs, where icons
    // have single bytes for width, height and colours. The height counts colour and mask together,
    // so 64 means a 32-pixel cursor.
    EXPECT_EQ(r.word(), 32) << "width";
    EXPECT_EQ(r.word(), 64) << "height of colour and mask";
    EXPECT_EQ(r.word(), 1) << "planes";
    EXPECT_EQ(r.word(), 1) << "bit count";
    EXPECT_EQ(r.dword(), 304u + 4) << "image with its hot spot";
    WORD id = r.word();
    auto image = resource(MAKEINTRESOURCEA(id), RT_CURSOR);
    // The 304-byte image is preceded by two WORDs with the hot spot, so offsets into the image are
    // 4 higher than in an icon.
    ASSERT_EQ(image.size(), 308u);
    Reader cursor(image);
    EXPECT_EQ(cursor.word(), 6) << "hot spot x";
    EXPECT_EQ(cursor.word(), 0) << "hot spot y";
    EXPECT_EQ(cursor.dword(), 40u) << "BITMAPINFOHEADER";
    // 4 bytes of hot spot, 40 of header and 8 for a two-entry palette put the first pixel byte at
    // offset 52.
    EXPECT_EQ(image[4 + 40 + 8], 0x0f) << "first byte of the colour image";
}

TEST(BitmapResources, HoldTheFileWithoutItsFileHeader) {
    auto bitmap = resource(MAKEINTRESOURCEA(IDB_PICTURE), RT_BITMAP);
    // The 14-byte file header is dropped, which leaves 56 bytes: 40 of info header and 16 of
    // pixels.
    ASSERT_EQ(bitmap.size(), 70u - 14);
    Reader r(bitmap);
    EXPECT_EQ(r.dword(), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(r.dword(), 2u) << "width";
    EXPECT_EQ(r.dword(), 2u) << "height";
    EXPECT_EQ(r.word(), 1) << "planes";
    EXPECT_EQ(r.word(), 24) << "bit count";
    // Pixels are stored blue, green, red, with the bottom row first. Each row has 6 bytes of
    // colour padded to 8: blue and green below, red and white above.
    const BYTE pixels[] = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0};
    EXPECT_EQ(std::vector<BYTE>(bitmap.begin() + 40, bitmap.end()),
              std::vector<BYTE>(std::begin(pixels), std::end(pixels)));
}
