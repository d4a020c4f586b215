// GetOpenFileNameA and CommDlgExtendedError: the record checked and read,
// the folder to start in, the dialog (or the test API's answer), and the
// chosen path written back as the platform writes it.
//
// The dialog starts in the folder this process last opened a file from,
// else in lpstrInitialDir, else in the home folder. Every call is recorded
// for the test API; an answer scripted there stands for the user: it is
// taken as if typed in the File name box and checked the same way (a
// mistake shows its message box, and the dialog then counts as cancelled,
// as does an answer that names a folder or a pattern; a path too long for
// lpstrFile shows its box too, then fails with FNERR_BUFFERTOOSMALL).
#include "comdlg/file_paths.h"
#include "comdlg/open_dialog.h"
#include "comdlg/open_dialog_recorder.h"
#include "comdlg/typed_name.h"

#include <cstring>

#include <unistd.h>

namespace layer::comdlg {
namespace {

thread_local DWORD last_error = 0;

std::string current_folder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? normalise(buffer) : home_folder();
}

std::string starting_folder(const OPENFILENAMEA& ofn) {
    std::string last = remembered_folder();
    if (!last.empty() && is_folder(last)) return last;
    if (ofn.lpstrInitialDir != nullptr && *ofn.lpstrInitialDir != '\0') {
        std::string given = resolve(ofn.lpstrInitialDir, current_folder());
        if (is_folder(given)) return given;
    }
    return home_folder();
}

OpenRequest request_of(const OPENFILENAMEA& ofn) {
    OpenRequest r;
    r.owner = ofn.hwndOwner != nullptr && IsWindow(ofn.hwndOwner) ? ofn.hwndOwner : nullptr;
    r.title = ofn.lpstrTitle != nullptr && *ofn.lpstrTitle != '\0' ? ofn.lpstrTitle : "Open";
    r.filters = parse_filter(ofn.lpstrFilter);
    // nFilterIndex counts from 1; 0 would be the custom filter, which the
    // dialog does not offer.
    if (ofn.nFilterIndex >= 1 && ofn.nFilterIndex <= r.filters.size())
        r.filter = ofn.nFilterIndex - 1;
    r.flags = ofn.Flags;
    r.folder = starting_folder(ofn);
    r.name = std::string(ofn.lpstrFile, strnlen(ofn.lpstrFile, ofn.nMaxFile));
    if (ofn.lpstrDefExt != nullptr) r.default_ext = ofn.lpstrDefExt;
    r.max_file = ofn.nMaxFile;
    return r;
}

// The scripted answer, checked as the dialog checks a typed name.
std::optional<OpenChoice> answer(const OpenRequest& r, const Answer& given) {
    if (!given) return std::nullopt;
    TypedName t = interpret(*given, r.folder, r.flags, r.default_ext.c_str());
    if (t.kind == TypedName::Kind::error)
        MessageBoxA(r.owner, t.message.c_str(), r.title.c_str(), MB_OK | MB_ICONEXCLAMATION);
    if (t.kind != TypedName::Kind::file) return std::nullopt;
    // No one to choose again: the box is shown, and write_back then tells
    // the caller the size it needs.
    if (std::string why = too_long_message(t.path, r.max_file); !why.empty())
        MessageBoxA(r.owner, why.c_str(), r.title.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return OpenChoice{t.path, r.filter};
}

WORD extension_offset(const std::string& path, size_t name_offset) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < name_offset) return static_cast<WORD>(path.size());
    if (dot + 1 == path.size()) return 0;
    return static_cast<WORD>(dot + 1);
}

// Fills the caller's record; false (the error set) when lpstrFile is too
// small, with the size it needs in its first two bytes.
bool write_back(OPENFILENAMEA& ofn, const OpenChoice& choice) {
    const std::string& path = choice.path;
    size_t needed = path.size() + 1;
    if (needed > ofn.nMaxFile) {
        if (ofn.nMaxFile >= 2) {
            auto size = static_cast<WORD>(needed > 0xFFFF ? 0xFFFF : needed);
            ofn.lpstrFile[0] = static_cast<char>(size & 0xFF);
            ofn.lpstrFile[1] = static_cast<char>(size >> 8);
        }
        last_error = FNERR_BUFFERTOOSMALL;
        return false;
    }
    std::memcpy(ofn.lpstrFile, path.c_str(), needed);
    size_t name = path.rfind('/') + 1;
    ofn.nFileOffset = static_cast<WORD>(name);
    ofn.nFileExtension = extension_offset(path, name);
    if (ofn.lpstrFileTitle != nullptr && ofn.nMaxFileTitle > 0) {
        std::string title = path.substr(name);
        size_t n = std::min<size_t>(title.size(), ofn.nMaxFileTitle - 1);
        std::memcpy(ofn.lpstrFileTitle, title.data(), n);
        ofn.lpstrFileTitle[n] = '\0';
    }
    if (ofn.lpstrFilter != nullptr && *ofn.lpstrFilter != '\0')
        ofn.nFilterIndex = static_cast<DWORD>(choice.filter + 1);
    return true;
}

} // namespace
} // namespace layer::comdlg

using namespace layer::comdlg;

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA lpofn) {
    last_error = 0;
    if (lpofn == nullptr) {
        last_error = CDERR_INITIALIZATION;
        return FALSE;
    }
    if (lpofn->lStructSize != sizeof(OPENFILENAMEA) &&
        lpofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A) {
        last_error = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (lpofn->lpstrFile == nullptr || lpofn->nMaxFile == 0) {
        last_error = CDERR_INITIALIZATION;
        return FALSE;
    }
    OpenRequest request = request_of(*lpofn);
    Asked asked{request.owner,   request.title,  request.filters, lpofn->nFilterIndex,
                request.flags,   request.folder, false,           std::nullopt};
    std::optional<Answer> scripted = take_scripted_answer();
    asked.answered = scripted.has_value();
    size_t serial = record(asked);

    bool failed = false;
    std::optional<OpenChoice> choice =
        scripted ? answer(request, *scripted) : run_open_dialog(request, failed);
    if (failed) last_error = CDERR_DIALOGFAILURE;
    if (!choice || !write_back(*lpofn, *choice)) return FALSE;
    remember_folder(parent_of(choice->path));
    set_result(serial, choice->path);
    return TRUE;
}

DWORD WINAPI CommDlgExtendedError(void) {
    return last_error;
}
