// Preprocessing as C does it, for what scripts use: object-like #define
// names, #include, conditional sections with C's integer expressions, and
// #pragma code_page. Headers (.h, .c) contribute only their directives.
#include "preprocessor.h"

#include "constants.h"

#include <cctype>
#include <filesystem>

namespace rc {

// k must be given in upper case, since only the token's side is folded: Popup matches "POPUP".
bool Token::keyword(std::string_view k) const {
    if (kind != TokenKind::identifier || text.size() != k.size()) return false;
    for (size_t i = 0; i < k.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != k[i]) return false;
    return true;
}

std::string Token::describe() const {
    switch (kind) {
    case TokenKind::end: return "the end of the script";
    case TokenKind::identifier: return "'" + text + "'";
    case TokenKind::number: return "the number " + text;
    case TokenKind::string: return "a string";
    case TokenKind::punct: return "'" + text + "'";
    }
    return {};
}

// A token as lex() cuts it, before escapes and digits are worked out. begin and end are offsets
// into the file's source, so later steps can take the untouched text between tokens (#error,
// #include <...>) or see whether two tokens touch (#define).
struct RawToken {
    TokenKind kind = TokenKind::end;
    std::string text; // a string's source between its quotes
    bool wide = false;
    bool unterminated = false; // an error only where the string is read
    int line = 0;
    int logical = 0; // continued lines share one
    // First on its line, the only place where # opens a directive.
    bool first = false;
    size_t begin = 0;
    size_t end = 0;

    bool punct(std::string_view p) const { return kind == TokenKind::punct && text == p; }
};

namespace {

bool identifier_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool identifier_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::vector<RawToken> lex(const std::string& src, const std::shared_ptr<const std::string>& file) {
    static const char* const pairs[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>", "##"};
    std::vector<RawToken> out;
    size_t i = 0;
    int line = 1;
    int logical = 0;
    bool line_start = true;
    // Gives '\0' past the end, so lookahead needs no bounds test.
    auto peek = [&](size_t k) { return i + k < src.size() ? src[i + k] : '\0'; };
    while (i < src.size()) {
        char c = src[i];
        if (c == '\n') {
            ++line;
            ++logical;
            line_start = true;
            ++i;
            continue;
        }
        // A backslash before a line break joins the lines: line advances for error positions but
        // logical does not, so a #define spread over three lines is still gathered as one
        // directive.
        if (c == '\\' && (peek(1) == '\n' || (peek(1) == '\r' && peek(2) == '\n'))) {
            i += peek(1) == '\n' ? 2 : 3;
            ++line;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        // Stops at the line break without taking it, so that the newline branch still counts the
        // line and ends a directive.
        if (c == '/' && peek(1) == '/') {
            while (i < src.size() && src[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && peek(1) == '*') {
            int start = line;
            size_t close = src.find("*/", i + 2);
            if (close == std::string::npos) fail(Location{file, start}, "unterminated comment");
            // Line breaks inside the comment move line but not logical, so a directive goes on
            // behind a comment that spans lines, as in C.
            for (size_t k = i; k < close; ++k)
                if (src[k] == '\n') ++line;
            i = close + 2;
            continue;
        }
        RawToken t;
        t.line = line;
        t.logical = logical;
        t.first = line_start;
        t.begin = i;
        line_start = false;
        // Tested before identifiers, or L would come out as a name of its own. i and c move on to
        // the quote so that the string branch serves both kinds, while begin still points at the
        // prefix.
        if ((c == 'L' || c == 'l') && peek(1) == '"') {
            t.wide = true;
            ++i;
            c = '"';
        }
        if (c == '"') {
            size_t j = i + 1;
            for (;;) {
                if (j >= src.size() || src[j] == '\n') {
                    t.unterminated = true;
                    break;
                }
                // An escaped or doubled quote does not close the string, so both characters are
                // stepped over together: "a""b" yields the text a""b, which decode_string()
                // resolves later.
                if (src[j] == '\\' && j + 1 < src.size() && src[j + 1] != '\n') {
                    j += 2;
                } else if (src[j] == '"' && j + 1 < src.size() && src[j + 1] == '"') {
                    j += 2;
                } else if (src[j] == '"') {
                    break;
                } else {
                    ++j;
                }
            }
            t.kind = TokenKind::string;
            t.text = src.substr(i + 1, j - i - 1);
            // An unterminated string leaves i on the line break, which still has to be counted.
            i = t.unterminated ? j : j + 1;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // Takes letters along with digits, so 0x1F, 10L and even 12ab are one token each;
            // parse_number() decides which are valid.
            size_t j = i;
            while (j < src.size() && identifier_char(src[j]))
                ++j;
            t.kind = TokenKind::number;
            t.text = src.substr(i, j - i);
            i = j;
        } else if (identifier_start(c)) {
            size_t j = i;
            while (j < src.size() && identifier_char(src[j]))
                ++j;
            t.kind = TokenKind::identifier;
            t.text = src.substr(i, j - i);
            i = j;
        } else {
            t.kind = TokenKind::punct;
            t.text = std::string(1, c);
            // No two pairs share both characters, so at most one matches: <<< becomes << and then
            // <.
            for (const char* p : pairs)
                if (c == p[0] && peek(1) == p[1]) t.text = p;
            i += t.text.size();
        }
        t.end = i;
        out.push_back(std::move(t));
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Numbers are 32 bits wide and wrap, as in the platform's compiler.
void parse_number(Token& t, const Location& at) {
    // The mask at each step keeps v below 2^32, so a long run of digits cannot overflow the 64-bit
    // product: 4294967297 becomes 1.
    const std::string& s = t.text;
    uint64_t v = 0;
    size_t i = 0;
    // "0x" alone is too short to count as hex: it reads 0 and then fails on the x. A leading zero
    // does not select octal, so 010 is 10.
    bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    if (hex) {
        i = 2;
        for (; i < s.size() && hex_value(s[i]) >= 0; ++i)
            v = (v << 4 | hex_value(s[i])) & 0xffffffffu;
    } else {
        for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
            v = (v * 10 + (s[i] - '0')) & 0xffffffffu;
    }
    // What is left must be suffixes, in either case and any order; only l leaves a trace, in
    // long_number.
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == 'l' || c == 'L')
            t.long_number = true;
        else if (c != 'u' && c != 'U')
            fail(at, "bad number '" + s + "'");
    }
    t.number = static_cast<uint32_t>(v);
}

// Escapes of the platform's compiler: "" is a quote, \a is the 0x08 that
// right-aligns menu text, unknown escapes stay as written (file names).
std::u16string decode_string(const std::string& raw, bool wide, CodePage page) {
    // Narrow bytes gather in pending and reach decode() together, so a multi-byte UTF-8 character
    // is not split, even when written as the escapes \xC3\xA9.
    std::u16string out;
    std::string pending;
    auto flush = [&] {
        out += decode(pending, page);
        pending.clear();
    };
    // In a wide string an escape is a UTF-16 unit that bypasses the code page, and flushing first
    // keeps it behind the characters already read. In a narrow string it is one more byte for the
    // code page to interpret.
    auto unit = [&](uint32_t v) {
        if (wide) {
            flush();
            out.push_back(static_cast<char16_t>(v));
        } else {
            pending.push_back(static_cast<char>(v));
        }
    };
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        // lex() lets a bare quote into the text only as half of a pair, so the next character can
        // be skipped without a look.
        if (c == '"') { // the second quote of a doubled pair
            pending.push_back('"');
            ++i;
            continue;
        }
        if (c != '\\' || i + 1 >= raw.size()) {
            pending.push_back(c);
            continue;
        }
        char e = raw[++i];
        switch (e) {
        case 'n': unit('\n'); break;
        case 't': unit('\t'); break;
        case 'r': unit('\r'); break;
        case 'a': unit(0x08); break;
        case '\\': unit('\\'); break;
        case '"': unit('"'); break;
        case '\'': unit('\''); break;
        case 'x': {
            // At most four digits count in a wide string and two in a narrow one: \x41BC is one
            // unit when wide, but the byte 0x41 followed by BC when narrow. Without a digit, \x
            // stays as written.
            uint32_t v = 0;
            size_t digits = 0;
            while (digits < (wide ? 4u : 2u) && i + 1 < raw.size() && hex_value(raw[i + 1]) >= 0) {
                v = v << 4 | hex_value(raw[++i]);
                ++digits;
            }
            if (digits == 0) {
                pending += "\\x";
            } else {
                unit(v);
            }
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                // Up to three octal digits, the first already in e: for \101, v goes 1, 8, 65.
                uint32_t v = e - '0';
                for (int k = 0;
                     k < 2 && i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7'; ++k)
                    v = v * 8 + (raw[++i] - '0');
                unit(v);
            } else {
                pending.push_back('\\');
                pending.push_back(e);
            }
        }
    }
    flush();
    return out;
}

// text shows the full value, while number keeps its low 32 bits. Callers pass no negative value; a
// sign is a token of its own.
Token number_token(long long value) {
    Token t;
    t.kind = TokenKind::number;
    t.number = static_cast<uint32_t>(value);
    t.text = std::to_string(value);
    return t;
}

Token punct_token(const char* p) {
    Token t;
    t.kind = TokenKind::punct;
    t.text = p;
    return t;
}

// Decides whether process() drops a file's ordinary tokens. Case is folded, so RESOURCE.H counts
// as a header.
bool ends_with_header_extension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".h" || ext == ".hh" || ext == ".hpp" || ext == ".c";
}

// Headers of the platform whose constants are predefined here.
bool platform_header(std::string name) {
    // The whole name is compared, so with a directory in front, as in sdk/windows.h, it does not
    // match.
    static const char* const known[] = {"windows.h",  "winuser.h", "winresrc.h", "winres.h",
                                        "commctrl.h", "afxres.h",  "winnt.h",    "winver.h",
                                        "dlgs.h",     "mmsystem.h"};
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* k : known)
        if (name == k) return true;
    return false;
}

// C's integer expressions of #if, over tokens already expanded.
class ConditionExpression {
  public:
    // The tokens are held by reference and must outlive this object.
    ConditionExpression(const std::vector<Token>& tokens, const Location& at)
        : t_(tokens), at_(at) {}

    // Recursive descent with one method per level of precedence, loosest first, from conditional()
    // down to primary(); i_ is the next token to read. Tokens left over, as in "1 2", are an
    // error.
    long long evaluate() {
        if (t_.empty()) fail(at_, "#if without an expression");
        long long v = conditional();
        if (i_ < t_.size()) fail(at_, "unexpected " + t_[i_].describe() + " in #if");
        return v;
    }

  private:
    bool accept(const char* p) {
        if (i_ < t_.size() && t_[i_].punct(p)) {
            ++i_;
            return true;
        }
        return false;
    }
    // Recursion on both sides of the colon makes ?: group to the right. Both branches are read
    // whatever c is, so that i_ ends up behind the whole expression.
    long long conditional() {
        long long c = logical_or();
        if (!accept("?")) return c;
        long long a = conditional();
        if (!accept(":")) fail(at_, "expected ':' in #if");
        long long b = conditional();
        return c ? a : b;
    }
    long long logical_or() {
        long long v = logical_and();
        // The call stands left of || because the right operand's tokens must be consumed even when
        // v already decides the result. With v first, 1 || 0 would stop before the 0, and
        // evaluate() would find it left over. logical_and() keeps the same order.
        while (accept("||"))
            v = logical_and() || v;
        return v;
    }
    long long logical_and() {
        long long v = bit_or();
        while (accept("&&"))
            v = bit_or() && v;
        return v;
    }
    long long bit_or() {
        long long v = bit_xor();
        while (accept("|"))
            v |= bit_xor();
        return v;
    }
    long long bit_xor() {
        long long v = bit_and();
        while (accept("^"))
            v ^= bit_and();
        return v;
    }
    long long bit_and() {
        long long v = equality();
        while (accept("&"))
            v &= equality();
        return v;
    }
    // Comparisons group to the left and leave 0 or 1 for the next: 2 == 2 == 1 becomes 1 == 1,
    // which is true.
    long long equality() {
        long long v = relation();
        for (;;) {
            if (accept("=="))
                v = v == relation();
            else if (accept("!="))
                v = v != relation();
            else
                return v;
        }
    }
    // lex() has already joined <= and >= into single tokens and accept() compares whole tokens, so
    // < cannot take the front half of <=.
    long long relation() {
        long long v = shift();
        for (;;) {
            if (accept("<="))
                v = v <= shift();
            else if (accept(">="))
                v = v >= shift();
            else if (accept("<"))
                v = v < shift();
            else if (accept(">"))
                v = v > shift();
            else
                return v;
        }
    }
    // Masking the count to 0 through 63 avoids an undefined shift: 1 << 65 shifts by 1 and gives
    // 2.
    long long shift() {
        long long v = additive();
        for (;;) {
            if (accept("<<"))
                v <<= (additive() & 63);
            else if (accept(">>"))
                v >>= (additive() & 63);
            else
                return v;
        }
    }
    long long additive() {
        long long v = multiplicative();
        for (;;) {
            if (accept("+"))
                v += multiplicative();
            else if (accept("-"))
                v -= multiplicative();
            else
                return v;
        }
    }
    // Multiplication is finished at once; / and % share the test for zero, and div tells which of
    // the two was seen. Grouping is to the left: 20 / 2 * 5 is 50.
    long long multiplicative() {
        long long v = unary();
        for (;;) {
            bool div = false;
            if (accept("*")) {
                v *= unary();
                continue;
            }
            if (accept("/"))
                div = true;
            else if (!accept("%"))
                return v;
            long long d = unary();
            if (d == 0) fail(at_, "division by zero in #if");
            v = div ? v / d : v % d;
        }
    }
    // Calls itself so that prefixes stack, as in !!X.
    long long unary() {
        if (accept("!")) return !unary();
        if (accept("~")) return ~unary();
        if (accept("-")) return -unary();
        if (accept("+")) return unary();
        return primary();
    }
    long long primary() {
        if (i_ >= t_.size()) fail(at_, "incomplete expression in #if");
        const Token& t = t_[i_++];
        // The unsigned 32-bit number widens to a signed 64-bit one, so 0xffffffff stays 4294967295
        // here and is not equal to -1.
        if (t.kind == TokenKind::number) return t.number;
        if (t.kind == TokenKind::identifier) return 0; // as C treats names it does not know
        if (t.punct("(")) {
            long long v = conditional();
            if (!accept(")")) fail(at_, "expected ')' in #if");
            return v;
        }
        fail(at_, "unexpected " + t.describe() + " in #if");
    }

    const std::vector<Token>& t_;
    Location at_;
    size_t i_ = 0;
};

} // namespace

// Fills the macro table before a script is read, so scripts can use these constants without any
// header, and can redefine or #undef them.
Preprocessor::Preprocessor(Files& files) : files_(files) {
    for (const auto& c : numeric_constants()) {
        Macro m;
        if (c.value < 0) {
            // The sign is a separate token, as lex() would give it, and the parentheses keep the
            // value whole in a larger expression: 5 - X with X as -1 becomes 5 - (-1).
            m.body = {punct_token("("), punct_token("-"), number_token(-c.value), punct_token(")")};
        } else {
            m.body = {number_token(c.value)};
        }
        macros_[c.name] = std::move(m);
    }
    for (const auto& c : string_constants()) {
        // The value is taken without escape processing and decoded as 1252, whatever code page the
        // script selects later.
        Token t;
        t.kind = TokenKind::string;
        t.text = c.value;
        t.value = decode(c.value, CodePage::windows_1252);
        macros_[c.name] = Macro{{t}, false};
    }
}

std::vector<Token> Preprocessor::run(const std::string& path) {
    out_.clear();
    process(path, Location{}, 0);
    Token end;
    end.kind = TokenKind::end;
    end.where =
        out_.empty() ? Location{std::make_shared<const std::string>(path), 1} : out_.back().where;
    out_.push_back(end);
    return std::move(out_);
}

// Finishes a raw token under the code page in force at this moment. Skipped sections and the
// ordinary text of headers do not come here, so a lone quote in them is no error.
Token Preprocessor::cook(const RawToken& raw,
                         const std::shared_ptr<const std::string>& file) const {
    Token t;
    t.kind = raw.kind;
    t.text = raw.text;
    t.wide = raw.wide;
    t.where = Location{file, raw.line};
    if (raw.unterminated) fail(t.where, "unterminated string");
    if (t.kind == TokenKind::number) parse_number(t, t.where);
    if (t.kind == TokenKind::string) t.value = decode_string(raw.text, raw.wide, code_page_);
    return t;
}

// Runs one file: directive lines go to directive(), other tokens through cook() and expand() into
// out_. An #include comes back here recursively, so the included tokens land in out_ at the place
// of the directive.
void Preprocessor::process(const std::string& path, const Location& from, int depth) {
    if (once_.count(path)) return;
    std::string source = files_.read(path, from);
    auto file = std::make_shared<const std::string>(path);
    bool header = ends_with_header_extension(path);
    // Conditions opened by the including file lie below condition_base_, so an #endif here cannot
    // close one of them, and the check at the end sees only this file's own.
    size_t saved_base = condition_base_;
    condition_base_ = conditions_.size();
    std::vector<RawToken> tokens = lex(source, file);
    for (size_t i = 0; i < tokens.size();) {
        const RawToken& t = tokens[i];
        if (t.first && t.kind == TokenKind::punct && t.text == "#") {
            // Tokens with the same logical number belong to the directive, continued lines
            // included; i then jumps past them.
            std::vector<RawToken> line;
            size_t j = i + 1;
            while (j < tokens.size() && tokens[j].logical == t.logical)
                line.push_back(tokens[j++]);
            directive(line, source, Location{file, t.line}, depth);
            if (!line.empty() && line[0].text == "pragma" && line.size() > 1 &&
                line[1].text == "once")
                once_.insert(path);
            i = j;
            continue;
        }
        if (active() && !header) {
            std::set<std::string> expanding;
            Token cooked = cook(t, file);
            expand(cooked, cooked.where, expanding, out_);
        }
        ++i;
    }
    if (conditions_.size() > condition_base_) fail(conditions_.back().where, "#if without #endif");
    condition_base_ = saved_base;
}

// Replaces a macro name by its body, recursively and at the time of use, so a macro may refer to
// one defined after it. The resulting tokens carry the position of the use, so that errors point
// there and not at the #define.
void Preprocessor::expand(const Token& token, const Location& at, std::set<std::string>& expanding,
                          std::vector<Token>& out) const {
    // expanding holds the names now being replaced. With A defined as B and B as A, A turns into B
    // and then into A, which is in the set and stays a plain identifier; without it the recursion
    // would not end.
    if (token.kind == TokenKind::identifier && !expanding.count(token.text)) {
        auto m = macros_.find(token.text);
        if (m != macros_.end()) {
            // Defining such a macro is accepted, so headers may contain them; it is the use of the
            // name that fails, with or without parentheses.
            if (m->second.function_like)
                fail(at, "function-like macro '" + token.text + "' is not supported");
            expanding.insert(token.text);
            for (Token b : m->second.body) {
                b.where = at;
                expand(b, at, expanding, out);
            }
            // Released again so that a name can occur twice in one body and be expanded both
            // times.
            expanding.erase(token.text);
            return;
        }
    }
    out.push_back(token);
}

void Preprocessor::directive(const std::vector<RawToken>& line, const std::string& source,
                             const Location& at, int depth) {
    if (line.empty()) return;
    const std::string& name = line[0].text;
    bool in_file = conditions_.size() > condition_base_;
    // Conditionals come before the active() test below, because nesting has to be followed in
    // skipped sections too. Past that test, directives in a skipped section are ignored, even
    // unknown ones.
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        Condition c;
        c.where = at;
        c.parent_active = active();
        // Under an inactive parent the expression is not evaluated, but the entry is still pushed
        // for its #endif to pop.
        if (c.parent_active) {
            if (name == "if") {
                c.active = evaluate_condition({line.begin() + 1, line.end()}, at);
            } else {
                if (line.size() < 2 || line[1].kind != TokenKind::identifier)
                    fail(at, "expected a name after #" + name);
                c.active = macros_.count(line[1].text) == (name == "ifdef" ? 1u : 0u);
            }
        }
        // taken remembers that a branch of this chain was chosen. After #if 1, a later #elif or
        // #else finds it set and stays inactive, and the #elif's expression is not evaluated.
        c.taken = c.active;
        conditions_.push_back(c);
        return;
    }
    if (name == "elif" || name == "else" || name == "endif") {
        if (!in_file) fail(at, "#" + name + " without #if");
        Condition& c = conditions_.back();
        if (name == "endif") {
            conditions_.pop_back();
            return;
        }
        if (c.seen_else) fail(at, "#" + name + " after #else");
        if (name == "else") {
            c.seen_else = true;
            c.active = c.parent_active && !c.taken;
            c.taken = true;
        } else if (!c.parent_active || c.taken) {
            c.active = false;
        } else {
            c.active = evaluate_condition({line.begin() + 1, line.end()}, at);
            c.taken = c.active;
        }
        return;
    }
    if (!active()) return;
    if (name == "include") {
        include(line, source, at, depth);
    } else if (name == "define") {
        define(line, at);
    } else if (name == "undef") {
        if (line.size() < 2 || line[1].kind != TokenKind::identifier)
            fail(at, "expected a name after #undef");
        macros_.erase(line[1].text);
    } else if (name == "pragma") {
        pragma(line, at);
    } else if (name == "error") {
        // The message is cut from the source to keep its spacing. For a bare #error, from equals
        // to and the message is empty.
        size_t from = line.size() > 1 ? line[1].begin : line[0].end;
        size_t to = line.back().end;
        fail(at, "#error " + (from < to ? source.substr(from, to - from) : std::string()));
    } else {
        fail(at, "unknown directive #" + name);
    }
}

void Preprocessor::include(const std::vector<RawToken>& line, const std::string& source,
                           const Location& at, int depth) {
    std::string name;
    if (line.size() >= 2 && line[1].kind == TokenKind::string && !line[1].wide) {
        // The raw text serves as the name, so the backslash in "res\new.h" is not read as an
        // escape.
        name = line[1].text;
    } else if (line.size() >= 3 && line[1].punct("<")) {
        size_t k = 2;
        while (k < line.size() && !line[k].punct(">"))
            ++k;
        if (k == line.size()) fail(at, "expected '>' after #include <");
        // lex() has split the name, so <winuser.h> arrives as <, winuser, ., h and >; the slice
        // between the brackets restores it as written.
        name = source.substr(line[1].end, line[k].begin - line[1].end);
    } else {
        fail(at, "expected a file name after #include");
    }
    std::string path = files_.find(name, at);
    if (path.empty()) {
        // A file that was found wins over the built-in list, which is asked only when the search
        // comes back empty.
        if (platform_header(name)) return;
        fail(at, "cannot find include file \"" + name + "\"");
    }
    // The script is at depth 0, so includes may nest 32 deep. The limit ends a file that keeps
    // including itself.
    if (depth >= 32) fail(at, "#include nested too deeply");
    process(path, at, depth + 1);
}

void Preprocessor::define(const std::vector<RawToken>& line, const Location& at) {
    if (line.size() < 2 || line[1].kind != TokenKind::identifier)
        fail(at, "expected a name after #define");
    Macro m;
    size_t body = 2;
    // Only a parenthesis touching the name starts parameters: F(x) is function-like, while F (x)
    // is a plain macro with the body (x).
    if (line.size() > 2 && line[2].punct("(") && line[2].begin == line[1].end) {
        m.function_like = true;
        while (body < line.size() && !line[body].punct(")"))
            ++body;
        ++body;
    }
    auto file = at.file;
    // Cooked here, so strings in the body follow the code page at the #define and not at the use.
    for (size_t k = body; k < line.size(); ++k)
        m.body.push_back(cook(line[k], file));
    macros_[line[1].text] = std::move(m);
}

// The code page applies to strings cooked from here on and is not tied to a file: set in an
// included one, it stays in force after the return.
void Preprocessor::pragma(const std::vector<RawToken>& line, const Location& at) {
    if (line.size() < 2 || line[1].text != "code_page") return; // others mean nothing here
    if (line.size() != 5 || !line[2].punct("(") || !line[4].punct(")"))
        fail(at, "expected #pragma code_page(number)");
    const std::string& v = line[3].text;
    if (v == "1252" || v == "DEFAULT") {
        code_page_ = CodePage::windows_1252;
    } else if (v == "65001") {
        code_page_ = CodePage::utf8;
    } else {
        fail(at, "code page " + v + " is not supported (1252 and 65001 are)");
    }
}

bool Preprocessor::evaluate_condition(const std::vector<RawToken>& raw, const Location& at) const {
    std::vector<Token> tokens;
    for (size_t k = 0; k < raw.size(); ++k) {
        Token t = cook(raw[k], at.file);
        // Resolved before macro expansion, which would replace the very name being asked about.
        if (t.kind == TokenKind::identifier && t.text == "defined") {
            bool paren = k + 1 < raw.size() && raw[k + 1].text == "(";
            // n is the index of the name. For defined(X) with k at 0, n is 2 and k moves on to 3,
            // the closing parenthesis; for defined X both end at 1.
            size_t n = k + (paren ? 2 : 1);
            if (n >= raw.size() || raw[n].kind != TokenKind::identifier)
                fail(at, "expected a name after 'defined'");
            if (paren && (n + 1 >= raw.size() || raw[n + 1].text != ")"))
                fail(at, "expected ')' after 'defined('");
            Token v = number_token(macros_.count(raw[n].text) ? 1 : 0);
            v.where = t.where;
            tokens.push_back(v);
            k = n + (paren ? 1 : 0);
            continue;
        }
        std::set<std::string> expanding;
        expand(t, t.where, expanding, tokens);
    }
    return ConditionExpression(tokens, at).evaluate() != 0;
}

} // namespace rc
