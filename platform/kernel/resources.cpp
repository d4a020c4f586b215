// Modules and resources: GetModuleHandleA and the Find/Load/Lock/Sizeof/
// FreeResource calls over the table the generated resource source defines.
// An HRSRC points at the table's entry and an HGLOBAL at the data itself,
// which is never moved or freed, as with the platform's mapped images.
#include "kernel/resources.h"

#include "kernel/code_page.h"

#include "rc/resource_table.h"

#include <cctype>
#include <cstring>
#include <optional>

#pragma weak dawnrig_resource_table

namespace layer::resources {
namespace {

// The traditional image base of the platform's executables: non-null and
// never dereferenced.
const HMODULE own_module = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x00400000));

// Looked up once and kept. The weak symbol is null when no resource source is linked in, so it
// must be tested before the call. A table of another version is treated as no table, since its
// layout could differ from the one compiled here.
const DawnrigResourceTable* table() {
    static const DawnrigResourceTable* const t = []() -> const DawnrigResourceTable* {
        if (!dawnrig_resource_table) return nullptr;
        const DawnrigResourceTable* found = dawnrig_resource_table();
        return found && found->version == DAWNRIG_RESOURCE_TABLE_VERSION ? found : nullptr;
    }();
    return t;
}

// A name as the caller gives it: an integer resource, "#123", or a string.
struct Wanted {
    // When set, matches() compares this alone and ignores `string`.
    std::optional<WORD> ordinal;
    const char* string = nullptr;
};

// The result may keep the caller's pointer, so it must not outlive the text passed in.
Wanted wanted(LPCSTR p) {
    Wanted w;
    if (IS_INTRESOURCE(p)) {
        w.ordinal = LOWORD(p);
        return w;
    }
    if (p[0] == '#' && p[1] != '\0') {
        unsigned long v = 0;
        const char* c = p + 1;
        // The bound on v ends the loop before the number can overflow. "#123" becomes ordinal 123;
        // "#70000" stops with v at 70000 and "#12a" stops at the letter, and both are then taken
        // as plain strings, with their '#'.
        while (std::isdigit(static_cast<unsigned char>(*c)) && v <= 0xffff)
            v = v * 10 + (*c++ - '0');
        if (*c == '\0' && v <= 0xffff) {
            w.ordinal = static_cast<WORD>(v);
            return w;
        }
    }
    w.string = p;
    return w;
}

// Numbers match only numbers and strings only strings, the latter without regard to case.
bool matches(const DawnrigResourceId& id, const Wanted& w) {
    if (w.ordinal) return id.string == nullptr && id.ordinal == *w.ordinal;
    if (id.string == nullptr) return false;
    const char* a = id.string;
    const char* b = w.string;
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b)))
            return false;
    // The loop ends where the shorter string does, so the two are equal only if both ended: "ICON"
    // against "ICONS" compares the terminator with 'S' and fails.
    return *a == *b;
}

// Turns a handle back into its table entry. The range check keeps a handle from elsewhere from
// being dereferenced; null and a missing table give null too.
const DawnrigResource* entry(HRSRC resource) {
    const DawnrigResourceTable* t = table();
    if (!t || !resource) return nullptr;
    auto* e = reinterpret_cast<const DawnrigResource*>(resource);
    if (e < t->entries || e >= t->entries + t->count) return nullptr;
    return e;
}

bool known_module(HMODULE module) {
    return module == nullptr || module == own_module;
}

} // namespace

HMODULE program_module() {
    return own_module;
}

HRSRC find(HMODULE module, LPCSTR name, LPCSTR type) {
    if (!known_module(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const DawnrigResourceTable* t = table();
    if (!t || t->count == 0) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // A list of thousands of rows loads the same few strings for each: the
    // resources found by number are kept, the table never changing.
    struct Found {
        // For numbered resources these pointers are the numbers themselves, so comparing them is
        // exact. Strings are not kept, as the same address may later hold other text.
        LPCSTR name = nullptr, type = nullptr;
        HRSRC resource = nullptr;
    };
    // One set for each thread, so that no lock is needed.
    thread_local Found found[16];
    bool by_number = IS_INTRESOURCE(name) && IS_INTRESOURCE(type);
    // Name 5 of type 3 gives 5 * 31 + 3 = 158, slot 14. Name 21 of type 3 gives 654, also slot 14;
    // the later find replaces the earlier, which costs only another scan.
    Found& kept = found[(reinterpret_cast<uintptr_t>(name) * 31 + reinterpret_cast<uintptr_t>(type)) % 16];
    // The test for null keeps an unused slot, whose name and type are both 0, from answering a
    // request for those numbers.
    if (by_number && kept.resource != nullptr && kept.name == name && kept.type == type) return kept.resource;
    Wanted wanted_type = wanted(type);
    Wanted wanted_name = wanted(name);
    // Decides the error after a failed scan: whether the type is absent or only the name within
    // it.
    bool type_found = false;
    for (uint32_t i = 0; i < t->count; ++i) {
        const DawnrigResource& e = t->entries[i];
        if (!matches(e.type, wanted_type)) continue;
        type_found = true;
        if (matches(e.name, wanted_name)) {
            auto r = reinterpret_cast<HRSRC>(const_cast<DawnrigResource*>(&e));
            if (by_number) kept = Found{name, type, r};
            return r;
        }
    }
    SetLastError(type_found ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

LPCSTR first_name(LPCSTR type) {
    const DawnrigResourceTable* t = table();
    if (!t) return nullptr;
    Wanted wanted_type = wanted(type);
    const DawnrigResource* first = nullptr;
    for (uint32_t i = 0; i < t->count; ++i) {
        const DawnrigResource& e = t->entries[i];
        if (!matches(e.type, wanted_type)) continue;
        // One pass keeps the best entry so far: a string beats a number, and within each kind the
        // lower one wins. With 7, 3 and then "B", the choice moves from 7 to 3 to "B". Strings
        // compare by byte value, and on a tie the entry met first stays.
        bool earlier = first == nullptr ||
                       (e.name.string != nullptr
                            ? first->name.string == nullptr || std::strcmp(e.name.string, first->name.string) < 0
                            : first->name.string == nullptr && e.name.ordinal < first->name.ordinal);
        if (earlier) first = &e;
    }
    if (first == nullptr) return nullptr;
    return first->name.string != nullptr ? first->name.string : MAKEINTRESOURCEA(first->name.ordinal);
}

// The span refers to the table's data directly; nothing is copied.
std::span<const BYTE> bytes(HRSRC resource) {
    const DawnrigResource* e = entry(resource);
    if (!e) return {};
    return {e->data, e->size};
}

std::span<const BYTE> load(HMODULE module, LPCSTR name, LPCSTR type) {
    HRSRC r = find(module, name, type);
    return r ? bytes(r) : std::span<const BYTE>{};
}

std::string to_ansi(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The index then steps over the second half, which would otherwise come out as an
            // extra '?'.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = '?';
        }
        code_page::append(out, c);
    }
    return out;
}

} // namespace layer::resources

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
    // Null asks for the program itself, the one module known here; a name is answered with
    // ERROR_MOD_NOT_FOUND.
    if (lpModuleName == nullptr) return layer::resources::program_module();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
    return layer::resources::find(hModule, lpName, lpType);
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
    const DawnrigResource* e = layer::resources::entry(hResInfo);
    if (!e || !layer::resources::known_module(hModule)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The const is cast away only because HGLOBAL has none; the data must still not be written to.
    return const_cast<unsigned char*>(e->data);
}

// LoadResource has already handed out the data's address, so there is nothing to lock or to unlock
// later.
LPVOID WINAPI LockResource(HGLOBAL hResData) {
    return hResData;
}

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
    const DawnrigResource* e = layer::resources::entry(hResInfo);
    if (!e || !layer::resources::known_module(hModule)) {
        SetLastError(ERROR_INVALID_HANDLE);
        // An empty resource also has size 0; only the failure sets the last error.
        return 0;
    }
    return e->size;
}

// Resources of a loaded image are never freed; the platform answers FALSE.
BOOL WINAPI FreeResource(HGLOBAL) {
    return FALSE;
}
