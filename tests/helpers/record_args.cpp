// record_args FILE ARGS...: writes ARGS, each followed by a zero byte, to
// FILE. The file appears complete (written beside it, then renamed), so a
// test may wait for it to exist.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    std::string temp = std::string(argv[1]) + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return 1;
    for (int i = 2; i < argc; ++i)
        std::fwrite(argv[i], 1, std::string(argv[i]).size() + 1, f);
    if (std::fclose(f) != 0)
        return 1;
    return std::rename(temp.c_str(), argv[1]) == 0 ? 0 : 1;
}
