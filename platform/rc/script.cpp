// The script's top level, what statements share (names, expressions, file
// names, options), string tables and raw data.
#include "parser.h"

#include "text.h"

#include <cctype>

namespace rc {

namespace {

// Turns a finished token list into resources, statement by statement, by recursive descent.
// parse() reads statements from the top level and hands every resource definition to resource(),
// which picks a reader by type; readers build their bytes and pass them to the module through
// add(). All of them share one position in the token list, the script's current language and the
// note that a number had an L suffix. Strings are the exception: they collect in one map while the
// script is read and become resources when it ends, because one block can draw on several tables.
std::string upper(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool memory_option(const Token& t) {
    static const char* const options[] = {"PRELOAD",  "LOADONCALL",  "FIXED",
                                          "MOVEABLE", "DISCARDABLE", "PURE",
                                          "IMPURE",   "SHARED",      "NONSHARED"};
    for (const char* o : options)
        if (t.keyword(o)) return true;
    return false;
}

} // namespace

// Takes over the tokens but keeps only what it is given for the rest. The list must not be empty
// and must close with an end token, since peek() falls back on the last token.
Parser::Parser(std::vector<Token> tokens, Files& files, Module& module)
    : tokens_(std::move(tokens)), files_(files), module_(module) {}

const Token& Parser::peek(size_t ahead) const {
    // Looking past the list gives its last token again, so lookahead near the end of the script
    // needs no bounds check by callers.
    size_t at = pos_ + ahead;
    return at < tokens_.size() ? tokens_[at] : tokens_.back();
}

const Token& Parser::next() {
    const Token& t = peek();
    // The last token is never stepped over, so after the end of the script peek() goes on
    // reporting the end. The returned reference points into the token list and stays good after
    // the position moves.
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return t;
}

bool Parser::accept_punct(const char* p) {
    if (!peek().punct(p)) return false;
    next();
    return true;
}

bool Parser::accept_keyword(const char* k) {
    if (!peek().keyword(k)) return false;
    next();
    return true;
}

void Parser::expect_punct(const char* p) {
    if (!accept_punct(p)) unexpected(std::string("'") + p + "'");
}

// Callers count on fail() not returning: primary() and resource_name() close with this call and
// give no value after it.
void Parser::unexpected(const std::string& wanted) const {
    fail(peek().where, "expected " + wanted + ", found " + peek().describe());
}

bool Parser::accept_begin() {
    return accept_keyword("BEGIN") || accept_punct("{");
}

void Parser::expect_begin() {
    if (!accept_begin()) unexpected("BEGIN");
}

bool Parser::accept_end() {
    // Every loop over a block's body tests accept_end(), so a script that stops inside a block is
    // reported here instead of looping on the end token.
    if (peek().kind == TokenKind::end) unexpected("END");
    return accept_keyword("END") || accept_punct("}");
}

// True for the tokens that can start a number expression. Identifiers other than NOT are left out,
// as constants have already been replaced by their numbers and what remains is a name or a
// keyword.
bool Parser::at_expression() const {
    const Token& t = peek();
    return t.kind == TokenKind::number || t.punct("(") || t.punct("-") || t.punct("~") ||
           t.punct("+") || t.keyword("NOT");
}

uint32_t Parser::expression() {
    // The note covers one whole expression, so it is cleared here and not in or_chain(), which
    // parentheses enter again.
    saw_long_ = false;
    return or_chain(0);
}

// Reads a style on top of a default: plain terms add bits and NOT terms remove them. With an
// initial 0x50000000, "NOT 0x10000000 | 0x800000" gives 0x40000000 and then 0x40800000.
uint32_t Parser::flags(uint32_t initial) {
    saw_long_ = false;
    return or_chain(initial);
}

uint32_t Parser::or_chain(uint32_t value) {
    do {
        // NOT at the start of a term clears bits from what has been gathered so far, so the order
        // of terms matters: "NOT 1 | 1" gives 1, while "1 | NOT 1" gives 0. Elsewhere in a term
        // unary() takes NOT as a plain complement.
        if (accept_keyword("NOT"))
            value &= ~unary();
        else
            value |= and_term();
    } while (accept_punct("|"));
    return value;
}

// & binds looser than + and -, so "6 & 3 + 1" is 6 & 4, which is 4.
uint32_t Parser::and_term() {
    uint32_t v = additive();
    while (accept_punct("&"))
        v &= additive();
    return v;
}

// Works from left to right in unsigned 32 bits, so results wrap: "2 - 3" is 0xFFFFFFFF.
uint32_t Parser::additive() {
    uint32_t v = multiplicative();
    for (;;) {
        if (accept_punct("+"))
            v += multiplicative();
        else if (accept_punct("-"))
            v -= multiplicative();
        else
            return v;
    }
}

uint32_t Parser::multiplicative() {
    uint32_t v = unary();
    for (;;) {
        if (accept_punct("*")) {
            v *= unary();
        } else if (peek().punct("/") || peek().punct("%")) {
            bool div = next().text == "/";
            // Taken before unary() consumes the divisor, so that the message points at the divisor
            // and not at what follows it.
            Location at = peek().where;
            uint32_t d = unary();
            if (d == 0) fail(at, "division by zero");
            v = div ? v / d : v % d;
        } else {
            return v;
        }
    }
}

uint32_t Parser::unary() {
    if (accept_punct("-")) return 0u - unary();
    if (accept_punct("+")) return unary();
    if (accept_punct("~") || accept_keyword("NOT")) return ~unary();
    return primary();
}

uint32_t Parser::primary() {
    const Token& t = peek();
    if (t.kind == TokenKind::number) {
        next();
        // One L suffix anywhere makes the whole expression long; user_data() reads this to choose
        // between 16 and 32 bits.
        saw_long_ = saw_long_ || t.long_number;
        return t.number;
    }
    if (accept_punct("(")) {
        // Calls or_chain() and not expression(), which would forget an L suffix seen before the
        // parenthesis, as in "1L + (2)".
        uint32_t v = or_chain(0);
        expect_punct(")");
        return v;
    }
    if (t.kind == TokenKind::identifier) fail(t.where, "'" + t.text + "' is not defined");
    unexpected("a number");
}

int16_t Parser::coordinate() {
    // Keeps the low 16 bits and reads them as signed: "-5" arrives as 0xFFFFFFFB, is cut to 0xFFFB
    // and becomes -5 again.
    return static_cast<int16_t>(expression() & 0xffff);
}

// Reads a name or type as a string or an ordinal. Quoted text and bare identifiers become
// upper-case strings, so "42" in quotes is a string while a bare 42 is the ordinal 42. An
// identifier with no #define is therefore taken as a name, not reported.
ResourceId Parser::resource_name(const char* what) {
    const Token& t = peek();
    if (t.kind == TokenKind::string) {
        Location at = t.where;
        std::string s = upper(to_windows_1252(next().value));
        if (s.empty()) fail(at, std::string("empty ") + what);
        return ResourceId{s, 0};
    }
    // NOT is an identifier too, but it starts an expression and must reach the branch below.
    if (t.kind == TokenKind::identifier && !t.keyword("NOT"))
        return ResourceId{upper(next().text), 0};
    if (at_expression()) {
        Location at = t.where;
        uint32_t v = expression();
        // Negative numbers end up here as well, since -1 is 0xFFFFFFFF in unsigned arithmetic.
        if (v > 0xffff)
            fail(at, std::string(what) + " " + std::to_string(v) + " is out of range (0 to 65535)");
        return ResourceId::number(static_cast<uint16_t>(v));
    }
    unexpected(what);
}

std::u16string Parser::text(const char* what) {
    if (peek().kind != TokenKind::string) unexpected(what);
    std::u16string s = next().value;
    // Strings that follow each other without a comma are joined into one.
    while (peek().kind == TokenKind::string)
        s += next().value;
    return s;
}

// Names the file a statement reads, found beside the script that names it;
// `shown` gets the name as written, for messages.
std::string Parser::file_name(std::string* shown) {
    if (peek().kind != TokenKind::string) unexpected("a file name in double quotes");
    const Token& t = next();
    std::string name = to_windows_1252(t.value);
    std::string path = files_.find(name, t.where);
    if (path.empty()) fail(t.where, "cannot find file \"" + name + "\"");
    if (shown) *shown = name;
    return path;
}

void Parser::memory_options() {
    while (memory_option(peek()))
        next();
}

uint16_t Parser::language_value() {
    uint32_t primary = expression();
    expect_punct(",");
    uint32_t sub = expression();
    // The primary language fills the low 10 bits and the sublanguage the 6 above them: "LANGUAGE
    // 9, 1" gives (1 << 10) | 9, which is 0x409.
    return static_cast<uint16_t>(((sub & 0x3f) << 10) | (primary & 0x3ff));
}

bool Parser::common_option(uint16_t& language) {
    if (accept_keyword("LANGUAGE")) {
        language = language_value();
        return true;
    }
    if (accept_keyword("CHARACTERISTICS") || accept_keyword("VERSION")) {
        // The value is parsed to get past it and then dropped.
        expression();
        return true;
    }
    return false;
}

uint16_t Parser::resource_options() {
    memory_options();
    // Starts from the script's current language; a LANGUAGE among the options changes this copy
    // only, so it holds for one resource and not for those after it.
    uint16_t language = language_;
    while (common_option(language)) {
    }
    return language;
}

void Parser::add(ResourceId type, ResourceId name, uint16_t language, Bytes data,
                 const Location& at) {
    module_.add(Resource{std::move(type), std::move(name), language, std::move(data), at});
}

void Parser::parse() {
    while (peek().kind != TokenKind::end) {
        Location at = peek().where;
        if (accept_keyword("STRINGTABLE")) {
            string_table();
        } else if (accept_keyword("LANGUAGE")) {
            // Holds for the statements that follow, until the next LANGUAGE at the top level.
            language_ = language_value();
        } else if (accept_keyword("CHARACTERISTICS") || accept_keyword("VERSION")) {
            expression();
        } else {
            resource(at);
        }
    }
    // Must come after the last statement, as any later table may still add strings to a block.
    finish_strings();
}

// Reads the name, then the type, and passes on to the reader for that type. Types without a reader
// of their own, including any given as a number, go to user_data() and are stored as raw data.
void Parser::resource(const Location& at) {
    ResourceId name = resource_name("a resource name or number");
    const Token& t = peek();
    if (t.kind == TokenKind::end) unexpected("a resource type");
    static const char* const unsupported[] = {"ACCELERATORS", "VERSIONINFO", "TOOLBAR",  "DLGINIT",
                                              "FONT",         "DLGINCLUDE",  "PLUGPLAY", "VXD",
                                              "ANICURSOR",    "ANIICON"};
    for (const char* u : unsupported)
        if (t.keyword(u)) fail(t.where, std::string(u) + " resources are not supported");
    if (accept_keyword("DIALOG")) return dialog(name, false, at);
    if (accept_keyword("DIALOGEX")) return dialog(name, true, at);
    if (accept_keyword("MENU")) return menu(name, false, at);
    if (accept_keyword("MENUEX")) return menu(name, true, at);
    if (accept_keyword("ICON")) return icon_group(name, false, at);
    if (accept_keyword("CURSOR")) return icon_group(name, true, at);
    if (accept_keyword("BITMAP")) return bitmap(name, at);
    if (accept_keyword("RCDATA")) return user_data(ResourceId::number(type::rcdata), name, at);
    if (accept_keyword("MESSAGETABLE"))
        return user_data(ResourceId::number(type::message_table), name, at);
    if (accept_keyword("HTML")) return user_data(ResourceId::number(type::html), name, at);
    if (t.kind == TokenKind::punct && !at_expression()) unexpected("a resource type");
    ResourceId type = resource_name("a resource type");
    if (!type.is_string() && type.ordinal == 0) fail(at, "resource type 0 is not valid");
    user_data(type, name, at);
}

void Parser::string_table() {
    uint16_t language = resource_options();
    expect_begin();
    while (!accept_end()) {
        Location where = peek().where;
        if (!at_expression()) unexpected("a string id");
        uint32_t id = expression();
        if (id > 0xffff)
            fail(where, "string id " + std::to_string(id) + " is out of range (0 to 65535)");
        accept_punct(",");
        std::u16string s = text("a string");
        // The key is language and id, so the same id may appear once in each language, but a
        // repeat in one language fails even when it stands in another table.
        auto key = std::make_pair(language, static_cast<uint16_t>(id));
        auto found = strings_.find(key);
        if (found != strings_.end())
            fail(where, "string " + std::to_string(id) + " is already defined at " +
                            found->second.where.str());
        strings_[key] = StringEntry{std::move(s), where};
    }
}

// The platform keeps strings in blocks of 16, block n holding the ids
// 16 * (n - 1) to 16 * n - 1, each a count of UTF-16 units and the units,
// with no terminating zero; absent strings are empty.
void Parser::finish_strings() {
    // Holds pointers to the entries of strings_, which must not change until the loop below is
    // done. Being a map, it gives the blocks in order of language and then number.
    std::map<std::pair<uint16_t, uint32_t>, std::vector<const StringEntry*>> blocks;
    for (const auto& [key, entry] : strings_) {
        // Id 100 goes to block 100 / 16 + 1 = 7, slot 100 % 16 = 4. The highest id, 65535, lands
        // in block 4096, so the block number fits 16 bits.
        auto& block = blocks[{key.first, key.second / 16u + 1u}];
        // Makes 16 empty slots the first time a block is met and changes nothing after that.
        block.resize(16, nullptr);
        block[key.second % 16] = &entry;
    }
    for (const auto& [key, entries] : blocks) {
        ByteWriter w;
        const Location* first = nullptr;
        for (const StringEntry* e : entries) {
            if (!e) {
                w.u16(0);
                continue;
            }
            // The block is reported at its first string. There is one for every block, since
            // blocks are created only when a string is put in them, so the pointer is set by the
            // time add() uses it.
            if (!first) first = &e->where;
            if (e->text.size() > 0xffff) fail(e->where, "string is longer than 65535 characters");
            w.u16(static_cast<uint32_t>(e->text.size()));
            for (char16_t c : e->text)
                w.u16(c);
        }
        add(ResourceId::number(type::string), ResourceId::number(static_cast<uint16_t>(key.second)),
            key.first, w.take(), *first);
    }
}

// RCDATA and types of the program's own: a file's bytes, or a block of
// numbers (16 bits, 32 with an L suffix) and strings (without terminators).
void Parser::user_data(const ResourceId& type, const ResourceId& name, const Location& at) {
    uint16_t language = resource_options();
    // A string before BEGIN names a file; inside the block strings are data.
    if (peek().kind == TokenKind::string) {
        std::string path = file_name(nullptr);
        std::string content = files_.read(path, at);
        add(type, name, language, Bytes(content.begin(), content.end()), at);
        return;
    }
    if (!accept_begin()) unexpected("a file name or BEGIN");
    ByteWriter w;
    while (!accept_end()) {
        if (peek().kind == TokenKind::string) {
            const Token& s = next();
            // L"..." is stored as 16-bit units, a plain string as one Windows-1252 byte for each
            // character: L"AB" takes four bytes and "AB" two.
            if (s.wide) {
                for (char16_t c : s.value)
                    w.u16(c);
            } else {
                for (char c : to_windows_1252(s.value))
                    w.u8(static_cast<unsigned char>(c));
            }
        } else if (at_expression()) {
            uint32_t v = expression();
            // Must be read before another expression is parsed, which would reset it. "1" is
            // written in 16 bits and "1L" in 32.
            if (saw_long_)
                w.u32(v);
            else
                w.u16(v);
        } else {
            unexpected("a number or a string");
        }
        accept_punct(",");
    }
    add(type, name, language, w.take(), at);
}

} // namespace rc
