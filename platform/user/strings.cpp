// LoadStringA: string resources live in RT_STRING blocks of 16 counted
// UTF-16 strings, block id / 16 + 1 holding string id.
#include "kernel/resources.h"

#include <algorithm>
#include <string>

namespace {

// A list of thousands of rows loads the same few strings for each; the
// resources never change, so the last ones converted are kept.
struct Converted {
    HINSTANCE instance = nullptr;
    UINT id = 0;
    bool valid = false;
    std::string text;
};

int deliver(const std::string& ansi, LPSTR buffer, int size) {
    size_t copied = std::min(ansi.size(), static_cast<size_t>(size - 1));
    std::copy_n(ansi.begin(), copied, buffer);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

} // namespace

int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
    if (lpBuffer == nullptr || cchBufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    lpBuffer[0] = '\0';
    thread_local Converted converted[16];
    Converted& kept = converted[uID % 16];
    if (kept.valid && kept.instance == hInstance && kept.id == uID) return deliver(kept.text, lpBuffer, cchBufferMax);
    auto block = layer::resources::load(hInstance, MAKEINTRESOURCEA((uID >> 4) + 1), RT_STRING);
    if (block.empty()) return 0;
    size_t at = 0;
    auto count_at = [&](size_t offset) {
        return static_cast<size_t>(block[offset] | (block[offset + 1] << 8));
    };
    for (UINT i = 0; i < (uID & 15); ++i) {
        if (at + 2 > block.size()) break;
        at += 2 + 2 * count_at(at);
    }
    size_t length = at + 2 <= block.size() ? count_at(at) : 0;
    if (length == 0 || at + 2 + 2 * length > block.size()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    std::u16string text(length, u'\0');
    for (size_t k = 0; k < length; ++k)
        text[k] = static_cast<char16_t>(block[at + 2 + 2 * k] | (block[at + 3 + 2 * k] << 8));
    kept = Converted{hInstance, uID, true, layer::resources::to_ansi(text)};
    return deliver(kept.text, lpBuffer, cchBufferMax);
}
