// The registry: keys and values as the settings store uses them, names
// without regard to case, handles and rights, the text of the hive's file,
// damaged files, saves that crash or fail, threads and the trace. Every test
// works in a folder of its own; the tests that need a process to kill or to
// trace run this binary again as a helper.
#include "dawnrig_test.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// start_helper() copies this list, so a helper has the surroundings of the test run plus its own
// variables.
extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const base_key = "SOFTWARE\\KTZ\\Dawnrig";
// Lies directly below base_key. Tests use this: creating it creates base_key too, and base_key
// can't be deleted while it exists.
const char* const alarm_key = "SOFTWARE\\KTZ\\Dawnrig\\Alarm Notification";

// A file that can't be opened gives an empty text, not an error, so a comparison with a known text
// fails for it.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& path, std::string_view text) {
    // Some tests delete the whole folder before they write a file of their own into it.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string dword(DWORD n) {
    // The four bytes stand in the machine's order, low byte first here: 0x2a becomes 2a 00 00 00.
    // Tests that spell out bytes, such as {2, 0, 0, 0}, count on it.
    return std::string(reinterpret_cast<const char*>(&n), 4);
}
std::string sz(std::string_view text) {
    // The ending zero is part of the stored data and of its size, so sz("7") has two bytes.
    return std::string(text) + '\0';
}

// Opens the key when it exists and otherwise creates it with its missing parents; disposition
// tells which. The caller closes the handle.
LONG create(const char* path, HKEY* key, DWORD* disposition = nullptr, REGSAM sam = KEY_ALL_ACCESS,
            DWORD options = REG_OPTION_NON_VOLATILE) {
    return RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, options, sam, nullptr, key,
                           disposition);
}

// Writes one value as the settings store does: create, set, close.
LONG set_value(const char* path, const char* name, DWORD type, std::string_view bytes) {
    HKEY key = nullptr;
    // A refused create is returned as it is, so a caller can't tell it from a refused set. Nothing
    // is flushed here: on success the change is in memory and waits for the next save.
    if (LONG r = create(path, &key); r != ERROR_SUCCESS) return r;
    LONG r = RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                            static_cast<DWORD>(bytes.size()));
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    return r;
}

// What one query left behind. The size is the one the call reported, which is larger than the
// buffer when the data did not fit: eight bytes read into four give size 8 and a buffer of 4.
struct Read {
    LONG result;
    DWORD type;
    DWORD size;
    std::string buffer; // the whole buffer, so that untouched bytes show
};

// Fills the buffer before a query, so that bytes the call did not write can be recognised.
constexpr char untouched = '\xcc';

// Reads one value as the settings store does: open, query into `room`
// bytes, close.
Read query(const char* path, const char* name, DWORD room, REGSAM sam = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    // The type starts as a value no test stores, so a type of 0xdead afterwards means that the
    // call left it alone. If the open fails, that and the full room are what the caller gets back.
    Read read{RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, sam, &key), 0xdead, room,
              std::string(room, untouched)};
    if (read.result != ERROR_SUCCESS) return read;
    read.result = RegQueryValueExA(key, name, nullptr, &read.type,
                                   reinterpret_cast<BYTE*>(read.buffer.data()), &read.size);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    return read;
}

std::string data_of(const Read& r) {
    // Meaningful after a successful query. After a failed one the size may still be the room
    // offered, and the result would be filler bytes.
    return r.buffer.substr(0, r.size);
}

bool key_exists(const char* path) {
    HKEY key = nullptr;
    // Each failure counts as absent, a refused right too, so this is for hives that can be read.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

std::vector<std::string> leftovers(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code given, a folder that doesn't exist yields an empty list and no
    // exception.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".tmp") names.push_back(e.path().filename().string());
    return names;
}

fs::path tests_folder() {
    const char* home = std::getenv("DAWNRIG_HOME");
    // A variable that is set but empty counts as not set; otherwise the tests would work below the
    // current folder.
    fs::path base = home != nullptr && *home != 0 ? fs::path(home)
                                                  : fs::path(::testing::TempDir()) / "dawnrig-home";
    return base / "registry_test";
}

// A run that stopped while a test held its folder read-only leaves files that remove_all() can't
// delete. This gives the owner the rights back first.
void make_writable(const fs::path& folder) {
    std::error_code ec;
    if (!fs::exists(folder, ec)) return;
    // The folder itself comes before its contents, because it can't be walked without the right to
    // read and enter it.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

// Points the hive at a folder named after the test. Cleaning is done before a test and not after
// it, so the files of the last run stay on disk until the next one.
class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        home = tests_folder() / (std::string(info->test_suite_name()) + "." + info->name());
        // The order matters: rights first, then the deletion, and the hive last, so that it starts
        // with no file.
        make_writable(home);
        fs::remove_all(home);
        dawnrig::test::use_registry_home(home.string());
    }
    // Saves what is in memory, as the process's end would, and drops it;
    // the next call reads the file again.
    void reload() {
        EXPECT_EQ(RegFlushKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
        // The folder is taken from home at this moment. A test that assigns home and then calls
        // reload() flushes to the old folder and goes on in the new one.
        dawnrig::test::use_registry_home(home.string());
    }
    // Saves what is in memory, as the thread's next wait for messages would.
    static void flush() { EXPECT_EQ(RegFlushKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS); }
    fs::path file() const { return home / "registry.reg"; }

    fs::path home;
};

// The helper process.

struct Helper {
    // Owns the child process: -1 stands for no child, or for one that has been waited for already.
    pid_t pid = -1;
    int reports = -1; // the read end of the helper's fd 3

    Helper() = default;
    Helper(const Helper&) = delete;
    // The source gives up both members. If it kept them, its destructor would kill the process and
    // close the pipe that now belong to the new object.
    Helper(Helper&& other) noexcept : pid(other.pid), reports(other.reports) {
        other.pid = other.reports = -1;
    }
    // A test that stops early leaves no saver running.
    ~Helper() {
        // The check is essential: kill() with -1 signals every process the user may signal. The
        // wait after the kill keeps a zombie from staying behind.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (reports >= 0) ::close(reports);
    }
};

// Runs this binary again with DAWNRIG_REGISTRY_HELPER=`job`; its output
// goes nowhere, its fd 3 to the returned pipe.
Helper start_helper(const std::string& job, const fs::path& folder,
                    const std::vector<std::string>& more_env = {}) {
    // The helper keeps the write end and this process the read end.
    int pipe_fds[2];
    EXPECT_EQ(::pipe(pipe_fds), 0);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.push_back(*e);
    env.push_back("DAWNRIG_REGISTRY_HELPER=" + job);
    env.push_back("DAWNRIG_REGISTRY_HELPER_HOME=" + folder.string());
    env.insert(env.end(), more_env.begin(), more_env.end());
    // The pointers lead into the strings of env, so env must be complete before they are taken. A
    // growing vector would move the strings.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = fs::read_symlink("/proc/self/exe").string();
    // The helper gets no test arguments. It learns its job from the environment alone, and
    // HelperJobs picks it up before a test can run.
    char* argv[] = {exe.data(), nullptr};
    posix_spawn_file_actions_t actions;
    // The child carries these actions out in the order they are added, before the new program
    // starts.
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The read end may sit at fd 3 itself: close it before the write end goes there.
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    // The helper then finds the pipe at a fixed number, whatever number it has here.
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 3);
    Helper h;
    EXPECT_EQ(posix_spawn(&h.pid, exe.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    // The write end is closed on this side by now. That leaves the helper's as the last one, so a
    // read reports the end of the data once the helper is gone.
    h.reports = pipe_fds[0];
    return h;
}

// Waits for the next number the helper reports; false when it has ended.
bool next_report(const Helper& h, DWORD* n) {
    // A read may return fewer bytes than asked for, so the number is put together until all four
    // are there.
    size_t got = 0;
    char* p = reinterpret_cast<char*>(n);
    while (got < sizeof *n) {
        ssize_t r = ::read(h.reports, p + got, sizeof *n - got);
        // Zero means that the helper has ended, a negative result is an error. *n may then be
        // partly overwritten, so a caller who needs the last whole number reads into a separate
        // variable.
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

int finish_helper(Helper& h) {
    int status = 0;
    ::waitpid(h.pid, &status, 0);
    // The process has been reaped and its number may be given to another, so the destructor must
    // not kill it. The pipe stays open: reports still in it can be read after this.
    h.pid = -1;
    return status;
}

// The trace lines of `kind` that the helper `job` leaves, each without its
// moment and kind.
std::vector<std::string> HelperTrace(const fs::path& home, const std::string& job, const std::string& kind) {
    // The trace lies beside the hive's folder, not in it, so clearing the folder doesn't touch it.
    fs::path trace = home.string() + ".trace";
    // Lines of an earlier run would be counted with the new ones if the file stayed.
    fs::remove(trace);
    Helper tracer = start_helper(job, home, {"DAWNRIG_TRACE=" + trace.string()});
    // Waiting for the end first makes sure that the trace is complete when it is read.
    int status = finish_helper(tracer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<std::string> lines;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        size_t tab = line.find('\t');
        // The tab after the kind is compared too, so "registry" doesn't match a "registry-save"
        // line. With the first tab at position 1 and "registry" of 8 letters, the rest starts at 1
        // + 8 + 2 = 11, just past the second tab.
        if (tab != std::string::npos && line.compare(tab + 1, kind.size() + 1, kind + "\t") == 0)
            lines.push_back(line.substr(tab + kind.size() + 2));
    }
    return lines;
}

// A multiple of four, so blob() fills it exactly with 65536 copies of its number.
constexpr DWORD blob_size = 256 * 1024;
const char* const saver_key = "SOFTWARE\\Saver";

// The number is repeated through the whole value. A mix of two saves would therefore show wherever
// the seam lies.
std::string blob(DWORD n) {
    std::string data;
    data.reserve(blob_size);
    while (data.size() < blob_size)
        data += dword(n);
    return data;
}

// Saves the hive again and again (RegFlushKey), each time with a big value
// that tells which save it is, and reports each save done on fd 3, until
// killed. With DAWNRIG_REGISTRY_HELPER_STOP_AFTER=k the save after the
// k-th stops half-way.
int run_saver() {
    DWORD n = 0;
    // Numbering goes on from the value in the file. The test runs several savers on one folder,
    // and starting at 0 again would make an old save look like a new one.
    if (Read last = query(saver_key, "Blob", blob_size); last.result == ERROR_SUCCESS)
        std::memcpy(&n, last.buffer.data(), 4);
    const char* stop = std::getenv("DAWNRIG_REGISTRY_HELPER_STOP_AFTER");
    // Zero, like a missing variable, means that the saver is not to stop.
    int stop_after = stop != nullptr ? std::atoi(stop) : 0;
    // Saved before the first number is reported, so a test that has seen a report can count on
    // finding it.
    if (set_value(saver_key, "Marker", REG_SZ, sz("present")) != ERROR_SUCCESS) return 2;
    if (RegFlushKey(HKEY_LOCAL_MACHINE) != ERROR_SUCCESS) return 2;
    for (int done = 0;; ++done) {
        // For a stop after 1, the first round saves and reports. The second finds done == 1 and
        // sets the switch, so its flush is the one that halts.
        if (done == stop_after && stop_after > 0)
            dawnrig::test::break_registry_saves(dawnrig::test::SaveBreak::stop);
        ++n;
        if (set_value(saver_key, "Blob", REG_BINARY, blob(n)) != ERROR_SUCCESS) return 3;
        if (RegFlushKey(HKEY_LOCAL_MACHINE) != ERROR_SUCCESS) return 3;
        // The report follows the finished save, so each number read by the test is in the file. A
        // kill between the two leaves the file one ahead of the reports.
        if (::write(3, &n, sizeof n) != sizeof n) return 4;
    }
}

// A few changes, for the trace.
int run_tracer() {
    // TracesEachChange compares the trace of these calls line by line, so a change here needs the
    // same change there.
    set_value(base_key, "LastPage", REG_DWORD, dword(2));
    set_value(alarm_key, "MessageText", REG_SZ, sz("Tea"));
    HKEY key = nullptr;
    create(alarm_key, &key);
    RegDeleteValueA(key, "MessageText");
    RegCloseKey(key);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, alarm_key);
    // Opened while the hive can still be written, because an open with write rights would be
    // refused after the next line. The set below thus has a good handle and fails with access
    // denied.
    create(base_key, &key);
    dawnrig::test::set_registry_read_only(true);
    const DWORD one = 1;
    RegSetValueExA(key, "LastPage", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    RegCloseKey(key);
    return 0;
}

// Changes two values and ends as DAWNRIG_REGISTRY_HELPER_END says: by
// exit(), as the program's main() ends, also while the changes are
// another thread's that still runs; by ExitProcess; or, having said
// "ready" on fd 3, by the SIGTERM it waits for with no message queue.
int run_ender() {
    // The variable must be set, as a string can't be made from a null pointer. The test passes it
    // for each way of ending.
    const std::string how = std::getenv("DAWNRIG_REGISTRY_HELPER_END");
    auto change = [] {
        set_value(base_key, "LastPage", REG_DWORD, dword(2));
        set_value(alarm_key, "MessageText", REG_SZ, sz("Tea"));
    };
    if (how == "exit elsewhere") {
        // The promise holds back the exit until the other thread has made its changes.
        std::promise<void> made;
        std::thread([&] {
            change();
            made.set_value();
            // The thread must not end, because a thread's end saves its changes too and the test
            // is about the process's end. The captured locals stay valid, since this function
            // calls exit() and doesn't return.
            for (;;)
                ::pause();
        }).detach();
        made.get_future().wait();
        std::exit(0);
    }
    change();
    if (how == "exit") std::exit(0);
    if (how == "ExitProcess") ExitProcess(0);
    // Reported after the changes are made, so a signal sent on reading it can't arrive too early.
    const DWORD ready = 1;
    if (::write(3, &ready, sizeof ready) != sizeof ready) return 4;
    for (;;)
        ::pause();
}

// Saves at each of its moments, one failing, for the trace.
int run_save_tracer() {
    MSG msg;
    // Gives the thread a message queue; without one there is nowhere to post the message below.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue
    set_value(base_key, "LastPage", REG_DWORD, dword(1));
    set_value(base_key, "Other", REG_DWORD, dword(1));
    // With a message waiting, GetMessageA saves what is pending and returns instead of blocking.
    PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0);
    GetMessageA(&msg, nullptr, 0, 0);
    // One change and an explicit flush, which is the second line in the trace.
    set_value(base_key, "LastPage", REG_DWORD, dword(2));
    RegFlushKey(HKEY_LOCAL_MACHINE);
    // The third save fails, and the value goes back from 3 to 2. The switch is then reset, so that
    // the saves after it succeed.
    dawnrig::test::break_registry_saves(dawnrig::test::SaveBreak::fail);
    set_value(base_key, "LastPage", REG_DWORD, dword(3));
    RegFlushKey(HKEY_LOCAL_MACHINE);
    dawnrig::test::break_registry_saves(dawnrig::test::SaveBreak::none);
    // The fourth save comes from the end of this thread, which has made one change.
    std::thread([] { set_value(base_key, "LastPage", REG_DWORD, dword(4)); }).join();
    // Still pending when exit() is called, so the process's end makes the fifth save.
    set_value(base_key, "LastPage", REG_DWORD, dword(5));
    std::exit(0);
}

// The way into the helper jobs. Test environments are set up before the first test, so a process
// started with a job does that job and ends without running a test.
class HelperJobs : public ::testing::Environment {
  public:
    void SetUp() override {
        const char* job = std::getenv("DAWNRIG_REGISTRY_HELPER");
        // In an ordinary run the variable is missing, and the tests go ahead.
        if (job == nullptr) return;
        dawnrig::test::use_registry_home(std::getenv("DAWNRIG_REGISTRY_HELPER_HOME"));
        std::string name = job;
        // _Exit() runs no exit handlers and no static destructors. A job that tests the save at
        // the end of the process therefore calls std::exit() or ExitProcess() itself. An unknown
        // job name gives 1.
        std::_Exit(name == "saver"         ? run_saver()
                   : name == "tracer"      ? run_tracer()
                   : name == "ender"       ? run_ender()
                   : name == "save-tracer" ? run_save_tracer()
                                           : 1);
    }
};

// The variable exists for its initialiser, which registers the environment before main() starts.
// The framework takes ownership of the object and deletes it.
[[maybe_unused]] const ::testing::Environment* const helper_jobs =
    ::testing::AddGlobalTestEnvironment(new HelperJobs);

// Keys and values.

TEST_F(RegistryTest, FirstRunFindsNothingAndCreatesNothingByReading) {
    for (REGSAM sam : {KEY_ALL_ACCESS, KEY_READ}) {
        for (const char* path : {base_key, alarm_key, "SOFTWARE"}) {
            // Starts as something other than null, so that the check below shows the failed open
            // clearing it.
            HKEY key = reinterpret_cast<HKEY>(1);
            EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, sam, &key), ERROR_FILE_NOT_FOUND)
                << path;
            EXPECT_EQ(key, nullptr);
            EXPECT_EQ(query(path, "Hour", 4, sam).result, ERROR_FILE_NOT_FOUND) << path;
        }
    }
    EXPECT_FALSE(fs::exists(home)) << "reading made the folder";

    // Writing creates the folder with its parents, and the key with its.
    home = home / "nested" / "deeper";
    reload();
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(create(alarm_key, &key, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    RegCloseKey(key);
    flush();
    EXPECT_TRUE(fs::exists(file()));
    // Only alarm_key was asked for; its three ancestors must have come with it.
    for (const char* path : {"SOFTWARE", "SOFTWARE\\KTZ", base_key})
        EXPECT_TRUE(key_exists(path)) << path;
    // The same call a second time finds the key and says so in the disposition.
    ASSERT_EQ(create(alarm_key, &key, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(key);
}

TEST_F(RegistryTest, QueriesGiveTypeSizeAndBytesAsStored) {
    struct Case {
        const char* what;
        DWORD type;
        std::string stored;
        DWORD room;
        LONG result;
    };
    // The rows become Value0, Value1 and so on, and the checks after the loop use Value0 and
    // Value3 by name, so new rows belong at the end. The limit is shown by two neighbours: 254
    // characters and a zero fill 255 bytes exactly, 255 characters and a zero need 256 and don't
    // fit.
    const Case cases[] = {
        {"a number", REG_DWORD, dword(0x2a), 4, ERROR_SUCCESS},
        {"a number with room to spare", REG_DWORD, dword(4294967295u), 260, ERROR_SUCCESS},
        {"a text where a number is read", REG_SZ, sz("7"), 4, ERROR_SUCCESS},
        {"254 characters", REG_SZ, sz(std::string(254, 'x')), 255, ERROR_SUCCESS},
        {"255 characters", REG_SZ, sz(std::string(255, 'y')), 255, ERROR_MORE_DATA},
        {"a text without its zero", REG_SZ, "abc", 255, ERROR_SUCCESS},
        {"an empty text", REG_SZ, sz(""), 255, ERROR_SUCCESS},
        {"eight bytes into four", REG_BINARY, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8), 4,
         ERROR_MORE_DATA},
        {"no bytes at all", REG_BINARY, "", 4, ERROR_SUCCESS},
        {"a path to expand", REG_EXPAND_SZ, sz("%HOME%\\alarm.wav"), 260, ERROR_SUCCESS},
        {"two texts", REG_MULTI_SZ, std::string("a\0b\0\0", 5), 260, ERROR_SUCCESS},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string name = "Value" + std::to_string(i);
        ASSERT_EQ(set_value(alarm_key, name.c_str(), cases[i].type, cases[i].stored), ERROR_SUCCESS)
            << cases[i].what;
    }
    // The first pass reads what was set in memory. The reload at its end makes the second pass
    // read the same values from the file.
    for (const char* where : {"in memory", "from the file"}) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            std::string name = "Value" + std::to_string(i);
            Read r = query(alarm_key, name.c_str(), c.room);
            SCOPED_TRACE(std::string(c.what) + " " + where);
            EXPECT_EQ(r.result, c.result);
            EXPECT_EQ(r.type, c.type);
            // The full size is reported even when the data did not fit, so a caller can make a
            // buffer of the right size and ask again.
            EXPECT_EQ(r.size, c.stored.size());
            if (c.result == ERROR_SUCCESS) {
                EXPECT_EQ(data_of(r), c.stored);
                // Nothing is added: a text stored without its zero is the caller's to end.
                EXPECT_EQ(r.buffer.substr(r.size), std::string(c.room - r.size, untouched));
            } else {
                // When the room is too small, not even the part that would fit is copied.
                EXPECT_EQ(r.buffer, std::string(c.room, untouched));
            }
        }
        reload();
    }

    // Without a buffer the size and type come back; a missing value is not found.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, alarm_key, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // Asking without a buffer is a success, not a lack of room. The size is 254 characters and the
    // zero.
    EXPECT_EQ(RegQueryValueExA(key, "Value3", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 255u);
    type = 0xdead;
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    // The type is left as it was when the value is missing.
    EXPECT_EQ(type, 0xdeadu);
    BYTE data[4];
    // A buffer whose size isn't given can't be filled within limits, so the call is refused.
    EXPECT_EQ(RegQueryValueExA(key, "Value0", nullptr, nullptr, data, nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    ASSERT_EQ(set_value("SOFTWARE\\KTZ\\Dawnrig\\Alarm Time", "Hour", REG_DWORD, dword(7)),
              ERROR_SUCCESS);
    // Meant to hit the value just written, not to add a second one: the 7 becomes 8 under the old
    // name.
    ASSERT_EQ(set_value("software\\ktz\\DAWNRIG\\alarm time", "HOUR", REG_DWORD, dword(8)),
              ERROR_SUCCESS);
    for (const char* where : {"in memory", "from the file"}) {
        SCOPED_TRACE(where);
        // A third spelling, and a backslash at the end of the path that must make no difference.
        Read r = query("Software\\Ktz\\DawnRig\\ALARM TIME\\", "hOUR", 4);
        ASSERT_EQ(r.result, ERROR_SUCCESS);
        EXPECT_EQ(data_of(r), dword(8));

        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\KTZ", 0, KEY_READ, &key),
                  ERROR_SUCCESS);
        char name[64];
        // Goes in as the room including the zero and comes back as the length without it, 7 for
        // "Dawnrig". It has to be set again before each call.
        DWORD length = sizeof name;
        ASSERT_EQ(RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
        EXPECT_STREQ(name, "Dawnrig");
        EXPECT_EQ(length, 7u);
        length = sizeof name;
        // Index 1 being past the end proves that the second spelling made no key of its own.
        EXPECT_EQ(RegEnumKeyExA(key, 1, name, &length, nullptr, nullptr, nullptr, nullptr),
                  ERROR_NO_MORE_ITEMS);
        RegCloseKey(key);

        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\ktz\\dawnrig\\alarm time", 0,
                                KEY_READ, &key),
                  ERROR_SUCCESS);
        length = sizeof name;
        ASSERT_EQ(RegEnumValueA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
        EXPECT_STREQ(name, "Hour");
        RegCloseKey(key);
        reload();
    }
    // These are the later spellings. The file must hold the first ones, "Alarm Time" and "Hour".
    EXPECT_EQ(read_text(file()).find("alarm time"), std::string::npos);
    EXPECT_EQ(read_text(file()).find("HOUR"), std::string::npos);
}

TEST_F(RegistryTest, EnumeratesKeysByNameAndValuesInTheirOrder) {
    // Created out of order, with one small first letter. A comparison by bytes would put "alarm
    // Time" after "Clock Notification"; without regard to case it stands between the other two.
    for (const char* sub : {"Clock Notification", "alarm Time", "Alarm Notification"}) {
        std::string path = std::string(base_key) + "\\" + sub;
        ASSERT_EQ(set_value(path.c_str(), "x", REG_DWORD, dword(0)), ERROR_SUCCESS);
    }
    for (const char* name : {"Second", "Minute", "Hour"})
        ASSERT_EQ(set_value(base_key, name, REG_DWORD, dword(1)), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, base_key, 0, KEY_READ, &key), ERROR_SUCCESS);
    std::vector<std::string> keys, values;
    char name[64];
    DWORD length = sizeof name;
    // The length is reset inside the argument, because each call overwrites it with the length of
    // the name it returned.
    for (DWORD i = 0; RegEnumKeyExA(key, i, name, &(length = sizeof name), nullptr, nullptr,
                                    nullptr, nullptr) == ERROR_SUCCESS;
         ++i)
        keys.push_back(name);
    BYTE data[8];
    DWORD type = 0, size = 0;
    for (DWORD i = 0; RegEnumValueA(key, i, name, &(length = sizeof name), nullptr, &type, data,
                                    &(size = sizeof data)) == ERROR_SUCCESS;
         ++i)
        values.push_back(name);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"Alarm Notification", "alarm Time", "Clock Notification"}));
    EXPECT_EQ(values, (std::vector<std::string>{"Second", "Minute", "Hour"}));

    // Ten letters and the zero make 11. Index 1 is "alarm Time" in the order just checked.
    length = 5; // "alarm Time" needs 11
    EXPECT_EQ(RegEnumKeyExA(key, 1, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    length = sizeof name;
    // The name has room enough and the data has not, so the failure is about the four bytes, whose
    // size is reported.
    size = 2;
    EXPECT_EQ(RegEnumValueA(key, 0, name, &length, nullptr, &type, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeletesValuesAndKeysWithoutSubkeys) {
    ASSERT_EQ(set_value(alarm_key, "Gone", REG_DWORD, dword(1)), ERROR_SUCCESS);
    ASSERT_EQ(set_value(alarm_key, "Kept", REG_DWORD, dword(2)), ERROR_SUCCESS);
    HKEY key = nullptr;
    // This handle stays open across the deletion of its key further down.
    ASSERT_EQ(create(alarm_key, &key), ERROR_SUCCESS);
    // The value is found under another spelling. The second attempt, with the first spelling, then
    // finds nothing.
    EXPECT_EQ(RegDeleteValueA(key, "GONE"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "Gone"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, base_key), ERROR_ACCESS_DENIED)
        << "it has a subkey";
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nowhere"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, alarm_key), ERROR_SUCCESS);
    // The handle outlives its key: a write through it gets a code of its own, not the one for a
    // bad handle, and closing it still works.
    EXPECT_EQ(RegSetValueExA(key, "Kept", 0, REG_DWORD, nullptr, 0), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The rest is read from the file. The deleted key must not come back, while its parent stays
    // although it has no values left.
    reload();
    EXPECT_FALSE(key_exists(alarm_key));
    EXPECT_TRUE(key_exists(base_key));
    EXPECT_EQ(read_text(file()).find("Alarm Notification"), std::string::npos);
}

TEST_F(RegistryTest, ChecksHandlesAndTheirRights) {
    HKEY closed = nullptr;
    ASSERT_EQ(create(base_key, &closed), ERROR_SUCCESS);
    // The variable keeps the old value on purpose; it is compared and used below as a stale
    // handle.
    ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    HKEY open = nullptr;
    ASSERT_EQ(create(base_key, &open), ERROR_SUCCESS);
    // If the value were given out again at once, the stale handle would reach the new key instead
    // of being refused.
    EXPECT_NE(open, closed) << "a closed handle's value came back";
    const BYTE four[4] = {};
    struct Bad {
        const char* what;
        HKEY key;
    };
    // The casts widen the last number with its sign, as the predefined keys are defined, so on a
    // 64-bit system it has the upper half filled with ones.
    for (Bad bad :
         {Bad{"null", nullptr}, Bad{"made up", reinterpret_cast<HKEY>(0x1234)},
          Bad{"closed", closed},
          Bad{"a predefined key not kept", reinterpret_cast<HKEY>((ULONG_PTR)(LONG)0x80000005)}}) {
        SCOPED_TRACE(bad.what);
        HKEY sub = nullptr;
        DWORD size = 4;
        EXPECT_EQ(RegOpenKeyExA(bad.key, "x", 0, KEY_READ, &sub), ERROR_INVALID_HANDLE);
        EXPECT_EQ(
            RegCreateKeyExA(bad.key, "x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_INVALID_HANDLE);
        // Neither a buffer nor a type is asked for, so the handle is what the call has to judge.
        EXPECT_EQ(RegQueryValueExA(bad.key, "x", nullptr, nullptr, nullptr, &size),
                  ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegSetValueExA(bad.key, "x", 0, REG_DWORD, four, 4), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegDeleteValueA(bad.key, "x"), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegCloseKey(bad.key), ERROR_INVALID_HANDLE);
    }

    // One set of rights, and the result that each of four calls must give through a handle opened
    // with it.
    struct Right {
        REGSAM sam;
        LONG query, set, enumerate, create_sub;
    };
    // KEY_READ covers querying and enumerating, KEY_WRITE covers setting and creating subkeys. The
    // single rights in the first two rows allow just their own call.
    const Right rights[] = {
        {KEY_QUERY_VALUE, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED,
         ERROR_ACCESS_DENIED},
        {KEY_SET_VALUE, ERROR_ACCESS_DENIED, ERROR_SUCCESS, ERROR_ACCESS_DENIED,
         ERROR_ACCESS_DENIED},
        {KEY_READ, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
        {KEY_WRITE, ERROR_ACCESS_DENIED, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_SUCCESS},
        {KEY_ALL_ACCESS, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_SUCCESS},
    };
    // Prepares what the permitted calls need: a value to query, and a subkey so that index 0 can
    // be enumerated.
    ASSERT_EQ(RegSetValueExA(open, "LastPage", 0, REG_DWORD, four, 4), ERROR_SUCCESS);
    ASSERT_EQ(set_value(alarm_key, "x", REG_DWORD, dword(0)), ERROR_SUCCESS);
    for (const Right& r : rights) {
        SCOPED_TRACE(r.sam);
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, base_key, 0, r.sam, &key), ERROR_SUCCESS);
        DWORD size = 4;
        BYTE data[4];
        EXPECT_EQ(RegQueryValueExA(key, "LastPage", nullptr, nullptr, data, &size), r.query);
        EXPECT_EQ(RegSetValueExA(key, "LastPage", 0, REG_DWORD, four, 4), r.set);
        char name[64];
        DWORD length = sizeof name;
        EXPECT_EQ(RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
                  r.enumerate);
        HKEY sub = nullptr;
        // The number of the rights makes the name new for each row, so a row can't pass by opening
        // a key that an earlier one made.
        std::string fresh = "Sub" + std::to_string(r.sam);
        EXPECT_EQ(
            RegCreateKeyExA(key, fresh.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr),
            r.create_sub);
        if (sub != nullptr) RegCloseKey(sub);
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }
    EXPECT_EQ(RegCloseKey(open), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS) << "predefined keys stay usable";
    EXPECT_TRUE(key_exists(base_key));
}

// The file.

TEST_F(RegistryTest, WritesTheExportFormat) {
    // A value, and the line of the file it must become.
    struct Line {
        const char* name;
        DWORD type;
        std::string data;
        std::string text;
    };
    // Thirty bytes, 00 to 1d, are enough to need a second line: 22 stand on the first, and eight
    // follow after a backslash and two spaces.
    std::string wide;
    for (int i = 0; i < 30; ++i)
        wide += static_cast<char>(i);
    // A text is written in quotes when it ends with its zero and has no control characters;
    // otherwise its bytes are listed as hex(1). A number with a length other than four becomes
    // hex(4), other types carry their number in hex, and the nameless value is written as @.
    const Line lines[] = {
        {"LastPage", REG_DWORD, dword(0x2a), "\"LastPage\"=dword:0000002a"},
        {"", REG_SZ, sz("default"), "@=\"default\""},
        {"Path \"quoted\"", REG_SZ, sz("C:\\Program Files\\\"x\""),
         "\"Path \\\"quoted\\\"\"=\"C:\\\\Program Files\\\\\\\"x\\\"\""},
        {"Blob", REG_BINARY, std::string("\x00\x01\xfe\xff", 4), "\"Blob\"=hex:00,01,fe,ff"},
        {"Empty", REG_BINARY, "", "\"Empty\"=hex:"},
        {"Unterminated", REG_SZ, "abc", "\"Unterminated\"=hex(1):61,62,63"},
        {"Two lines", REG_SZ, sz("a\nb"), "\"Two lines\"=hex(1):61,0a,62,00"},
        {"Expand", REG_EXPAND_SZ, sz("%A%"), "\"Expand\"=hex(2):25,41,25,00"},
        {"Short", REG_DWORD, "\x01\x02", "\"Short\"=hex(4):01,02"},
        {"Odd", 0x1234, "\x07", "\"Odd\"=hex(1234):07"},
        {"Wide", REG_BINARY, wide,
         "\"Wide\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
         "  16,17,18,19,1a,1b,1c,1d"},
    };
    for (const Line& l : lines)
        ASSERT_EQ(set_value(base_key, l.name, l.type, l.data), ERROR_SUCCESS) << l.text;
    ASSERT_EQ(set_value("SOFTWARE\\KTZ\\Dawnrig\\Alarm Time", "Hour", REG_DWORD, dword(7)),
              ERROR_SUCCESS);
    // A volatile key lives in memory. It is given a value so that the comparison with the file
    // would show it if it were saved.
    HKEY session = nullptr;
    ASSERT_EQ(create("SOFTWARE\\KTZ\\Dawnrig\\Session", &session, nullptr, KEY_ALL_ACCESS,
                     REG_OPTION_VOLATILE),
              ERROR_SUCCESS);
    EXPECT_EQ(
        RegSetValueExA(session, "Pid", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\1\0\0\0"), 4),
        ERROR_SUCCESS);
    HKEY lasting = nullptr;
    // A lasting key below a volatile one would have no parent in the file, so it is refused.
    EXPECT_EQ(RegCreateKeyExA(session, "Lasting", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &lasting, nullptr),
              ERROR_CHILD_MUST_BE_VOLATILE);
    RegCloseKey(session);

    // Each parent has a section of its own, even without values, and a blank line ends each
    // section. The values follow in the order they were set.
    std::string expected = "REGEDIT4\n\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ]\n\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig]\n";
    for (const Line& l : lines)
        expected += l.text + "\n";
    expected += "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Alarm Time]\n"
                "\"Hour\"=dword:00000007\n\n";
    flush();
    EXPECT_EQ(read_text(file()), expected);

    reload();
    for (const Line& l : lines) {
        // The longest value has 30 bytes, so 64 are enough for each row to come back whole.
        Read r = query(base_key, l.name, 64);
        EXPECT_EQ(r.result, ERROR_SUCCESS) << l.text;
        EXPECT_EQ(r.type, l.type) << l.text;
        EXPECT_EQ(data_of(r), l.data) << l.text;
    }
    EXPECT_FALSE(key_exists("SOFTWARE\\KTZ\\Dawnrig\\Session"))
        << "volatile keys end with the process";
}

TEST_F(RegistryTest, ReadsAHandWrittenFile) {
    // Covers what people write and the hive's own saves don't: carriage returns, a comment, a root
    // in small letters, spaces around the equals sign, short numbers and sections that follow
    // without a blank line. "=-" takes back a value read earlier, and a section that starts with a
    // minus takes back a key.
    write_text(file(), "REGEDIT4\r\n"
                       "\r\n"
                       "; set up by hand\r\n"
                       "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                       "\"Elsewhere\"=dword:00000001\r\n"
                       "\r\n"
                       "[hkey_local_machine\\Software\\KTZ\\Dawnrig\\Alarm Time]\r\n"
                       "\"Hour\"=dword:17\r\n"
                       "\"Minute\" = DWORD:0000003B\r\n"
                       "\r\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Alarm Notification]\r\n"
                       "\"MessageText\"=\"Wake up, \\\"sleepy\\\" C:\\\\head\"\r\n"
                       "\"FileName1\"=hex(1):61,62,\\\r\n"
                       "    63,00\r\n"
                       "\"Gone\"=dword:00000001\r\n"
                       "\"Gone\"=-\r\n"
                       "@=\"default\"\r\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Old]\r\n"
                       "\"X\"=dword:00000001\r\n"
                       "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Old]\r\n");
    struct Expect {
        const char* path;
        const char* name;
        LONG result;
        DWORD type;
        std::string data;
    };
    // Numbers are read as hex even when short: 17 is 23 and 3B is 59. The list 61,62,63,00 runs
    // over two lines and gives "abc" with its zero.
    const Expect expects[] = {
        {"SOFTWARE\\KTZ\\Dawnrig\\Alarm Time", "Hour", ERROR_SUCCESS, REG_DWORD, dword(23)},
        {"SOFTWARE\\KTZ\\Dawnrig\\Alarm Time", "Minute", ERROR_SUCCESS, REG_DWORD, dword(59)},
        {alarm_key, "MessageText", ERROR_SUCCESS, REG_SZ, sz("Wake up, \"sleepy\" C:\\head")},
        {alarm_key, "FileName1", ERROR_SUCCESS, REG_SZ, sz("abc")},
        {alarm_key, "", ERROR_SUCCESS, REG_SZ, sz("default")},
        {alarm_key, "Gone", ERROR_FILE_NOT_FOUND, 0xdead, ""},
        {"SOFTWARE\\KTZ\\Old", "X", ERROR_FILE_NOT_FOUND, 0xdead, ""},
    };
    for (const Expect& e : expects) {
        Read r = query(e.path, e.name, 64);
        EXPECT_EQ(r.result, e.result) << e.name;
        EXPECT_EQ(r.type, e.type) << e.name;
        if (r.result == ERROR_SUCCESS) {
            EXPECT_EQ(data_of(r), e.data) << e.name;
        }
    }
    HKEY other = nullptr;
    // The section for the other root is passed over without the file counting as damaged, and its
    // key doesn't appear under that root.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Other", 0, KEY_READ, &other),
              ERROR_FILE_NOT_FOUND)
        << "the file holds HKEY_LOCAL_MACHINE only";
}

TEST_F(RegistryTest, SetsADamagedFileAsideAndStartsEmpty) {
    const std::string before = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Before]\n\"Good\"=dword:00000001\n";
    const std::string after = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\After]\n\"Good\"=dword:00000002\n";
    std::string noise;
    // A fixed seed makes the noise the same in each run. The arithmetic is unsigned, so its
    // overflow wraps in a defined way.
    unsigned seed = 12345;
    for (int i = 0; i < (1 << 20); ++i)
        noise += static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    struct Case {
        const char* what;
        std::string text;
        // The first two tell whether the text holds the good sections in readable form, the third
        // whether the file must be set aside. A value is expected when its section is there and
        // the file is not damaged.
        bool before, after, damaged;
    };
    // A text with zero bytes in it is given its length, 12, or it would end at the first one. The
    // last rows mark the borders: a value of 4 MiB and an empty file are both accepted, while a
    // file without its first line is not.
    const Case cases[] = {
        {"garbage bytes between sections",
         "REGEDIT4\n" + before + std::string("\x01\xff\0garbage\0\n", 12) + after, true, true,
         true},
        {"a text cut short", "REGEDIT4\n" + before + "\"Bad\"=\"no end\n" + after, true, true,
         true},
        {"a bad escape", "REGEDIT4\n" + before + "\"Bad\"=\"a\\qb\"\n" + after, true, true, true},
        {"a number too big", "REGEDIT4\n" + before + "\"Bad\"=dword:123456789\n" + after, true,
         true, true},
        {"a bad byte", "REGEDIT4\n" + before + "\"Bad\"=hex:01,2g\n" + after, true, true, true},
        {"an unknown kind of data", "REGEDIT4\n" + before + "\"Bad\"=qword:1\n" + after, true, true,
         true},
        {"a section never closed",
         "REGEDIT4\n" + before + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Open\n\"Bad\"=dword:1\n" + after,
         true, true, true},
        {"an empty key name",
         "REGEDIT4\n" + before + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\\\Gap]\n\"Bad\"=dword:1\n" + after,
         true, true, true},
        {"no first line", before + after, true, true, true},
        {"a file cut in a line", "REGEDIT4\n" + before + after + "\"Bad\"=dwo", true, true, true},
        {"a file cut in a hex list", "REGEDIT4\n" + before + after + "\"Bad\"=hex:01,02,\\\n", true,
         true, true},
        {"a file cut in a section", "REGEDIT4\n" + before + "[HKEY_LOCAL_MA", true, false, true},
        {"a huge value",
         "REGEDIT4\n" + before + "\"Huge\"=\"" + std::string(4 << 20, 'x') + "\"\n" + after, true,
         true, false},
        {"noise only", noise, false, false, true},
        {"nothing", "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home);
        write_text(file(), c.text);
        // Nothing is pending here, so the flush in reload() writes nothing and the text just put
        // there is what gets read.
        reload();
        // Nothing of a damaged file is taken; it is moved aside at once.
        bool kept = !c.damaged;
        // One bad line costs the whole file: the good section before it isn't taken either.
        EXPECT_EQ(query("SOFTWARE\\Before", "Good", 4).result == ERROR_SUCCESS, c.before && kept);
        EXPECT_EQ(query("SOFTWARE\\After", "Good", 4).result == ERROR_SUCCESS, c.after && kept);
        for (const char* path :
             {"SOFTWARE\\Before", "SOFTWARE\\After", "SOFTWARE\\Open", "SOFTWARE\\Gap"})
            EXPECT_NE(query(path, "Bad", 4).result, ERROR_SUCCESS) << path;
        if (std::string_view(c.what) == "a huge value") {
            // The room of four bytes is too small, but the size still comes back: 4 MiB of text
            // and the zero.
            EXPECT_EQ(query("SOFTWARE\\Before", "Huge", 4).size, (4u << 20) + 1);
        }
        EXPECT_EQ(fs::exists(home / "registry.reg.damaged"), c.damaged);
        if (c.damaged) {
            // The damaged text is kept byte for byte, so that it can be rescued by hand.
            EXPECT_EQ(read_text(home / "registry.reg.damaged"), c.text);
        }

        // The hive goes on working and saves a whole new file.
        ASSERT_EQ(set_value(base_key, "LastPage", REG_DWORD, dword(1)), ERROR_SUCCESS);
        // Saves the new value into a fresh file and reads that back.
        reload();
        EXPECT_EQ(query(base_key, "LastPage", 4).result, ERROR_SUCCESS);
        EXPECT_EQ(query("SOFTWARE\\Before", "Good", 4).result == ERROR_SUCCESS, c.before && kept);
        EXPECT_FALSE(fs::exists(home / "registry.reg.damaged.1")) << "a whole file is not set aside";
    }

    // A second damaged file does not take the first one's place.
    for (const char* text : {"first garbage", "second garbage"}) {
        write_text(file(), text);
        reload();
        // The query makes the hive read the file and move it aside. Without it the second text
        // would overwrite the first before that had been set aside.
        EXPECT_NE(query(base_key, "LastPage", 4).result, ERROR_SUCCESS);
    }
    EXPECT_EQ(read_text(home / "registry.reg.damaged"), "first garbage");
    // The second file gets a number after its name because the plain name is taken.
    EXPECT_EQ(read_text(home / "registry.reg.damaged.1"), "second garbage");
}

TEST_F(RegistryTest, OnlyItsOwnerMayReadTheFile) {
    ASSERT_EQ(set_value(base_key, "LastPage", REG_DWORD, dword(1)), ERROR_SUCCESS);
    flush();
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    // The mask drops the bits for the file's type and leaves the rights: read and write for the
    // owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, AKilledSaveLeavesAWholeHive) {
    // The rounds share one folder and follow each other, so each saver starts from the hive that a
    // killed one left.
    struct Round {
        int saves;          // reported before the kill
        bool in_the_middle; // the next save stops half-way, and is killed there
    };
    for (Round round :
         {Round{1, true}, Round{1, false}, Round{3, true}, Round{5, false}, Round{20, false}}) {
        SCOPED_TRACE(std::to_string(round.saves) +
                     (round.in_the_middle ? " stopped half-way" : " running"));
        // A value of 0 tells the saver to run on until it is killed; otherwise it halts in the
        // save after the last expected report.
        Helper saver = start_helper("saver", home,
                                    {"DAWNRIG_REGISTRY_HELPER_STOP_AFTER=" +
                                     std::to_string(round.in_the_middle ? round.saves : 0)});
        DWORD acknowledged = 0;
        for (int i = 0; i < round.saves; ++i)
            ASSERT_TRUE(next_report(saver, &acknowledged)) << "the saver stopped";
        int status = 0;
        if (round.in_the_middle) {
            // WUNTRACED makes the wait return for a process that has stopped, not just for one
            // that has ended. From then on the save is known to be half done.
            ASSERT_EQ(::waitpid(saver.pid, &status, WUNTRACED), saver.pid);
            ASSERT_TRUE(WIFSTOPPED(status)) << status;
            // The temporary file proves that the halt fell inside a save and not between two.
            EXPECT_FALSE(leftovers(home).empty()) << "no save was under way";
        }
        ::kill(saver.pid, SIGKILL);
        status = finish_helper(saver);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended on its own: " << status;
        // A running saver goes on saving until the kill reaches it, however
        // late that is: the reports it wrote meanwhile are still in the pipe.
        for (DWORD later = 0; next_report(saver, &later);) acknowledged = later;

        std::string text = read_text(file());
        EXPECT_EQ(text.substr(0, 9), "REGEDIT4\n");
        // A section ends with a blank line, so a file that was cut off would most likely lack
        // these two characters.
        EXPECT_EQ(text.substr(text.size() - 2), "\n\n") << "the file ends mid-way";
        reload();
        EXPECT_EQ(query(saver_key, "Marker", 16).result, ERROR_SUCCESS);
        Read r = query(saver_key, "Blob", blob_size);
        ASSERT_EQ(r.result, ERROR_SUCCESS);
        ASSERT_EQ(r.size, blob_size);
        DWORD saved = 0;
        std::memcpy(&saved, r.buffer.data(), 4);
        // The first four bytes name the save, and the rest must agree with them.
        EXPECT_EQ(r.buffer, blob(saved)) << "a blob mixed of two saves";
        // A save that stopped half-way has not replaced the file, so the last reported number
        // stands. A running saver may be killed after the replacement but before its report: with
        // 5 reported, the file may hold 5 or 6.
        EXPECT_TRUE(saved == acknowledged || (saved == acknowledged + 1 && !round.in_the_middle))
            << saved << " after " << acknowledged;
        // Reading the hive has cleared it away by now.
        EXPECT_TRUE(leftovers(home).empty()) << "the dead saver's temporary file stayed";
        // The hive must also be usable for writing after the crash, not just for reading.
        ASSERT_EQ(set_value(base_key, "LastPage", REG_DWORD, dword(0)), ERROR_SUCCESS);
        flush();
        EXPECT_FALSE(fs::exists(home / "registry.reg.damaged"))
            << "part of the file could not be read";
    }
}

TEST_F(RegistryTest, AFailedSaveKeepsTheOldFileAndUndoesTheChange) {
    ASSERT_EQ(set_value(alarm_key, "Kept", REG_DWORD, dword(1)), ERROR_SUCCESS);
    // Puts the starting state into the file, which is what a failed save has to go back to.
    flush();
    const std::string old_text = read_text(file());
    HKEY key = nullptr;
    ASSERT_EQ(create(alarm_key, &key), ERROR_SUCCESS);
    dawnrig::test::break_registry_saves(dawnrig::test::SaveBreak::fail);
    const BYTE two[4] = {2, 0, 0, 0};
    struct Change {
        const char* what;
        // Returns the result of the call itself, which is separate from the result of the save
        // after it.
        std::function<LONG()> attempt;
    };
    // The order counts for the second loop, where the changes stay: deleting the key comes last
    // because the entries before it need the key or its handle.
    const Change changes[] = {
        {"changing a value", [&] { return RegSetValueExA(key, "Kept", 0, REG_DWORD, two, 4); }},
        {"adding a value", [&] { return RegSetValueExA(key, "New", 0, REG_DWORD, two, 4); }},
        {"deleting a value", [&] { return RegDeleteValueA(key, "Kept"); }},
        {"creating keys",
         [&] {
             HKEY sub = nullptr;
             // Two keys are missing on this path, so taking the change back must remove both.
             LONG r = create("SOFTWARE\\KTZ\\Dawnrig\\Clock Notification\\A", &sub);
             if (sub != nullptr) RegCloseKey(sub);
             return r;
         }},
        {"deleting a key", [&] { return RegDeleteKeyA(HKEY_LOCAL_MACHINE, alarm_key); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // The change is taken at once; the save, which fails as a full
        // disk does, says so and takes it back.
        EXPECT_EQ(c.attempt(), ERROR_SUCCESS);
        // The flush reports the failure, since the call that made the change had already returned
        // success.
        EXPECT_EQ(RegFlushKey(HKEY_LOCAL_MACHINE), ERROR_REGISTRY_IO_FAILED);
        // The old file is untouched and no temporary one is left; the lines after this check that
        // memory agrees with it.
        EXPECT_EQ(read_text(file()), old_text);
        EXPECT_TRUE(leftovers(home).empty());
        Read r = query(alarm_key, "Kept", 4);
        EXPECT_EQ(r.result, ERROR_SUCCESS);
        EXPECT_EQ(data_of(r), dword(1));
        EXPECT_EQ(query(alarm_key, "New", 4).result, ERROR_FILE_NOT_FOUND);
        EXPECT_FALSE(key_exists("SOFTWARE\\KTZ\\Dawnrig\\Clock Notification"));
        EXPECT_TRUE(key_exists(alarm_key));
    }
    dawnrig::test::break_registry_saves(dawnrig::test::SaveBreak::none);
    // The same handle is used again here. Its key was deleted and restored in the first loop, so
    // the handle must have survived that.
    for (const Change& c : changes) {
        EXPECT_EQ(c.attempt(), ERROR_SUCCESS) << c.what << " once saves work";
        EXPECT_EQ(RegFlushKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS) << c.what << " once saves work";
    }
    RegCloseKey(key);
}

// Rights.

TEST_F(RegistryTest, AHiveThatCannotBeWrittenRefusesWriteAccessOnly) {
    // One way to make the hive unwritable. Calling lock with true applies it, with false takes it
    // back.
    struct Way {
        const char* what;
        bool needs_ordinary_user; // the superuser writes read-only folders and files anyway
        std::function<void(bool)> lock;
    };
    const Way ways[] = {
        {"the test switch", false, [](bool on) { dawnrig::test::set_registry_read_only(on); }},
        {"a read-only folder", true,
         [this](bool on) {
             // Without the right to write in the folder, no new file can be made beside the old
             // one.
             fs::permissions(home, on ? fs::perms::owner_read | fs::perms::owner_exec
                                      : fs::perms::owner_all);
         }},
        {"a read-only file", true,
         [this](bool on) {
             // Replacing a file by renaming needs rights to the folder and not to the file, so the
             // file's own right must be looked at separately for this to be refused.
             fs::permissions(file(), on ? fs::perms::owner_read
                                        : fs::perms::owner_read | fs::perms::owner_write);
         }},
    };
    ASSERT_EQ(set_value(alarm_key, "Notification", REG_DWORD, dword(2)), ERROR_SUCCESS);
    flush();
    for (const Way& way : ways) {
        if (way.needs_ordinary_user && ::geteuid() == 0) continue;
        SCOPED_TRACE(way.what);
        // Read before locking, to compare with at the end of the round.
        const std::string old_text = read_text(file());
        way.lock(true);
        struct Attempt {
            REGSAM sam;
            const char* path;
            // The results expected from opening the key and from creating it with the same rights.
            LONG open, create;
        };
        // The last row shows the difference between the two calls: opening a missing key says that
        // it isn't there, while creating it is refused even with read rights, because it would
        // change the hive.
        const Attempt attempts[] = {
            {KEY_ALL_ACCESS, alarm_key, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
            {KEY_WRITE, alarm_key, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
            {KEY_SET_VALUE, alarm_key, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
            {KEY_CREATE_SUB_KEY, alarm_key, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
            {KEY_READ, alarm_key, ERROR_SUCCESS, ERROR_SUCCESS},
            {KEY_QUERY_VALUE, alarm_key, ERROR_SUCCESS, ERROR_SUCCESS},
            {KEY_READ, "SOFTWARE\\KTZ\\Dawnrig\\Clock Notification", ERROR_FILE_NOT_FOUND,
             ERROR_ACCESS_DENIED},
        };
        for (const Attempt& a : attempts) {
            SCOPED_TRACE(std::string(a.path) + " " + std::to_string(a.sam));
            HKEY key = nullptr;
            EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, a.path, 0, a.sam, &key), a.open);
            if (key != nullptr) RegCloseKey(key);
            key = nullptr;
            EXPECT_EQ(create(a.path, &key, nullptr, a.sam), a.create);
            if (key != nullptr) RegCloseKey(key);
        }
        Read r = query(alarm_key, "Notification", 4, KEY_READ);
        EXPECT_EQ(r.result, ERROR_SUCCESS);
        EXPECT_EQ(data_of(r), dword(2));
        // A predefined key is used without being opened, so no open could refuse the right
        // earlier; the set must do so itself.
        EXPECT_EQ(RegSetValueExA(HKEY_LOCAL_MACHINE, "Direct", 0, REG_DWORD, nullptr, 0),
                  ERROR_ACCESS_DENIED);
        EXPECT_EQ(read_text(file()), old_text);
        way.lock(false);
        // The value is 2 already, and writing that alone would change nothing. Going to 3 and back
        // makes two real changes and leaves the next way the same start.
        EXPECT_EQ(set_value(alarm_key, "Notification", REG_DWORD, dword(3)), ERROR_SUCCESS);
        EXPECT_EQ(set_value(alarm_key, "Notification", REG_DWORD, dword(2)), ERROR_SUCCESS);
        flush();
    }
}

// Saving lazily.

const char* const group_names[] = {"Notification", "FileName2", "MessageText", "Confirmation"};

// What OK on the settings sheet does to the registry: four values, each
// written as the settings store writes it.
void set_group(DWORD n) {
    // Each value is set through a handle that is opened and closed for it, so four calls must
    // still end in one save.
    for (const char* name : group_names)
        EXPECT_EQ(set_value(alarm_key, name, REG_DWORD, dword(n)), ERROR_SUCCESS);
}

// Looks for the exact lines, such as "Notification"=dword:00000002, and one that is missing or has
// another number gives false.
bool file_holds_group(const fs::path& file, DWORD n) {
    char line[64];
    std::string text = read_text(file);
    for (const char* name : group_names) {
        std::snprintf(line, sizeof line, "\"%s\"=dword:%08x\n", name, static_cast<unsigned>(n));
        if (text.find(line) == std::string::npos) return false;
    }
    return true;
}

// Within one replacement the new file exists beside the old one, so their
// numbers differ; across several, a freed number may come back.
ino_t inode_of(const fs::path& path) {
    struct stat st {};
    // A missing file gives 0, which differs from the number of a file that exists.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(RegistryTest, TheChangesMadeForOneMessageReplaceTheFileOnceWhenTheThreadNextWaits) {
    // The first save creates the file, so that each round below has one to replace.
    ASSERT_EQ(set_value(base_key, "LastPage", REG_DWORD, dword(0)), ERROR_SUCCESS);
    flush();
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue
    for (DWORD round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // The counter is compared with its value at the start of the round, so earlier saves don't
        // matter.
        const unsigned saves = dawnrig::test::registry_saves().tried;
        const ino_t before = inode_of(file());
        // The first message stands for the one being handled. The second lets the next GetMessageA
        // return at once, so that the test doesn't hang in it.
        ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_APP, round, 0));
        ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_APP + 1, 0, 0));
        ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
        ASSERT_EQ(msg.message, static_cast<UINT>(WM_APP));
        set_group(static_cast<DWORD>(msg.wParam));
        // Up to here the four changes exist in memory alone, and the file is the old one.
        EXPECT_EQ(dawnrig::test::registry_saves().tried, saves)
            << "saved before the message was handled";
        EXPECT_EQ(inode_of(file()), before);
        EXPECT_FALSE(file_holds_group(file(), round));

        ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
        // Asking for the next message is the moment of the save: one for all four values, not one
        // each.
        EXPECT_EQ(dawnrig::test::registry_saves().tried, saves + 1);
        EXPECT_NE(inode_of(file()), before) << "the file was not replaced";
        EXPECT_TRUE(file_holds_group(file(), round));
        EXPECT_TRUE(leftovers(home).empty());
    }

    // Writing what is there already changes nothing, and nothing is written.
    const unsigned saves = dawnrig::test::registry_saves().tried;
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0));
    // The last round left the group at 3, so these four writes are no changes.
    set_group(3);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(dawnrig::test::registry_saves().tried, saves);
}

TEST_F(RegistryTest, AChangeIsSeenAtOnceByEveryThreadBeforeItIsSaved) {
    ASSERT_EQ(set_value(alarm_key, "MessageText", REG_SZ, sz("Tea")), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(create(alarm_key, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "Gone"), ERROR_FILE_NOT_FOUND);
    const BYTE one[4] = {1, 0, 0, 0};
    // The value is added and deleted again before a save, and the deletion must win for each
    // reader.
    ASSERT_EQ(RegSetValueExA(key, "Gone", 0, REG_DWORD, one, 4), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueA(key, "Gone"), ERROR_SUCCESS);
    RegCloseKey(key);
    auto look = [] {
        Read r = query(alarm_key, "MessageText", 16);
        EXPECT_EQ(r.result, ERROR_SUCCESS);
        EXPECT_EQ(data_of(r), sz("Tea"));
        EXPECT_EQ(query(alarm_key, "Gone", 4).result, ERROR_FILE_NOT_FOUND);
    };
    look();
    // Another thread reads the shared hive in memory and not the file, which doesn't exist yet. As
    // it changes nothing, its end has nothing to save.
    std::thread(look).join();
    EXPECT_EQ(dawnrig::test::registry_saves().tried, 0u);
    EXPECT_FALSE(fs::exists(file())) << "saved before the thread waited";
}

LRESULT CALLBACK ChangingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Makes the change inside a window procedure, where the program handles its messages; the
    // number comes with the message.
    if (msg == WM_APP) set_group(static_cast<DWORD>(wp));
    return DefWindowProcA(hwnd, msg, wp, lp);
}

TEST_F(RegistryTest, TheFileHoldsEveryChangeOnceTheThreadWaitsFlushesOrEnds) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ChangingProc;
    wc.lpszClassName = "RegistryChanging";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "RegistryChanging", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // One moment at which pending changes must reach the file.
    struct Moment {
        const char* what;
        std::function<void(DWORD n)> change_and_wait; // leaves the queue empty
    };
    const Moment moments[] = {
        {"GetMessageA",
         [&](DWORD n) {
             // The first message makes the change when it is dispatched. The second is there for
             // the next GetMessageA, which saves before it returns.
             PostMessageA(window, WM_APP, n, 0);
             PostMessageA(window, WM_NULL, 0, 0);
             MSG msg;
             GetMessageA(&msg, nullptr, 0, 0);
             DispatchMessageA(&msg);
             GetMessageA(&msg, nullptr, 0, 0);
         }},
        {"WaitMessage",
         [&](DWORD n) {
             // A message sent to a window of the same thread runs its procedure directly, so the
             // change is made when this returns. The posted one then keeps WaitMessage from
             // blocking.
             SendMessageA(window, WM_APP, n, 0);
             PostMessageA(window, WM_NULL, 0, 0);
             WaitMessage();
             MSG msg;
             // Takes out the message that ended the wait, so the next moment starts with an empty
             // queue.
             PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
         }},
        {"the loop of a message box",
         [&](DWORD n) {
             // The steps run one after the other while the box is open: the first posts the
             // change, the second looks at the file after the box's loop has handled it.
             dawnrig::test::when_modal_idle([&, n](HWND) { PostMessageA(window, WM_APP, n, 0); });
             dawnrig::test::when_modal_idle([&, n](HWND) {
                 EXPECT_TRUE(file_holds_group(file(), n)) << "at the loop's next idle moment";
             });
             dawnrig::test::answer_message_boxes({IDOK});
             MessageBoxA(nullptr, "Saved?", "Dawnrig", MB_OK);
             // Steps that did not get their turn must not run in a later modal loop.
             dawnrig::test::drop_modal_steps();
         }},
        {"RegFlushKey",
         [&](DWORD n) {
             set_group(n);
             HKEY key = nullptr;
             // Another key of the same hive, opened for reading only. Flushing it must save the
             // whole hive, not just what lies below it.
             ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key),
                       ERROR_SUCCESS);
             EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
             RegCloseKey(key);
         }},
        {"the thread's end", [&](DWORD n) { std::thread([n] { set_group(n); }).join(); }},
    };
    DWORD n = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        // Each moment needs a new number, since writing the old one again would change nothing and
        // cause no save.
        ++n;
        const unsigned saves = dawnrig::test::registry_saves().tried;
        m.change_and_wait(n);
        EXPECT_TRUE(file_holds_group(file(), n));
        // Four changes and exactly one save, whichever moment made it.
        EXPECT_EQ(dawnrig::test::registry_saves().tried, saves + 1);
    }
    DestroyWindow(window);
    UnregisterClassA("RegistryChanging", nullptr);

    EXPECT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS)
        << "a hive in memory has nothing to write";
    EXPECT_EQ(RegFlushKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, TheFileHoldsEveryChangeOnceTheProcessEnds) {
    struct End {
        const char* how;
        // For a process killed by a signal without a core dump this is the signal's number, so
        // SIGTERM can stand here as it is.
        int status; // as waitpid gives it
    };
    for (End end : {End{"exit", 0}, End{"exit elsewhere", 0}, End{"ExitProcess", 0},
                    End{"SIGTERM", SIGTERM}}) {
        SCOPED_TRACE(end.how);
        // Values saved by the way of ending before this one would hide a save that is missing.
        fs::remove_all(home);
        Helper ender =
            start_helper("ender", home, {std::string("DAWNRIG_REGISTRY_HELPER_END=") + end.how});
        if (end.status == SIGTERM) {
            DWORD ready = 0;
            // The helper reports once its changes are made. A signal before that would end it with
            // nothing to save.
            ASSERT_TRUE(next_report(ender, &ready));
            ::kill(ender.pid, SIGTERM);
        }
        int status = finish_helper(ender);
        if (end.status == SIGTERM) {
            // The changes are saved, and the process still dies by the signal instead of turning
            // it into an ordinary exit, so a parent sees the true cause.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        reload();
        Read r = query(base_key, "LastPage", 4);
        EXPECT_EQ(r.result, ERROR_SUCCESS);
        EXPECT_EQ(data_of(r), dword(2));
        EXPECT_EQ(data_of(query(alarm_key, "MessageText", 16)), sz("Tea"));
    }
}

TEST_F(RegistryTest, ASaveThatFailsWhenTheThreadWaitsUndoesTheWholeGroupOnce) {
    set_group(1);
    // Puts the group of ones into the file; it is the state to return to.
    flush();
    const std::string old_text = read_text(file());
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue
    dawnrig::test::break_registry_saves(dawnrig::test::SaveBreak::fail);
    const dawnrig::test::RegistrySaves before = dawnrig::test::registry_saves();
    PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0);
    set_group(2);
    // A new value in the same group as the four changed ones: taking the group back has to remove
    // it, not reset it.
    ASSERT_EQ(set_value(alarm_key, "Added", REG_DWORD, dword(2)), ERROR_SUCCESS);
    // The save fails inside this call, which has no result to report it with. The counters show
    // it: one attempt and one failure for five changes.
    GetMessageA(&msg, nullptr, 0, 0);
    EXPECT_EQ(dawnrig::test::registry_saves().tried, before.tried + 1);
    EXPECT_EQ(dawnrig::test::registry_saves().failed, before.failed + 1);
    EXPECT_EQ(read_text(file()), old_text);
    EXPECT_TRUE(leftovers(home).empty());
    for (const char* name : group_names)
        EXPECT_EQ(data_of(query(alarm_key, name, 4)), dword(1)) << name << " was not taken back";
    EXPECT_EQ(query(alarm_key, "Added", 4).result, ERROR_FILE_NOT_FOUND);

    // What was taken back is not tried again at every later wait.
    PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0);
    GetMessageA(&msg, nullptr, 0, 0);
    // The undone changes are no longer pending, so a wait without new changes makes no attempt.
    EXPECT_EQ(dawnrig::test::registry_saves().tried, before.tried + 1);

    // The next save of the settings writes them again.
    dawnrig::test::break_registry_saves(dawnrig::test::SaveBreak::none);
    PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0);
    // The values are back at 1, so setting them to 2 counts as a change again and is saved.
    set_group(2);
    GetMessageA(&msg, nullptr, 0, 0);
    EXPECT_TRUE(file_holds_group(file(), 2));
}

TEST_F(RegistryTest, AThreadThatNeverWaitsHasItsChangesSavedInGroupsOf4096) {
    HKEY key = nullptr;
    ASSERT_EQ(create(base_key, &key), ERROR_SUCCESS); // one change
    // Creating the keys was one change, and the 4095 different numbers here make it 4096. The last
    // one completes the group and is saved without a wait.
    for (DWORD i = 1; i < 4096; ++i)
        ASSERT_EQ(RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4),
                  ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(dawnrig::test::registry_saves().tried, 1u);
    std::string text = read_text(file());
    // 4095 is fff in hex, so the save took in the change that set it off.
    EXPECT_NE(text.find("\"Count\"=dword:00000fff"), std::string::npos) << text;
}

TEST_F(RegistryTest, TracesEachSaveWithItsMomentAndResult) {
    // After the hive come the moment, the number of changes and the result. The 1016 is
    // ERROR_REGISTRY_IO_FAILED from the save that was made to fail. The two ends are that of the
    // extra thread and then that of the process.
    std::vector<std::string> lines = HelperTrace(home, "save-tracer", "registry-save");
    // The first group: the keys down to Dawnrig, and two values.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "HKEY_LOCAL_MACHINE\twait\t3\t0",
                         "HKEY_LOCAL_MACHINE\tflush\t1\t0",
                         "HKEY_LOCAL_MACHINE\tflush\t1\t1016",
                         "HKEY_LOCAL_MACHINE\tend\t1\t0",
                         "HKEY_LOCAL_MACHINE\tend\t1\t0",
                     }));
}

// Threads.

TEST_F(RegistryTest, ThreadsWriteAndReadAtOnce) {
    // Each thread has a key of its own and shares one value with the others, so both the growing
    // of the tree and writes to the same place happen at once.
    constexpr int threads = 4, values = 20;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            std::string path = std::string(base_key) + "\\Thread " + std::to_string(t);
            for (int i = 0; i < values; ++i) {
                std::string name = "V" + std::to_string(i);
                EXPECT_EQ(set_value(path.c_str(), name.c_str(), REG_DWORD, dword(i)),
                          ERROR_SUCCESS);
                EXPECT_EQ(set_value(base_key, "Shared", REG_DWORD, dword(t)), ERROR_SUCCESS);
                EXPECT_EQ(query(path.c_str(), name.c_str(), 4).result, ERROR_SUCCESS);
                // Just the result is checked, since another thread may have changed the shared
                // number in between.
                EXPECT_EQ(query(base_key, "Shared", 4).result, ERROR_SUCCESS);
            }
        });
    for (std::thread& w : workers)
        w.join();
    // Follows the joins, so no thread is still writing when the hive is saved and read again.
    reload();
    for (int t = 0; t < threads; ++t) {
        std::string path = std::string(base_key) + "\\Thread " + std::to_string(t);
        for (int i = 0; i < values; ++i) {
            Read r = query(path.c_str(), ("V" + std::to_string(i)).c_str(), 4);
            EXPECT_EQ(r.result, ERROR_SUCCESS) << path << " " << i;
            // Each thread's own values must have come through, whatever order the threads ran in.
            EXPECT_EQ(data_of(r), dword(i));
        }
    }
}

// The trace.

TEST_F(RegistryTest, TracesEachChange) {
    std::vector<std::string> lines = HelperTrace(home, "tracer", "registry");
    // The trace doubles each backslash, so one in the key's path is two in the file and four in
    // this literal.
    const std::string machine = "HKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\KTZ\\\\Dawnrig";
    // Creating or opening a key leaves no line here. A deleted value is listed with the type it
    // had, a deleted key with empty fields for name and type. The last line is the write to the
    // read-only hive, with 5 for access denied, so refused changes are traced too.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "set\t" + machine + "\tLastPage\tREG_DWORD\t0",
                         "set\t" + machine + "\\\\Alarm Notification\tMessageText\tREG_SZ\t0",
                         "delete\t" + machine + "\\\\Alarm Notification\tMessageText\tREG_SZ\t0",
                         "delete-key\t" + machine + "\\\\Alarm Notification\t\t\t0",
                         "set\t" + machine + "\tLastPage\tREG_DWORD\t5",
                     }));
}

} // namespace
