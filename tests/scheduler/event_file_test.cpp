// The event file: a fresh header for a missing, short or foreign file (a
// foreign one set aside first), the path beside the executable, appending
// and its bounds, truncation, the whole file replaced, a count beyond the
// records and a file cut by another program, and every I/O failure
// reported with its text and the system's.
#include "scheduler_fixture.h"

namespace scheduler_test {
namespace {

// Runs the event file's open, record, reload, truncate and replace calls against a real file in
// the test's folder, then compares the bytes on disk, the engine's globals (table, count, handle,
// mapped header) and the message boxes. Failures are injected by naming a system call before the
// operation that makes it, sometimes letting a number of calls pass first. The globals outlive a
// single call, and an open with a handle still held only reloads, so a test that writes the file
// afresh needs it closed first, by CloseEventFile or by an open that failed. The strings below are
// the fixed beginnings of the expected messages; the system's text follows them.
const std::string OpenFailed = "Cannot create or open Dawnrig.dbs file.\nOS error: ";
// Expected when a step other than the CreateFileA of the event file fails, the move of a foreign
// file included.
const std::string IoFailed =
    "An error has occurred in system services in I/O processing Dawnrig.dbs file, please try again.\nOS error: ";

TEST_F(SchedulerTest, AMissingShortOrForeignFileBecomesAnEmptyEventFileAndAForeignOneIsKept) {
    std::string foreign = "QD\0\0\0KTZ\0X" + std::string(20, 'z'); // the tenth byte differs
    struct Case {
        const char* what;
        // False leaves the path empty, so that the open has to make the file itself.
        bool exists;
        std::string content;
    };
    // A header is 16 bytes, so 15 bytes is the longest file still too short for one. In the last
    // case the header counts one record and the record is there, yet both must go: records behind
    // a foreign header are not taken over.
    const Case cases[] = {
        {"no file", false, ""},
        {"empty", true, ""},
        {"1 byte", true, "Q"},
        {"15 bytes", true, Header(0).substr(0, 15)},
        {"a wrong magic", true, foreign},
        {"records after a wrong magic", true, "XD" + Header(1).substr(2) + Bytes({Event(Daily, "/x")})},
    };
    const std::string aside = EventFile() + ".damaged";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both names are cleared for each case. A file left at the second one would send the next
        // foreign file to a numbered name, and the comparison below would read the previous case's
        // bytes.
        fs::remove(EventFile());
        fs::remove(aside);
        if (c.exists) PutFile(c.content);
        ASSERT_EQ(OpenEventFile(), 1);
        EXPECT_EQ(FileBytes(), Header(0));
        // No events means no table at all, so null is the normal empty state and not a sign of
        // failure.
        EXPECT_EQ(EventTable, nullptr);
        EXPECT_FALSE(dawnrig::test::timer_armed(MainWindow, SchedulerTimer)) << "no events, no timer";
        // With the handle still held, the next round's open would reload through it instead of
        // examining the file just put there.
        CloseEventFile();
        // Whatever was there is kept under another name; a new file has
        // nothing to keep.
        if (c.content.empty()) {
            // Both the absent file and the one of zero bytes come here: an empty file is given its
            // header in place of being set aside.
            EXPECT_FALSE(fs::exists(aside));
        } else {
            std::ifstream in(aside, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.content);
        }
    }
    // Checked once after the loop, as the boxes pile up over the cases: setting a file aside is
    // not reported to the user.
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());
}

TEST_F(SchedulerTest, AForeignFileIsSetAsideUnderTheFirstFreeNameAndALinkIsMovedNotFollowed) {
    const std::string foreign = "not an event file";
    // The link's target holds foreign text, so the open has a reason to set the link aside and a
    // header written through it would show here.
    std::ofstream(dir / "elsewhere", std::ios::binary) << foreign;
    fs::create_symlink(dir / "elsewhere", EventFile());
    // With the plain name and number 1 both taken, the first free name is the one ending in 2.
    // Neither older file may be overwritten to make room.
    std::ofstream(EventFile() + ".damaged") << "kept";
    std::ofstream(EventFile() + ".damaged.1") << "kept too";
    ASSERT_EQ(OpenEventFile(), 1);
    EXPECT_EQ(FileBytes(), Header(0));
    EXPECT_FALSE(fs::is_symlink(EventFile())) << "a file of its own";
    // The link itself must have been renamed. A copy of the target's bytes under this name would
    // be a regular file and fail here.
    ASSERT_TRUE(fs::is_symlink(EventFile() + ".damaged.2"));
    EXPECT_EQ(fs::read_symlink(EventFile() + ".damaged.2"), dir / "elsewhere");
    std::ifstream target(dir / "elsewhere", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), foreign);
    std::ifstream first(EventFile() + ".damaged");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "kept");
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());
}

TEST_F(SchedulerTest, AForeignFileThatCannotBeSetAsideOrReplacedIsReportedAndKept) {
    const std::string foreign = "not an event file";
    struct Case {
        const char* call;
        DWORD error;
        std::string text;
    };
    // The two cases stop the open at different points. A failed move leaves the file under its own
    // name; the failed CreateFileA is the second one, which makes the new file after the old one
    // was moved, so the first call is let through.
    const Case cases[] = {
        {"MoveFileExA", ERROR_ACCESS_DENIED, IoFailed + "Access is denied.\r\n"},
        {"CreateFileA", ERROR_ACCESS_DENIED, OpenFailed + "Access is denied.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        fs::remove(EventFile());
        fs::remove(EventFile() + ".damaged");
        PutFile(foreign);
        // Clears the boxes of the previous case, so that one box is expected in each round. The
        // executable's name and the main window are then set up again, as SetUp does after its own
        // reset.
        dawnrig::test::reset();
        dawnrig::test::set_module_file_name((dir / "Dawnrig").string());
        MainWindow = CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainDialogProc, 0);
        // The open's own CreateFileA comes first.
        dawnrig::test::fail_next_call(c.call, c.error, std::string(c.call) == "CreateFileA" ? 1 : 0);
        EXPECT_EQ(OpenEventFile(), 0);
        auto boxes = dawnrig::test::message_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(EventFileHandle, INVALID_HANDLE_VALUE);
        // The event file's own name is tried first, so an empty file left there by the failed
        // creation would be read and fail the comparison with the foreign text.
        std::string kept = fs::exists(EventFile()) ? EventFile() : EventFile() + ".damaged";
        std::ifstream in(kept, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), foreign);
    }
}

TEST_F(SchedulerTest, AnExistingHeaderIsAcceptedWhateverItsReservedBytesHold) {
    // The header counts one record and 26 more bytes follow it. The count decides how much is
    // loaded; a file longer than its count needs is not taken for a damaged one.
    std::string content = Header(1, 0xAB, 0xCD) + Bytes({Event(Daily, "/x")}) + "trailing bytes are ignored";
    PutFile(content);
    ASSERT_EQ(OpenEventFile(), 1);
    EXPECT_EQ(EventCount, 1);
    EXPECT_STREQ(EventTable[0].CommandLine, "/x");
    // Accepting a file must not tidy it: neither the odd reserved bytes nor the surplus at the end
    // are rewritten.
    EXPECT_EQ(FileBytes(), content);
    // The second open finds the handle held, and must neither fail on the program's own lock nor
    // load the record twice.
    EXPECT_EQ(OpenEventFile(), 1) << "opening again only reloads";
    EXPECT_EQ(EventCount, 1);
}

TEST_F(SchedulerTest, TheFileIsNamedAfterTheExecutableWithoutItsExtension) {
    struct Case {
        const char* executable;
        const char* event_file;
    };
    // Just the last dot of the name counts: my.watch.exe loses .exe and keeps .watch. A name that
    // begins with its one dot has no extension, so .dawnrig is kept whole.
    const Case cases[] = {
        {"my.watch.exe", "my.watch.dbs"},
        {"watch", "watch.dbs"},
        {"Apps.old/watch", "Apps.old/watch.dbs"}, // a dot in a folder's name is no extension
        {".dawnrig", ".dawnrig.dbs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable);
        // Needed for the case with a folder in its name, as the event file can't be made in a
        // folder that doesn't exist.
        fs::create_directories((dir / c.executable).parent_path());
        dawnrig::test::set_module_file_name((dir / c.executable).string());
        ASSERT_EQ(OpenEventFile(), 1);
        // A new event file is a bare header of 16 bytes.
        EXPECT_EQ(fs::file_size(dir / c.event_file), 16u);
        // Without this the next case would reload the file already open, and the file under the
        // new name would not be made.
        CloseEventFile();
    }
    // No path, or one too long for its ".dbs": no file, no message.
    dawnrig::test::fail_next_call("GetModuleFileNameA", ERROR_ACCESS_DENIED);
    EXPECT_EQ(OpenEventFile(), 0);
    // MAX_PATH is 260, so this is a slash and 257 letters, 258 characters. The path alone fits
    // with its terminator, but the four characters of the extension bring it to 262.
    dawnrig::test::set_module_file_name("/" + std::string(MAX_PATH - 3, 'w'));
    EXPECT_EQ(OpenEventFile(), 0);
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());
    EXPECT_EQ(EventFileHandle, INVALID_HANDLE_VALUE);
}

// Indexes below the count overwrite, the index equal to the count appends and raises it, and
// anything higher is refused.
TEST_F(SchedulerTest, RecordsAppendAtTheCountAndNowhereBeyond) {
    ASSERT_EQ(OpenEventFile(), 1);
    EventRecord a = Event(Hourly, "/a"), b = Event(Weekly, "/b"), read;
    // With a count of 0 even the first index is out of range.
    EXPECT_EQ(ReadEventRecord(0, &read), 0);
    ASSERT_EQ(WriteEventRecord(0, &a), 1);
    ASSERT_EQ(WriteEventRecord(1, &b), 1);
    EXPECT_EQ(EventFileHeaderView->RecordCount, 2);
    std::string before = FileBytes();
    EXPECT_EQ(before, Header(2) + Bytes({a, b}));
    // The count is 2, so index 3 would leave a hole where record 2 belongs. The refusal must leave
    // the bytes as they were.
    EXPECT_EQ(WriteEventRecord(3, &a), 0);
    EXPECT_EQ(ReadEventRecord(2, &read), 0);
    EXPECT_EQ(FileBytes(), before);
    // Index 0 is below the count, so the record is replaced in place and the count stays 2.
    ASSERT_EQ(WriteEventRecord(0, &b), 1) << "overwriting";
    EXPECT_EQ(EventFileHeaderView->RecordCount, 2);
    ASSERT_EQ(ReadEventRecord(1, &read), 1);
    EXPECT_EQ(std::memcmp(&read, &b, sizeof b), 0);

    // Loads both records into the table, so that the truncation below has a table and a count to
    // clear.
    ASSERT_EQ(ReloadEventTable(), 1);
    ASSERT_EQ(EventCount, 2);
    ASSERT_EQ(TruncateEventFile(), 1);
    EXPECT_EQ(FileBytes(), Header(0));
    EXPECT_EQ(EventFileHeaderView->RecordCount, 0);
    EXPECT_EQ(EventTable, nullptr);
    EXPECT_FALSE(dawnrig::test::timer_armed(MainWindow, SchedulerTimer));
    // The refused indexes gave 0 without a box. Out of range is an ordinary answer, which lets a
    // caller read until 0 comes back.
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());
}

TEST_F(SchedulerTest, WhileTheProgramHoldsTheFileOthersMayReadButNotWrite) {
    ASSERT_EQ(OpenEventFile(), 1);
    // The reader has to share writing as well, because the program holds the file open for
    // writing; without that flag the reader's own request would be in conflict.
    HANDLE reader = CreateFileA(EventFile().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    // This open shares everything, so the refusal can come only from the share mode of the
    // program's handle.
    HANDLE writer = CreateFileA(EventFile().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    // A second copy of the program cannot open it.
    HANDLE held = EventFileHandle;
    // The view is saved along with the handle, as the failing open below may change both globals.
    EventFileHeader* view = EventFileHeaderView;
    // Hiding the handle makes the open go to CreateFileA, as a second process would, instead of
    // reloading through the handle held.
    EventFileHandle = INVALID_HANDLE_VALUE;
    EXPECT_EQ(OpenEventFile(), 0);
    auto boxes = dawnrig::test::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              OpenFailed + "The process cannot access the file because it is being used by another process.\r\n");
    // Both go back so that CloseEventFile in TearDown releases the real handle and view.
    EventFileHandle = held;
    EventFileHeaderView = view;
}

TEST_F(SchedulerTest, EachFailureOfTheOpenIsReportedAndLeavesTheFileClosed) {
    // More records than one read takes in, so that a later read fails.
    std::vector<EventRecord> events(1000, Event(Daily, "/a"));
    std::string stored = EventFileBytes(events);
    struct Case {
        const char* call;
        // For a shortened call this is passed as the second argument of shorten_next_call and is
        // not an error code.
        DWORD error;
        // How many calls of that name succeed before the chosen one is hit.
        int skip;
        bool shorten; // a short transfer instead of a failure
        bool file_exists;
        std::string text;
    };
    // WriteFile and SetEndOfFile are failed with no file present, since it is then that the open
    // writes a header; the other calls meet a stored file. A short transfer brings no system error
    // of its own, so the open has to supply one: a short write is told as a write fault, a short
    // read as the end of the file.
    const Case cases[] = {
        {"CreateFileA", ERROR_ACCESS_DENIED, 0, false, true, OpenFailed + "Access is denied.\r\n"},
        {"GetFileSize", ERROR_GEN_FAILURE, 0, false, true,
         IoFailed + "A device attached to the system is not functioning.\r\n"},
        {"ReadFile", ERROR_READ_FAULT, 0, false, true,
         IoFailed + "The system cannot read from the specified device.\r\n"},
        {"WriteFile", ERROR_DISK_FULL, 0, false, false, IoFailed + "There is not enough space on the disk.\r\n"},
        {"WriteFile", 10, 0, true, false, IoFailed + "The system cannot write to the specified device.\r\n"},
        {"SetEndOfFile", ERROR_ACCESS_DENIED, 0, false, false, IoFailed + "Access is denied.\r\n"},
        {"CreateFileMappingA", ERROR_NOT_ENOUGH_MEMORY, 0, false, true,
         IoFailed + "Not enough storage is available to process this command.\r\n"},
        {"MapViewOfFile", ERROR_NOT_ENOUGH_MEMORY, 0, false, true,
         IoFailed + "Not enough storage is available to process this command.\r\n"},
        // A later read of the records: after the header, the count, and
        // the count and the first records of the loading.
        {"ReadFile", ERROR_READ_FAULT, 4, false, true,
         IoFailed + "The system cannot read from the specified device.\r\n"},
        {"ReadFile", 100, 4, true, true, IoFailed + "Reached the end of the file.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.call << " skip " << c.skip << (c.shorten ? " short" : ""));
        fs::remove(EventFile());
        if (c.file_exists) PutFile(stored);
        dawnrig::test::reset();
        if (c.shorten)
            dawnrig::test::shorten_next_call(c.call, c.error, c.skip);
        else
            dawnrig::test::fail_next_call(c.call, c.error, c.skip);
        dawnrig::test::set_module_file_name((dir / "Dawnrig").string());
        // The fault is already armed here, so making the window must not use the named call
        // itself, or the wrong call would fail.
        MainWindow = CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainDialogProc, 0);
        EXPECT_EQ(OpenEventFile(), 0);
        auto boxes = dawnrig::test::message_boxes();
        // One failure gives one box, even where it comes deep in the loading and passes through
        // several callers.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, "Dawnrig");
        EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(EventFileHandle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(EventTable, nullptr);
        // The late read failures come after some records have been read; no hot key or timer of a
        // half-loaded table may stay behind.
        EXPECT_TRUE(dawnrig::test::hotkeys().empty());
        EXPECT_FALSE(dawnrig::test::timer_armed(MainWindow, SchedulerTimer));
        if (c.file_exists) {
            EXPECT_EQ(FileBytes(), stored) << "nothing is reset for a failure";
        }
        // Closing after a failed open has to work too, as TearDown does it whatever the test left.
        CloseEventFile();
        // The handle is gone with the failure: the file opens for writing again.
        HANDLE h = CreateFileA(EventFile().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
        // The open above shares nothing, so it would be refused if the failed open had leaked a
        // handle. OPEN_ALWAYS covers the cases that began without a file.
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
}

TEST_F(SchedulerTest, ACountBeyondTheRecordsPresentFailsTheOpenBeforeAnythingIsSizedByIt) {
    struct Case {
        int32_t count;
        // The records really written, against the count that the header claims.
        int records;
    };
    // A count that the table could never be made for fails as a count one
    // too many does; a negative one counts nothing.
    const Case cases[] = {{3, 2}, {2147483647, 2}, {2147483647, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<EventRecord> events(static_cast<size_t>(c.records), Event(Daily, "/a"));
        // The 100 bytes after the records are a piece of a record. With a count of 3 and 2 records
        // they make the file longer than two records need, but must not pass for the third.
        PutFile(Header(c.count) + Bytes(events) + std::string(100, 'x'));
        // The boxes are not cleared between cases, so each round checks that its own open added
        // one.
        size_t boxes = dawnrig::test::message_boxes().size();
        EXPECT_EQ(OpenEventFile(), 0);
        auto shown = dawnrig::test::message_boxes();
        ASSERT_EQ(shown.size(), boxes + 1);
        EXPECT_EQ(shown.back().text, IoFailed + "Reached the end of the file.\r\n");
        EXPECT_EQ(EventTable, nullptr);
        EXPECT_EQ(EventFileHandle, INVALID_HANDLE_VALUE);
    }
    // The one record present is not loaded: a negative count opens as an empty file, with no table
    // and no error. The failed opens above left the file closed, so it can be written here without
    // closing.
    PutFile(Header(-5) + Bytes({Event(Daily, "/a")}));
    ASSERT_EQ(OpenEventFile(), 1);
    EXPECT_EQ(EventTable, nullptr);
}

// Records are read ahead a block at a time; every record still reads as
// the file holds it, and a pass begun after a change, ours or another
// program's, reads the change.
TEST_F(SchedulerTest, EveryRecordReadsAsTheFileHoldsItAtThePassesStart) {
    // Each record has a command of its own, so one served from the wrong place in a block is
    // noticed.
    std::vector<EventRecord> events;
    for (int i = 0; i < 1000; ++i)
        events.push_back(Event(Daily, ("/job" + std::to_string(i)).c_str()));
    PutEvents(events);
    ASSERT_EQ(OpenEventFile(), 1);
    EventRecord read;
    // False for a failed read as well as for a wrong command, so a single check covers both.
    auto reads_as = [&](int index, const char* command) {
        return ReadEventRecord(index, &read) == 1 && std::string(read.CommandLine) == command;
    };
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(reads_as(i, events[i].CommandLine)) << i;
    EXPECT_EQ(ReadEventRecord(1000, &read), 0) << "the end of the pass";

    // Another program's change, between passes and before a read out of order.
    auto change_on_disk = [&](int index, const char* command) {
        // Opening for reading and writing keeps the rest of the file; opening for writing alone
        // would empty it.
        std::fstream file(EventFile(), std::ios::binary | std::ios::in | std::ios::out);
        EventRecord e = Event(Daily, command);
        // Records follow the header without gaps, so record 500 begins at 16 bytes plus 500 record
        // sizes.
        file.seekp(static_cast<std::streamoff>(sizeof(EventFileHeader) + sizeof e * index));
        file.write(reinterpret_cast<const char*>(&e), sizeof e);
    };
    // The pass above ran to its end, so index 0 begins a new one and must not be answered from
    // what was read before.
    change_on_disk(0, "/theirs0");
    EXPECT_TRUE(reads_as(0, "/theirs0"));
    EXPECT_TRUE(reads_as(1, "/job1"));
    // The last read was of record 1, so 500 isn't the next in line and has to be fetched from the
    // file again.
    change_on_disk(500, "/theirs500");
    EXPECT_TRUE(reads_as(500, "/theirs500")) << "out of order, a new pass";
    change_on_disk(2, "/theirs2");
    EXPECT_TRUE(reads_as(2, "/theirs2")) << "backwards, a new pass";

    // Our own writes, in the middle of a pass.
    EXPECT_TRUE(reads_as(3, "/job3"));
    EventRecord ours = Event(Hourly, "/ours4");
    // Record 4 is next in the running pass and may have been read ahead already, so the write must
    // also replace or drop what was read ahead.
    ASSERT_EQ(WriteEventRecord(4, &ours), 1);
    EXPECT_TRUE(reads_as(4, "/ours4"));
    // The count is 1000, so this appends and makes it 1001 while the pass is still under way.
    ASSERT_EQ(WriteEventRecord(1000, &ours), 1);
    // Record 500 still holds the other program's change from above; the rest of this range was not
    // touched.
    for (int i = 5; i < 1000; ++i)
        ASSERT_TRUE(reads_as(i, i == 500 ? "/theirs500" : events[i].CommandLine)) << i;
    EXPECT_TRUE(reads_as(1000, "/ours4")) << "the record appended";
    EXPECT_EQ(ReadEventRecord(1001, &read), 0);
}

TEST_F(SchedulerTest, AFileCutShortByAnotherProgramIsAnIoFailureNotAFault) {
    PutEvents({Event(Daily, "/a"), Event(Daily, "/b")});
    ASSERT_EQ(OpenEventFile(), 1);
    EventRecord e = Event(OneTime, "/o"), read;
    using Operation = int (*)(EventRecord*);
    // The lambdas capture nothing and so convert to plain function pointers, which is why the
    // record comes in as an argument. With two records stored, index 0 overwrites and index 2
    // appends.
    const Operation operations[] = {
        [](EventRecord* r) { return WriteEventRecord(0, r); },
        [](EventRecord* r) { return WriteEventRecord(2, r); },
        [](EventRecord* r) { return ReadEventRecord(0, r); },
        [](EventRecord*) { return ReloadEventTable(); },
        [](EventRecord*) { return TruncateEventFile(); },
    };
    // The count lies at offset 12, so a file of 10 bytes ends before it just as an empty one does.
    // Touching a mapped view beyond the end of its file can raise a fault instead of returning an
    // error, so the cut must be found in another way.
    for (size_t length : {size_t{0}, size_t{10}}) {
        for (size_t i = 0; i < std::size(operations); ++i) {
            Operation operation = operations[i];
            SCOPED_TRACE(testing::Message() << "cut to " << length << ", operation " << i);
            // Cut anew before each operation, so that none of them profits from a length that an
            // earlier one left.
            fs::resize_file(EventFile(), length);
            size_t boxes = dawnrig::test::message_boxes().size();
            EXPECT_EQ(operation(&e), 0);
            auto shown = dawnrig::test::message_boxes();
            ASSERT_EQ(shown.size(), boxes + 1);
            EXPECT_EQ(shown.back().text, IoFailed + "Reached the end of the file.\r\n");
        }
    }
    EXPECT_EQ(ReadEventRecord(1, &read), 0);
}

TEST_F(SchedulerTest, RecordAndTruncateFailuresAreReportedAndChangeNothing) {
    PutEvents({Event(Daily, "/a")});
    ASSERT_EQ(OpenEventFile(), 1);
    EventRecord e = Event(Hourly, "/h"), read;
    struct Case {
        const char* call;
        int (*operation)(EventRecord*);
        bool shorten;
    };
    // The write cases use index 1, which is the count, so they are appends: a failure must not
    // leave the count raised for a record that isn't whole.
    const Case cases[] = {
        {"SetFilePointer", [](EventRecord* r) { return ReadEventRecord(0, r); }, false},
        {"ReadFile", [](EventRecord* r) { return ReadEventRecord(0, r); }, false},
        {"ReadFile", [](EventRecord* r) { return ReadEventRecord(0, r); }, true},
        {"SetFilePointer", [](EventRecord* r) { return WriteEventRecord(1, r); }, false},
        {"WriteFile", [](EventRecord* r) { return WriteEventRecord(1, r); }, false},
        {"WriteFile", [](EventRecord* r) { return WriteEventRecord(1, r); }, true},
        {"SetFilePointer", [](EventRecord*) { return TruncateEventFile(); }, false},
        {"SetEndOfFile", [](EventRecord*) { return TruncateEventFile(); }, false},
    };
    std::string before = FileBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.call << (c.shorten ? " short" : ""));
        if (c.shorten)
            dawnrig::test::shorten_next_call(c.call, 0);
        else
            dawnrig::test::fail_next_call(c.call, ERROR_WRITE_FAULT);
        size_t boxes = dawnrig::test::message_boxes().size();
        // A fresh copy each round, as a read may fill the record before it fails.
        EventRecord r = e;
        EXPECT_EQ(c.operation(&r), 0);
        ASSERT_EQ(dawnrig::test::message_boxes().size(), boxes + 1);
        // The system's part of the text differs between the cases, so just the fixed beginning is
        // compared.
        EXPECT_EQ(dawnrig::test::message_boxes().back().text.substr(0, IoFailed.size()), IoFailed);
        ASSERT_NE(EventFileHeaderView, nullptr) << "the count stays readable";
        EXPECT_EQ(EventFileHeaderView->RecordCount, 1);
    }
    // A failed append may leave bytes after the last counted record, so the file is compared up to
    // its old length and may be longer.
    EXPECT_EQ(FileBytes().substr(0, before.size()), before);
    EXPECT_EQ(ReadEventRecord(0, &read), 1);
    EXPECT_STREQ(read.CommandLine, "/a");

    // Whichever step fails, the header on disk never counts more records
    // than the file holds: the next start reads what is there.
    for (const char* call : {"CreateFileMappingA", "MapViewOfFile"}) {
        SCOPED_TRACE(call);
        // The file must be closed before it is written afresh, or the open below would be a mere
        // reload.
        CloseEventFile();
        PutEvents({Event(Daily, "/a")});
        ASSERT_EQ(OpenEventFile(), 1);
        size_t boxes = dawnrig::test::message_boxes().size();
        // Armed after the open, which makes the same two mapping calls and would otherwise be the
        // one to fail.
        dawnrig::test::fail_next_call(call, ERROR_NOT_ENOUGH_MEMORY);
        EXPECT_EQ(TruncateEventFile(), 0) << "the header cannot be mapped again";
        EXPECT_EQ(dawnrig::test::message_boxes().size(), boxes + 1);
        // Without the mapped header there is no count to check an index against, so the read is
        // refused.
        EXPECT_EQ(ReadEventRecord(0, &read), 0);
        EXPECT_EQ(EventTable, nullptr) << "the table is as empty as the file";
        EXPECT_EQ(FileBytes(), Header(0));
        CloseEventFile();
        // The close and this open recover fully: the file on disk is a valid empty one, so no
        // further box appears and the append below works.
        ASSERT_EQ(OpenEventFile(), 1);
        EXPECT_EQ(dawnrig::test::message_boxes().size(), boxes + 1);
        EXPECT_EQ(EventCount, 0);
        ASSERT_EQ(WriteEventRecord(0, &e), 1);
        EXPECT_EQ(FileBytes(), Header(1) + Bytes({e}));
    }
}

// The new file is never made through a link: neither one planted where
// older runs made it nor one at a name the save draws. The file keeps its
// permissions, and nothing of the save is left beside it.
TEST_F(SchedulerTest, ReplacingTheFileNeverWritesThroughALinkAndKeepsItsPermissions) {
    PutEvents({Event(Daily, "/bin/old")});
    // Set before the save, and narrower than what a newly made file commonly gets, so a new file
    // that takes the place without copying the mode is noticed.
    fs::permissions(EventFile(), fs::perms(0600), fs::perm_options::replace);
    ASSERT_EQ(OpenEventFile(), 1);
    std::ofstream(dir / "victim") << "not yours";
    // The target is relative and so resolves beside the link, to the victim file in the same
    // folder.
    fs::create_symlink("victim", EventFile() + ".new");
    // The first name drawn is taken, as it is when a link was planted there.
    dawnrig::test::fail_next_call("CreateFileA", ERROR_FILE_EXISTS);
    EventRecord a = Event(Daily, "/bin/a"), b = Event(Hourly, "/bin/b");
    EventRecord* records[] = {&a, &b};
    // The first creation reports that its name exists, so success shows that the save goes on to
    // another name instead of giving up.
    ASSERT_EQ(ReplaceEventFile(records, 2), 1);
    EXPECT_EQ(FileBytes(), EventFileBytes({a, b}));
    // The replacement also reloads the table, with no separate call.
    EXPECT_EQ(EventCount, 2);
    EXPECT_FALSE(fs::is_symlink(EventFile()));
    EXPECT_EQ(fs::status(EventFile()).permissions(), fs::perms(0600));
    std::ifstream victim(dir / "victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "not yours");
    // The list holds the names beginning with the event file's, so a temporary file of such a name
    // left by the save would show as an extra entry.
    EXPECT_EQ(EventFileNames(), (std::vector<std::string>{"Dawnrig.dbs", "Dawnrig.dbs.new"}))
        << "the link is not ours to remove";
    EXPECT_TRUE(fs::is_symlink(EventFile() + ".new"));
    EXPECT_TRUE(dawnrig::test::message_boxes().empty());
}

} // namespace
} // namespace scheduler_test
