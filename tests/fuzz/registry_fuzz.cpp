// The registry's file: any bytes read as the hive's text, written out,
// saved and read back. The text written must read back to itself, with no
// line skipped, and saving it must change nothing.
#include "registry/hive.h"
#include "registry/hive_file.h"
#include "registry/text_format.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace layer::registry;

namespace {

const char Root[] = "HKEY_LOCAL_MACHINE";
fs::path Folder;

std::string Written(std::string_view text, int* skipped) {
    auto root = std::make_shared<Key>();
    root->name = Root;
    *skipped = parse_hive(text, Root, *root);
    return format_hive(*root, Root);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* shm = "/dev/shm";
    std::string base = fs::is_directory(shm) ? shm : fs::temp_directory_path().string();
    std::string pattern = base + "/dawnrig-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    Folder = pattern;
    std::atexit([] { fs::remove_all(Folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = (Folder / hive_file::file_name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    std::string text;
    if (hive_file::read(path, text) == hive_file::ReadResult::unreadable) std::abort();
    int skipped = 0;
    std::string first = Written(text, &skipped);
    if (hive_file::save(Folder.string(), path, first) != 0) std::abort();
    std::string saved;
    if (hive_file::read(path, saved) != hive_file::ReadResult::ok || saved != first) std::abort();
    std::string second = Written(saved, &skipped);
    if (skipped != 0 || second != first) std::abort();
    return 0;
}
