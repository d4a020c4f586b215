// DIALOG and DIALOGEX, in the platform's DLGTEMPLATE and DLGTEMPLATEEX
// layouts. Control statements other than CONTROL name a class and add
// default styles, as the platform's compiler does.
#include "parser.h"

#include "text.h"

#include <cctype>
#include <optional>

namespace rc {

namespace {

constexpr uint32_t ws_child = 0x40000000;
constexpr uint32_t ws_visible = 0x10000000;
constexpr uint32_t ws_border = 0x00800000;
constexpr uint32_t ws_popup = 0x80000000;
// Contains the ws_border bit as well.
constexpr uint32_t ws_caption = 0x00C00000;
constexpr uint32_t ws_sysmenu = 0x00080000;
constexpr uint32_t ws_group = 0x00020000;
constexpr uint32_t ws_tabstop = 0x00010000;
constexpr uint32_t ds_setfont = 0x0040;

// These class numbers are written after a 0xFFFF marker in place of a class name.
constexpr uint16_t button_class = 0x0080;
constexpr uint16_t edit_class = 0x0081;
constexpr uint16_t static_class = 0x0082;
constexpr uint16_t listbox_class = 0x0083;
constexpr uint16_t scrollbar_class = 0x0084;
constexpr uint16_t combobox_class = 0x0085;

// The operands that follow a keyword. control() uses this to decide whether a text comes first and
// whether the size may be left out.
enum class Shape {
    text,    // KEYWORD text, id, x, y, cx, cy [, style [, exstyle [, help]]]
    no_text, // KEYWORD id, x, y, cx, cy [, style [, exstyle [, help]]]
    icon,    // ICON name, id, x, y [, cx, cy [, style [, exstyle [, help]]]]
};

// One row of the table that control() searches by keyword; atom and style fill in what the short
// statements do not spell out.
struct ControlKind {
    const char* keyword;
    uint16_t atom;
    uint32_t style; // added to WS_CHILD | WS_VISIBLE
    Shape shape;
};

// clang-format off
const ControlKind control_kinds[] = {
    // keyword          class            default style                                    shape
    {"LTEXT",           static_class,    0x0000 /* SS_LEFT */ | ws_group,                 Shape::text},
    {"RTEXT",           static_class,    0x0002 /* SS_RIGHT */ | ws_group,                Shape::text},
    {"CTEXT",           static_class,    0x0001 /* SS_CENTER */ | ws_group,               Shape::text},
    {"PUSHBUTTON",      button_class,    0x0000 /* BS_PUSHBUTTON */ | ws_tabstop,         Shape::text},
    {"DEFPUSHBUTTON",   button_class,    0x0001 /* BS_DEFPUSHBUTTON */ | ws_tabstop,      Shape::text},
    {"PUSHBOX",         button_class,    0x000A /* BS_PUSHBOX */ | ws_tabstop,            Shape::text},
    {"GROUPBOX",        button_class,    0x0007 /* BS_GROUPBOX */,                        Shape::text},
    {"CHECKBOX",        button_class,    0x0002 /* BS_CHECKBOX */ | ws_tabstop,           Shape::text},
    {"AUTOCHECKBOX",    button_class,    0x0003 /* BS_AUTOCHECKBOX */ | ws_tabstop,       Shape::text},
    {"STATE3",          button_class,    0x0005 /* BS_3STATE */ | ws_tabstop,             Shape::text},
    {"AUTO3STATE",      button_class,    0x0006 /* BS_AUTO3STATE */ | ws_tabstop,         Shape::text},
    {"RADIOBUTTON",     button_class,    0x0004 /* BS_RADIOBUTTON */ | ws_tabstop,        Shape::text},
    {"AUTORADIOBUTTON", button_class,    0x0009 /* BS_AUTORADIOBUTTON */ | ws_tabstop,    Shape::text},
    {"EDITTEXT",        edit_class,      0x0000 /* ES_LEFT */ | ws_border | ws_tabstop,   Shape::no_text},
    {"COMBOBOX",        combobox_class,  0x0001 /* CBS_SIMPLE */ | ws_tabstop,            Shape::no_text},
    {"LISTBOX",         listbox_class,   0x0001 /* LBS_NOTIFY */ | ws_border,             Shape::no_text},
    {"SCROLLBAR",       scrollbar_class, 0x0000 /* SBS_HORZ */,                           Shape::no_text},
    {"ICON",            static_class,    0x0003 /* SS_ICON */,                            Shape::icon},
};
// clang-format on

// Class names the platform's templates carry as atoms.
std::optional<uint16_t> class_atom(const std::string& name) {
    static const struct {
        const char* name;
        uint16_t atom;
    } atoms[] = {{"BUTTON", button_class},       {"EDIT", edit_class},
                 {"STATIC", static_class},       {"LISTBOX", listbox_class},
                 {"SCROLLBAR", scrollbar_class}, {"COMBOBOX", combobox_class}};
    // The lookup ignores case by comparing an upper-case copy. No match means that the class has
    // to be written by name.
    std::string u;
    // Through unsigned char, since toupper is undefined for negative values other than EOF, and
    // char may be signed.
    for (char c : name)
        u.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    for (const auto& a : atoms)
        if (u == a.name) return a.atom;
    return std::nullopt;
}

TemplateName ordinal_name(uint16_t n) {
    return TemplateName{true, n, {}};
}

TemplateName text_name(std::u16string s) {
    return TemplateName{false, 0, std::move(s)};
}

// Numbers stay ordinals; string names are widened from Windows-1252 to the UTF-16 that templates
// hold.
TemplateName resource_id_name(const ResourceId& id) {
    if (!id.is_string()) return ordinal_name(id.ordinal);
    return text_name(decode(id.string, CodePage::windows_1252));
}

// sz_Or_Ord: 0xFFFF and an ordinal, or a zero-terminated UTF-16 string
// (a lone zero when empty).
void write_name(ByteWriter& w, const TemplateName& n) {
    // The marker tells a reader which form follows: ordinal 0x0080 becomes the bytes FF FF 80 00.
    if (n.is_ordinal) {
        w.u16(0xffff);
        w.u16(n.ordinal);
    } else {
        w.wstring(n.text);
    }
}

} // namespace

// One parsed control, held until the dialog's header is written. Its style already includes the
// defaults, and its id keeps 32 bits although a plain DIALOG stores only 16.
struct DialogControl {
    TemplateName cls;
    TemplateName text;
    uint32_t id = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t style = 0;
    uint32_t ex_style = 0;
    uint32_t help_id = 0;
};

// Accepts a quoted text, a resource name or a number, which becomes an ordinal. The order matters:
// an identifier is taken as a name before an expression is tried.
TemplateName Parser::control_text() {
    if (peek().kind == TokenKind::string) return text_name(text("the control's text"));
    // NOT begins an expression, so it must not be taken for a resource name.
    if (peek().kind == TokenKind::identifier && !peek().keyword("NOT"))
        return resource_id_name(resource_name("the control's text"));
    if (at_expression()) return ordinal_name(static_cast<uint16_t>(expression()));
    unexpected("the control's text");
}

// BUTTON and "button" both give ordinal 0x0080. An unknown name is kept as text in the case it was
// written, and a number is taken as the ordinal itself.
TemplateName Parser::control_class() {
    const Token& t = peek();
    if (t.kind == TokenKind::string || t.kind == TokenKind::identifier) {
        std::u16string name = t.kind == TokenKind::string
                                  ? text("a class name")
                                  : decode(next().text, CodePage::windows_1252);
        if (name.empty()) fail(t.where, "empty class name");
        // The Windows-1252 form serves only this lookup; the template gets the UTF-16 name.
        if (auto atom = class_atom(to_windows_1252(name))) return ordinal_name(*atom);
        return text_name(name);
    }
    if (at_expression()) return ordinal_name(static_cast<uint16_t>(expression()));
    unexpected("a class name");
}

// Reads one statement of the dialog's body. CONTROL gives its class and style before the
// rectangle, while the short forms take the class from control_kinds and may give a style after
// the rectangle.
DialogControl Parser::control() {
    DialogControl c;
    const Token& keyword = next();
    if (keyword.keyword("CONTROL")) {
        c.text = control_text();
        expect_punct(",");
        c.id = expression();
        expect_punct(",");
        c.cls = control_class();
        expect_punct(",");
        c.style = flags(ws_child | ws_visible);
        expect_punct(",");
        c.x = coordinate();
        expect_punct(",");
        c.y = coordinate();
        expect_punct(",");
        c.cx = coordinate();
        expect_punct(",");
        c.cy = coordinate();
        // The optional operands go by position, so a help id can be given only after an extended
        // style.
        if (accept_punct(",")) c.ex_style = flags(0);
        if (accept_punct(",")) c.help_id = expression();
        return c;
    }
    const ControlKind* kind = nullptr;
    for (const ControlKind& k : control_kinds)
        if (keyword.keyword(k.keyword)) kind = &k;
    if (!kind) fail(keyword.where, "expected a control statement, found " + keyword.describe());
    c.cls = ordinal_name(kind->atom);
    // Only ICON may name its text by ordinal or resource name; the other kinds with a text need a
    // quoted string.
    if (kind->shape != Shape::no_text) {
        c.text =
            kind->shape == Shape::icon ? control_text() : text_name(text("the control's text"));
        expect_punct(",");
    }
    c.id = expression();
    expect_punct(",");
    c.x = coordinate();
    expect_punct(",");
    c.y = coordinate();
    // For ICON the comma itself shows that a size follows, and this test consumes it. The other
    // shapes stop at the first condition, leaving their comma for the next line to require. "ICON
    // 1, 2, 10, 10" therefore keeps cx and cy at 0.
    bool sized = kind->shape != Shape::icon || accept_punct(",");
    if (kind->shape != Shape::icon) expect_punct(",");
    if (sized) {
        c.cx = coordinate();
        expect_punct(",");
        c.cy = coordinate();
    }
    uint32_t base = ws_child | ws_visible | kind->style;
    // An ICON without a size can have no style either, as the missing comma has already ended the
    // statement.
    if (sized && accept_punct(",")) {
        // A combo box's default type would spoil the type given with it.
        if (kind->atom == combobox_class) base = ws_child | ws_visible;
        // For example, CBS_SIMPLE (1) combined with CBS_DROPDOWN (2) would give 3, which is
        // CBS_DROPDOWNLIST.
        c.style = flags(base);
        if (accept_punct(",")) c.ex_style = flags(0);
        if (accept_punct(",")) c.help_id = expression();
    } else {
        // With no style given the whole default holds, including CBS_SIMPLE for a combo box.
        c.style = base;
    }
    return c;
}

// Parses the whole statement before writing a byte, because the header holds the control count and
// the final style, both known only at the end.
void Parser::dialog(const ResourceId& name, bool extended, const Location& at) {
    memory_options();
    int16_t x = coordinate();
    expect_punct(",");
    int16_t y = coordinate();
    expect_punct(",");
    int16_t cx = coordinate();
    expect_punct(",");
    int16_t cy = coordinate();
    uint32_t help_id = 0;
    if (extended && accept_punct(",")) help_id = expression();

    uint16_t language = language_;
    // 0x80880000 in all. A STYLE statement replaces it entirely instead of adding to it.
    uint32_t style = ws_popup | ws_border | ws_sysmenu;
    uint32_t ex_style = 0;
    bool has_caption = false;
    std::u16string caption;
    TemplateName menu_name;
    TemplateName class_name;
    bool has_font = false;
    uint16_t point_size = 0, weight = 0;
    // Used when FONT leaves out the charset; weight and italic then stay 0.
    uint8_t italic = 0, charset = 1; // DEFAULT_CHARSET
    std::u16string face;
    // The statements may come in any order, and a repeated one overrides the earlier. The first
    // token that starts none of them ends the loop and is left for expect_begin().
    for (;;) {
        if (common_option(language)) continue;
        // Taken before the keyword is consumed, so that an error about FONT points at the keyword.
        Location where = peek().where;
        if (accept_keyword("STYLE")) {
            style = flags(0);
        } else if (accept_keyword("EXSTYLE")) {
            ex_style = flags(0);
        } else if (accept_keyword("CAPTION")) {
            has_caption = true;
            caption = text("the caption in double quotes");
        } else if (accept_keyword("MENU")) {
            menu_name = resource_id_name(resource_name("a menu name"));
        } else if (accept_keyword("CLASS")) {
            class_name = peek().kind == TokenKind::string
                             ? text_name(text("a class name"))
                             : ordinal_name(static_cast<uint16_t>(expression()));
        } else if (accept_keyword("FONT")) {
            has_font = true;
            point_size = static_cast<uint16_t>(expression());
            expect_punct(",");
            face = text("the font's face name");
            // Must precede the three optional operands below, which a plain template has no fields
            // for.
            if (peek().punct(",") && !extended)
                fail(where, "weight, italic and charset of FONT need DIALOGEX");
            if (accept_punct(",")) weight = static_cast<uint16_t>(expression());
            if (accept_punct(",")) italic = static_cast<uint8_t>(expression());
            if (accept_punct(",")) charset = static_cast<uint8_t>(expression());
        } else {
            break;
        }
    }
    // Applied after the loop, since a STYLE that follows CAPTION or FONT would otherwise wipe
    // these bits out.
    if (has_caption) style |= ws_caption;
    // The bit tells a reader of the template that font fields follow the caption, so the bit and
    // the statement have to agree.
    if (has_font)
        style |= ds_setfont;
    else if (style & ds_setfont)
        fail(at, "DS_SETFONT needs a FONT statement");

    expect_begin();
    std::vector<DialogControl> controls;
    while (!accept_end())
        controls.push_back(control());
    // The header stores the count in 16 bits.
    if (controls.size() > 0xffff) fail(at, "too many controls");

    ByteWriter w;
    if (extended) {
        // Version 1, then the 0xFFFF signature that marks the extended layout. A plain template
        // begins with its style instead, and has style and extended style in the opposite order.
        w.u16(1);
        w.u16(0xffff);
        w.u32(help_id);
        w.u32(ex_style);
        w.u32(style);
    } else {
        w.u32(style);
        w.u32(ex_style);
    }
    w.u16(static_cast<uint32_t>(controls.size()));
    // Negative values keep their two's complement form: -1 is written as 0xFFFF.
    for (int16_t v : {x, y, cx, cy})
        w.u16(static_cast<uint16_t>(v));
    write_name(w, menu_name);
    write_name(w, class_name);
    // Written even without a CAPTION, as a lone zero, because the field is not optional.
    w.wstring(caption);
    if (style & ds_setfont) {
        w.u16(point_size);
        if (extended) {
            w.u16(weight);
            w.u8(italic);
            w.u8(charset);
        }
        w.wstring(face);
    }
    for (const DialogControl& c : controls) {
        // Each control starts on a multiple of 4 bytes from the template's start: at size 50, two
        // zeros are added. Padding comes before a control, so none follows the last one.
        w.align(4);
        if (extended) {
            w.u32(c.help_id);
            w.u32(c.ex_style);
            w.u32(c.style);
        } else {
            w.u32(c.style);
            w.u32(c.ex_style);
        }
        for (int16_t v : {c.x, c.y, c.cx, c.cy})
            w.u16(static_cast<uint16_t>(v));
        // An id of -1 is 0xFFFFFFFF in the extended layout and 0xFFFF in the plain one.
        if (extended)
            w.u32(c.id);
        else
            w.u16(c.id & 0xffff);
        write_name(w, c.cls);
        write_name(w, c.text);
        w.u16(0); // no creation data
    }
    add(ResourceId::number(type::dialog), name, language, w.take(), at);
}

} // namespace rc
