// The rules of the "File name" box. The messages are the platform's, and
// name what the user typed; the one for a path too long for the caller
// names the path.
#include "comdlg/typed_name.h"

#include "comdlg/file_paths.h"

namespace layer::comdlg {
namespace {

// Typed text is stripped of outer blanks and one pair of quotes, then tried as a pattern, a folder
// and a file, in that order. Relative text is resolved against the folder passed in. The flags
// decide whether a missing path or file is an error, and error messages begin with the trimmed
// text.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

bool has_wildcard(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
}

TypedName error(std::string_view typed, const char* what) {
    TypedName t;
    t.kind = TypedName::Kind::error;
    t.message = std::string(typed) + what;
    return t;
}

} // namespace

TypedName interpret(std::string_view text, const std::string& folder, DWORD flags,
                    const char* default_ext) {
    std::string_view typed = trimmed(text);
    TypedName t;
    if (typed.empty()) return t;
    bool path_must_exist = (flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0;
    constexpr const char* path_missing =
        "\nPath does not exist.\nPlease verify the correct path was given.";

    // A pattern is the last part; the parts before it name the folder.
    size_t slash = typed.rfind('/');
    std::string_view last = slash == std::string_view::npos ? typed : typed.substr(slash + 1);
    if (has_wildcard(last)) {
        std::string_view before = slash == std::string_view::npos ? "" : typed.substr(0, slash + 1);
        std::string where = before.empty() ? folder : resolve(before, folder);
        if (!is_folder(where)) return error(typed, path_missing);
        t.kind = TypedName::Kind::pattern;
        t.path = where;
        t.pattern = std::string(last);
        return t;
    }

    std::string path = resolve(typed, folder);
    if (is_folder(path)) {
        t.kind = TypedName::Kind::folder;
        t.path = path;
        return t;
    }
    if (typed.back() == '/' || !is_folder(parent_of(path))) {
        // A trailing slash can only mean a folder, so it fails whatever the flags say. Otherwise,
        // with neither flag set, a file in a missing folder is let through.
        if (path_must_exist || typed.back() == '/') return error(typed, path_missing);
    }
    // With "txt" as the default, "notes" becomes "notes.txt" unless "notes" itself exists or the
    // name already has a dot. This comes before the existence check, which therefore tests the
    // extended name.
    if (default_ext != nullptr && *default_ext != '\0' && !exists(path) &&
        name_of(path).find('.') == std::string::npos) {
        path += '.';
        path += default_ext;
    }
    if ((flags & OFN_FILEMUSTEXIST) && !exists(path))
        return error(typed, "\nFile not found.\nPlease verify the correct file name was given.");
    t.kind = TypedName::Kind::file;
    t.path = path;
    return t;
}

std::string too_long_message(const std::string& path, DWORD max_file) {
    if (path.size() < max_file) return {};
    // Short words of our own, in the form of the messages above. The whole
    // path rather than what was typed: a short name picked in a deep folder
    // is too long only with its folder.
    return path + "\nThe file name is too long.";
}

} // namespace layer::comdlg
