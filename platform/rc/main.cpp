// dawnrig_rc: compiles a resource script into a C++ source file holding the
// module's resource table (see resource_table.h).
//
//   dawnrig_rc [-I folder]... [--depfile file] -o output.cpp script.rc
//
// Errors go to standard error as "file:line: message" and end the run with
// exit code 1; nothing is written then.
#include "files.h"
#include "output.h"
#include "parser.h"
#include "preprocessor.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

int usage() {
    std::cerr << "usage: dawnrig_rc [-I folder]... [--depfile file] -o output.cpp script.rc\n";
    return 2;
}

// Written beside the target and renamed over it, so that a reader never
// sees half a file.
void write_file(const std::string& path, const std::string& content) {
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        out.close();
        if (!out) throw std::runtime_error("cannot write \"" + temporary + "\"");
    }
    std::filesystem::rename(temporary, path);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> include_dirs;
    std::string output, dep, script;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "-I" || a == "-o" || a == "--depfile") && i + 1 < argc) {
            std::string v = argv[++i];
            if (a == "-I")
                include_dirs.push_back(v);
            else if (a == "-o")
                output = v;
            else
                dep = v;
        } else if (a.size() > 2 && a.rfind("-I", 0) == 0) {
            include_dirs.push_back(a.substr(2));
        } else if (!a.empty() && a[0] != '-' && script.empty()) {
            script = a;
        } else {
            return usage();
        }
    }
    if (script.empty() || output.empty()) return usage();

    try {
        rc::Files files(include_dirs);
        rc::Preprocessor preprocessor(files);
        std::vector<rc::Token> tokens = preprocessor.run(script);
        rc::Module module;
        rc::Parser(std::move(tokens), files, module).parse();
        write_file(output, rc::table_source(module, script));
        if (!dep.empty()) write_file(dep, rc::depfile(output, files.read_so_far()));
    } catch (const rc::Error& e) {
        std::cerr << e.where.str() << ": " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "dawnrig_rc: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
