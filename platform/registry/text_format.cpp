// Writing and reading the registry-export text of a hive.
#include "registry/text_format.h"

#include "win32/kernel.h"
#include "win32/registry.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace layer::registry {
namespace {

// Tested only after a byte and its comma are written, so a line may run a little past it. A
// continuation line starts with two spaces and takes three characters a byte: 25 bytes bring it to
// 77, and the backslash makes 78.
constexpr size_t wrap_column = 76;

// Copies the runs between escapes whole: a hive of other programs' values
// is megabytes of plain text, formatted again at every save.
void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' && text[i] != '"') continue;
        out.append(text.substr(run, i - run));
        out += '\\';
        // The run restarts at the escaped character itself, not after it, so that character is
        // copied with the next run. For a"b the loop writes a and a backslash, and the last append
        // writes "b.
        run = i;
    }
    out.append(text.substr(run));
    out += '"';
}

// The reader splits lines at \n before it looks at quotes, and value() adds exactly one zero after
// a quoted text. A REG_SZ that is empty or lacks its final zero therefore has to go out as hex(1)
// to keep its bytes.
bool fits_quotes(const Value& v) {
    if (v.type != REG_SZ || v.data.empty() || v.data.back() != '\0') return false;
    std::string_view text(v.data.data(), v.data.size() - 1);
    // One search per character: find_first_of would search the set once per byte.
    return text.find('\r') == std::string_view::npos && text.find('\n') == std::string_view::npos &&
           text.find('\0') == std::string_view::npos;
}

void append_value(std::string& out, const Value& v) {
    // `out` holds the whole file so far, so the wrapping below measures from this offset rather
    // than from the start of `out`.
    size_t line_start = out.size();
    if (v.name.empty())
        out += '@';
    else
        append_quoted(out, v.name);
    out += '=';
    if (fits_quotes(v)) {
        // Only the final zero is left off here; value() puts it back when reading.
        append_quoted(out, std::string_view(v.data.data(), v.data.size() - 1));
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        // The data is little-endian, so the bytes are taken from the last to the first: 01 02 00
        // 00 becomes dword:00000201. A REG_DWORD of any other size falls through to the hex form,
        // which keeps its length.
        DWORD n = 0;
        for (int i = 3; i >= 0; --i)
            n = (n << 8) | static_cast<unsigned char>(v.data[i]);
        char digits[16];
        std::snprintf(digits, sizeof digits, "dword:%08x", n);
        out += digits;
    } else {
        char prefix[24];
        if (v.type == REG_BINARY)
            std::snprintf(prefix, sizeof prefix, "hex:");
        else
            std::snprintf(prefix, sizeof prefix, "hex(%x):", v.type);
        out += prefix;
        for (size_t i = 0; i < v.data.size(); ++i) {
            char byte[4];
            std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(v.data[i]));
            out += byte;
            // No comma follows the last byte, and a line is broken only after a comma. A value
            // without data is just its prefix, which parse_bytes reads back as empty.
            if (i + 1 == v.data.size()) break;
            out += ',';
            if (out.size() - line_start >= wrap_column) {
                out += "\\\n  ";
                // The two spaces already written belong to the new line and count towards its
                // width.
                line_start = out.size() - 2;
            }
        }
    }
    out += '\n';
}

// Writes a key before its subkeys, each under its full path. A volatile key returns before the
// recursion, so everything below it is left out too. Subkeys always get a header, so a key without
// values still exists after a reload.
void append_key(std::string& out, const Key& key, const std::string& path, bool with_header) {
    if (key.is_volatile) return;
    if (with_header) {
        out += '[';
        out += path;
        out += "]\n";
        for (const Value& v : key.values)
            append_value(out, v);
        out += '\n';
    }
    for (const auto& [name, child] : key.children)
        append_key(out, *child, path + '\\' + name, true);
}

// Reading.

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool starts_with_name(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && same_name(s.substr(0, prefix.size()), prefix);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hands out views into the text without copying, so the text must outlive them. Reader::run and
// Reader::gather draw from the same object, which is why a continuation line taken by gather is
// not seen again by run.
class Lines {
  public:
    explicit Lines(std::string_view text) : rest_(text) {
        if (rest_.substr(0, 3) == "\xEF\xBB\xBF") rest_.remove_prefix(3);
    }
    std::optional<std::string_view> next() {
        if (rest_.empty()) return std::nullopt;
        // Without a further \n, `cut` is npos and the rest is the last line. A blank line comes
        // back as an empty view; only the end of the text gives nullopt.
        size_t cut = rest_.find('\n');
        std::string_view line = rest_.substr(0, cut);
        rest_.remove_prefix(cut == std::string_view::npos ? rest_.size() : cut + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

  private:
    std::string_view rest_;
};

// A quoted text with \\ and \" escapes at the start of `s`; advances `s`
// past the closing quote. Any other escape makes the text unreadable.
std::optional<std::string> take_quoted(std::string_view& s) {
    if (s.empty() || s.front() != '"') return std::nullopt;
    std::string out;
    for (size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            // `s` moves only on success, so the caller finds what follows the closing quote, such
            // as the = after a name.
            s.remove_prefix(i + 1);
            return out;
        }
        if (c == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) return std::nullopt;
            c = s[++i];
        }
        out += c;
    }
    return std::nullopt;
}

// Takes one to eight hex digits and returns them as four little-endian bytes, so "1f" gives 1f 00
// 00 00. The limit of eight keeps the shifts from pushing digits out of `n`. value() also uses it
// for the type number in hex(N).
std::optional<std::string> parse_dword(std::string_view digits) {
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    DWORD n = 0;
    for (char c : digits) {
        int d = hex_digit(c);
        if (d < 0) return std::nullopt;
        n = (n << 4) | static_cast<DWORD>(d);
    }
    std::string data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<char>((n >> (8 * i)) & 0xff);
    return data;
}

// Each item is one or two hex digits with optional blanks around it. An empty list is a valid
// empty value, "01,02," gives two bytes, and "01,,02" or a lone comma is unreadable.
std::optional<std::string> parse_bytes(std::string_view list) {
    std::string data;
    list = trim(list);
    if (list.empty()) return data;
    for (;;) {
        size_t cut = list.find(',');
        std::string_view item = trim(list.substr(0, cut));
        if (item.empty() || item.size() > 2) {
            // regedit leaves a comma before each line break; a last empty item is that comma.
            if (item.empty() && cut == std::string_view::npos && !data.empty()) return data;
            return std::nullopt;
        }
        int value = 0;
        for (char c : item) {
            int d = hex_digit(c);
            if (d < 0) return std::nullopt;
            value = value * 16 + d;
        }
        data += static_cast<char>(value);
        if (cut == std::string_view::npos) return data;
        list.remove_prefix(cut + 1);
    }
}

// State of one pass over the text. `current` is the key that receives values, or null while they
// are to be dropped. parse_hive fills the first three members by position, so their order matters.
struct Reader {
    std::string_view root_name;
    Key& root;
    Lines lines;
    Key* current = nullptr;
    int skipped = 0;

    // Resolves a section's path; null for another hive or a bad path.
    Key* section_key(std::string_view path, bool create, bool* foreign) {
        size_t cut = path.find('\\');
        *foreign = !same_name(path.substr(0, cut), root_name);
        if (*foreign) return nullptr;
        std::vector<std::string_view> names;
        // A path that is only the hive's name has no backslash and leaves `names` empty, so the
        // root itself is returned.
        if (cut != std::string_view::npos &&
            split_path(path.substr(cut + 1), names) != ERROR_SUCCESS)
            return nullptr;
        Key* key = &root;
        for (std::string_view name : names) {
            Key* next = key->child(name);
            if (next == nullptr && !create) return nullptr;
            // With `create`, every missing key along the path is added, so a section may come
            // without sections for its parents.
            key = next != nullptr ? next : &key->add_child(name);
        }
        return key;
    }

    void section(std::string_view line) {
        // Cleared first, so that values after an unreadable, foreign or deleting header cannot
        // land in the key of the section before.
        current = nullptr;
        if (line.size() < 2 || line.back() != ']') {
            ++skipped;
            return;
        }
        std::string_view path = line.substr(1, line.size() - 2);
        bool foreign = false;
        if (!path.empty() && path.front() == '-') {
            // Looked up without creating, so deleting a key that is not there adds nothing and is
            // not counted as skipped. The root has no parent and is left alone.
            Key* doomed = section_key(path.substr(1), false, &foreign);
            if (doomed != nullptr && doomed->parent != nullptr) {
                // Marked before the erase, which may drop the last reference to the key; `doomed`
                // must not be used after it.
                doomed->deleted = true;
                doomed->parent->children.erase(doomed->name);
            }
            return;
        }
        current = section_key(path, true, &foreign);
        if (current == nullptr && !foreign) ++skipped;
    }

    // Joins the continuation lines of a hex list; false when the file ends
    // in the middle of one.
    bool gather(std::string& list) {
        for (;;) {
            // Blanks after the backslash are dropped first, so they do not hide a continuation.
            // The list "01,02,\" followed by the line "  03" becomes "01,02,03".
            while (!list.empty() && (list.back() == ' ' || list.back() == '\t'))
                list.pop_back();
            if (list.empty() || list.back() != '\\') return true;
            list.pop_back();
            std::optional<std::string_view> more = lines.next();
            if (!more) return false;
            list += trim(*more);
        }
    }

    // `line` is not empty and starts with a quote or @, as run() has checked. The data is parsed
    // before `current` is looked at, so the continuation lines of a hex list are consumed even in
    // another hive's section.
    void value(std::string_view line, bool in_section) {
        std::string name;
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else {
            std::optional<std::string> quoted = take_quoted(line);
            if (!quoted || quoted->find('\0') != std::string::npos) {
                ++skipped;
                return;
            }
            name = std::move(*quoted);
        }
        line = trim(line);
        if (line.empty() || line.front() != '=') {
            ++skipped;
            return;
        }
        std::string_view data = trim(line.substr(1));
        std::optional<std::string> bytes;
        DWORD type = REG_SZ;
        bool erase = false;
        if (data == "-") {
            erase = true;
        } else if (!data.empty() && data.front() == '"') {
            bytes = take_quoted(data);
            // Anything but blanks after the closing quote makes the whole value unreadable.
            if (bytes && !trim(data).empty()) bytes.reset();
            if (bytes) bytes->push_back('\0');
        } else if (starts_with_name(data, "dword:")) {
            type = REG_DWORD;
            bytes = parse_dword(data.substr(6));
        } else if (starts_with_name(data, "hex")) {
            data.remove_prefix(3);
            type = REG_BINARY;
            if (!data.empty() && data.front() == '(') {
                size_t close = data.find(')');
                std::optional<std::string> number = close == std::string_view::npos
                                                        ? std::nullopt
                                                        : parse_dword(data.substr(1, close - 1));
                if (!number) {
                    ++skipped;
                    return;
                }
                type = 0;
                // parse_dword gave the number as little-endian bytes; this turns them back, so
                // hex(2) gives type 2.
                for (int i = 3; i >= 0; --i)
                    type = (type << 8) | static_cast<unsigned char>((*number)[i]);
                data.remove_prefix(close + 1);
            }
            if (data.empty() || data.front() != ':') {
                ++skipped;
                return;
            }
            std::string list(data.substr(1));
            if (!gather(list)) {
                ++skipped;
                return;
            }
            bytes = parse_bytes(list);
        }
        if (!erase && !bytes) {
            ++skipped;
            return;
        }
        if (current == nullptr) {
            // Inside a section a null `current` means the header was ignored or already counted,
            // so only a value before any header counts here.
            if (!in_section) ++skipped;
            return;
        }
        if (erase)
            current->erase_value(name);
        else
            current->set_value(name, type, std::move(*bytes));
    }

    void run() {
        // Set by any header, even an unreadable one, and never cleared again.
        bool in_section = false;
        bool first = true;
        while (std::optional<std::string_view> raw = lines.next()) {
            std::string_view line = trim(*raw);
            if (first) {
                first = false;
                if (line == "REGEDIT4") continue;
                // A wrong first line is counted and then still read as an ordinary line. A text
                // with no lines at all counts nothing.
                ++skipped;
            }
            if (line.empty() || line.front() == ';') continue;
            if (line.front() == '[') {
                section(line);
                in_section = true;
            } else if (line.front() == '"' || line.front() == '@') {
                value(line, in_section);
            } else {
                ++skipped;
            }
        }
    }
};

} // namespace

// The root gets a section only if it has values of its own; a hive with no values or subkeys is
// just the REGEDIT4 line and a blank one.
std::string format_hive(const Key& root, std::string_view root_name) {
    std::string out = "REGEDIT4\n\n";
    append_key(out, root, std::string(root_name), !root.values.empty());
    return out;
}

// What was read stays in the tree even when lines were skipped. The caller has to decide:
// read_file in store.cpp takes any count above zero as damage and starts again with an empty root
// once the file is set aside.
int parse_hive(std::string_view text, std::string_view root_name, Key& root) {
    Reader reader{root_name, root, Lines(text)};
    reader.run();
    return reader.skipped;
}

} // namespace layer::registry
