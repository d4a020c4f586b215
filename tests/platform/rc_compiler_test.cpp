// The resource compiler run on scripts of its own: what it writes for a
// good script, and where it says a bad one goes wrong.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct File {
    const char* name;
    const char* content;
};

class ResourceCompiler : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp fills in the six X characters in place, so the pattern has to be a string of our
        // own and not a temporary. The folder is new for each test.
        std::string pattern = (fs::temp_directory_path() / "dawnrig_rc_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const File& f) {
        std::ofstream out(dir_ / f.name, std::ios::binary);
        out << f.content;
    }

    // Runs the tool on bad.rc (or the given script); its exit status and
    // what it wrote to standard error.
    int run(std::string& messages, const char* script = "bad.rc") {
        // The quotes keep paths with spaces whole in the shell. With 2>&1 both output streams end
        // up in `messages`, so an empty string means the tool printed nothing at all.
        std::string command = std::string("'") + DAWNRIG_RC_TOOL + "' --depfile '" +
                              (dir_ / "out.d").string() + "' -o '" + (dir_ / "out.cpp").string() +
                              "' '" + (dir_ / script).string() + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        char buf[512];
        messages.clear();
        // Reads until the pipe ends, before pclose waits, so a tool with more output than the pipe
        // holds does not block.
        while (size_t n = fread(buf, 1, sizeof buf, pipe))
            messages.append(buf, n);
        int status = pclose(pipe);
        // A tool killed by a signal gives -1, which matches neither the 0 nor the 1 that the tests
        // expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string read(const char* name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
};

} // namespace

TEST_F(ResourceCompiler, WritesTheTableAndADepfileOfEveryFileRead) {
    write({"ids.h", "#define IDR_DATA 7\n"});
    write({"data.bin", "xyz"});
    write({"good.rc", "#include \"ids.h\"\nIDR_DATA RCDATA \"data.bin\"\n"});
    std::string messages;
    ASSERT_EQ(run(messages, "good.rc"), 0) << messages;
    EXPECT_EQ(messages, "");
    std::string source = read("out.cpp");
    EXPECT_NE(source.find("dawnrig_resource_table"), std::string::npos);
    // The row shows the whole path through the compiler: 7 is IDR_DATA after the header's #define
    // is applied, and 3 is the number of bytes in data.bin ("xyz").
    EXPECT_NE(source.find("{{nullptr, 10}, {nullptr, 7}, 1033, 3, data0}"), std::string::npos)
        << source;
    std::string deps = read("out.d");
    // rfind with position 0 can match at the very start only, so this means "begins with". The
    // depfile has to name the output as its target before the list of inputs.
    EXPECT_EQ(deps.rfind((dir_ / "out.cpp").string() + ":", 0), 0u) << deps;
    for (const char* name : {"good.rc", "ids.h", "data.bin"})
        EXPECT_NE(deps.find((dir_ / name).string()), std::string::npos) << name << " missing from\n"
                                                                        << deps;
}

TEST_F(ResourceCompiler, ReportsErrorsAtTheirFileAndLine) {
    const struct {
        const char* what;
        std::vector<File> files;
        const char* where; // file:line
        const char* message;
    } cases[] = {
        {"unknown control",
         {{"bad.rc", "1 DIALOG 0, 0, 10, 10\nBEGIN\n    BUTTONX \"a\", 1, 0, 0, 1, 1\nEND\n"}},
         "bad.rc:3",
         "expected a control statement"},
        {"undefined style",
         {{"bad.rc", "1 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_NOSUCH\nBEGIN\nEND\n"}},
         "bad.rc:2",
         "'WS_NOSUCH' is not defined"},
        {"unterminated string",
         {{"bad.rc", "STRINGTABLE\nBEGIN\n    1 \"open\nEND\n"}},
         "bad.rc:3",
         "unterminated string"},
        {"duplicate string",
         {{"bad.rc", "STRINGTABLE\nBEGIN\n    1 \"a\"\n    1 \"b\"\nEND\n"}},
         "bad.rc:4",
         "string 1 is already defined at"},
        {"duplicate resource",
         {{"bad.rc", "1 RCDATA { 1 }\n1 RCDATA { 2 }\n"}},
         "bad.rc:2",
         "RCDATA 1 is already defined at"},
        {"missing END",
         {{"bad.rc", "STRINGTABLE\nBEGIN\n    1 \"a\"\n"}},
         "bad.rc:3",
         "expected END"},
        {"missing file",
         {{"bad.rc", "// icons\n5 ICON \"missing.ico\"\n"}},
         "bad.rc:2",
         "cannot find file \"missing.ico\""},
        {"not an icon",
         {{"fake.ico", "not an icon"}, {"bad.rc", "5 ICON \"fake.ico\"\n"}},
         "bad.rc:1",
         "\"fake.ico\" is not a valid icon file"},
        {"error in a header",
         {{"ids.h", "#define A 1\n#if A\n#error broken header\n#endif\n"},
          {"bad.rc", "#include \"ids.h\"\n"}},
         "ids.h:3",
         "#error broken header"},
        {"missing include",
         {{"bad.rc", "\n#include \"nothere.h\"\n"}},
         "bad.rc:2",
         "cannot find include file \"nothere.h\""},
        {"open condition",
         {{"bad.rc", "#if 1\n1 RCDATA { 1 }\n"}},
         "bad.rc:1",
         "#if without #endif"},
        {"menu option",
         {{"bad.rc", "1 MENU\nBEGIN\n    MENUITEM \"a\", 1, BOLD\nEND\n"}},
         "bad.rc:3",
         "expected a menu item option"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const File& f : c.files)
            write(f);
        // An out.cpp from an earlier run would make the check for "nothing is written" below
        // meaningless.
        fs::remove(dir_ / "out.cpp");
        std::string messages;
        EXPECT_EQ(run(messages), 1);
        // The place is joined to the folder like a file name, so "bad.rc:3" becomes
        // "<folder>/bad.rc:3: ", which must open the output. An earlier message about something
        // else therefore fails the case.
        std::string expected = (dir_ / c.where).string() + ": ";
        EXPECT_EQ(messages.rfind(expected, 0), 0u) << messages;
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        EXPECT_FALSE(fs::exists(dir_ / "out.cpp")) << "nothing is written on failure";
        // The cases share one folder. A header or icon left behind could be found by a later case
        // that needs it to be missing.
        for (const File& f : c.files)
            fs::remove(dir_ / f.name);
    }
}
