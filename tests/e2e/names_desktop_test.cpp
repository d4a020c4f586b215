// File names in the layer's code page, UTF-8, on a real desktop: a sound
// file with a Cyrillic name is listed by the Open dialog as it reads,
// chosen, stored as its UTF-8 bytes and played at the alarm; a name pasted
// from another program does the same; and settings stored as Windows-1252
// bytes keep them through the sheet's OK, while the alarm says that file
// could not be played rather than that it played.
#include "settings_sheet_desktop.h"

#include "resources/resource.h"

#include <csignal>
#include <cstring>
#include <optional>
#include <sstream>

namespace e2e {
namespace {

const std::string ring = "\xd0\xb7\xd0\xb2\xd0\xbe\xd0\xbd\xd0\xbe\xd0\xba.wav"; // "zvonok"
const std::string song = "\xd0\xbf\xd0\xb5\xd1\x81\xd0\xbd\xd1\x8f.wav";         // "pesnya"

// A WAVE file of its own format, stereo, so that what the alarm plays
// can be told from the default sound (mono, 22050 Hz).
void WriteStereoSound(const fs::path& path) { WriteSound(path, 2); }

struct WaveFormat {
    unsigned channels = 0, rate = 0;
    bool operator==(const WaveFormat&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WaveFormat& f) {
    return out << f.channels << " channels at " << f.rate << " Hz";
}

WaveFormat FormatOf(const fs::path& wav) {
    std::string bytes = ReadAll(wav);
    WaveFormat f;
    if (bytes.size() < 28) return f;
    f.channels = static_cast<unsigned char>(bytes[22]) | static_cast<unsigned char>(bytes[23]) << 8;
    std::memcpy(&f.rate, bytes.data() + 24, 4);
    return f;
}

// Which pixels `text` inks in the dialogs' font, as the layer draws it
// here (headless), cut to its ink.
struct Ink {
    int width = 0, height = 0;
    std::vector<bool> on;
    bool at(int x, int y) const { return on[static_cast<size_t>(y * width + x)]; }
};

// The width of `text` in the dialogs' font, and with each of its bytes
// measured alone (a lone byte of the high half reads as Windows-1252):
// the two differ when the name's letters are drawn, not its bytes.
std::pair<int, int> Widths(const std::string& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTA lf{};
    lf.lfHeight = -11;
    lstrcpyA(lf.lfFaceName, "MS Sans Serif");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE whole{}, one{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &whole);
    int bytes = 0;
    for (char c : text) {
        GetTextExtentPoint32A(dc, &c, 1, &one);
        bytes += one.cx;
    }
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return {whole.cx, bytes};
}

Ink InkOf(const std::string& text) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 20);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    LOGFONTA lf{};
    lf.lfHeight = -11;
    lstrcpyA(lf.lfFaceName, "MS Sans Serif");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old_font = SelectObject(dc, font);
    RECT all{0, 0, 300, 20};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, 2, 2, text.c_str(), static_cast<int>(text.size()));
    int left = 300, top = 20, right = 0, bottom = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 300; ++x)
            if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
            }
    Ink ink;
    if (right > left) {
        ink.width = right - left;
        ink.height = bottom - top;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                ink.on.push_back(GetPixel(dc, x, y) != RGB(255, 255, 255));
    }
    SelectObject(dc, old_font);
    SelectObject(dc, old_bitmap);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return ink;
}

// Where in `shot` the ink stands in black on a light ground, if anywhere.
std::optional<Point> Find(const Shot& shot, const Ink& ink) {
    for (int y = 0; y + ink.height <= shot.height; ++y)
        for (int x = 0; x + ink.width <= shot.width; ++x) {
            bool same = true;
            for (int iy = 0; iy < ink.height && same; ++iy)
                for (int ix = 0; ix < ink.width && same; ++ix) {
                    unsigned c = shot.at(shot.x + x + ix, shot.y + y + iy);
                    same = ink.at(ix, iy) ? c == 0x000000 : c != 0x000000;
                }
            if (same) return Point{x, y};
        }
    return std::nullopt;
}

class NamesDesktopTest : public SheetDesktopTest {
protected:
    void SetUp() override {
        SheetDesktopTest::SetUp();
        if (IsSkipped()) return;
        sounds = desktop.Folder() / "sounds";
        recorded = desktop.Folder() / "recorded";
        fs::remove_all(sounds);
        fs::remove_all(recorded);
        fs::create_directories(sounds);
    }

    // The alarm at 09:08, set to play `file` (none: the field left empty).
    void WriteAlarm(const std::string& file, const std::string& extra = "") {
        WriteRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Alarm Time]\n"
                      "\"Active\"=dword:00000001\n\"Hour\"=dword:00000009\n\"Minute\"=dword:00000008\n"
                      "\"Second\"=dword:00000000\n\n"
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Alarm Notification]\n"
                      "\"Notification\"=dword:00000000\n\"InlineSound\"=dword:00000000\n"
                      "\"FileName1\"=" + Quoted(file) + "\n" + extra);
    }

    // An hour before the alarm: the sheet can take as long as a loaded
    // machine needs.
    void Start() { StartAt("2000-01-03 08:08:00"); }

    // Once the settings are stored, the program starts again just before the
    // alarm, which then plays what the registry holds.
    void RestartBeforeTheAlarm() {
        kill(desktop.program(), SIGTERM);
        desktop.WaitForProgramExit();
        StartAt("2000-01-03 09:07:45");
    }

    void StartAt(const std::string& clock) {
        desktop.StartProgram(clock, {"DAWNRIG_SOUND=record:" + recorded.string()});
    }

    // What the registry's file holds for a value of the alarm's sound, after the "=".
    std::string Stored(const std::string& name) const {
        std::istringstream lines(ReadAll(desktop.Home() / "registry.reg"));
        const std::string section = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KTZ\\Dawnrig\\Alarm Notification]";
        bool inside = false;
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line[0] == '[')
                inside = line == section;
            else if (inside && line.compare(0, name.size() + 3, Quoted(name) + "=") == 0)
                return line.substr(name.size() + 3);
        }
        return "";
    }

    // The alarm's sound line of the trace: its flags and result fields.
    std::string Played(const std::string& file) const {
        std::string trace = desktop.Trace();
        std::string key = "\tsound\t" + file + "\t";
        size_t at = trace.find(key);
        if (at == std::string::npos) return "";
        size_t end = trace.find('\n', at);
        return trace.substr(at + key.size(), end - at - key.size());
    }

    fs::path sounds, recorded;
};

TEST_F(NamesDesktopTest, ACyrillicFileNameIsListedAsItReadsChosenStoredAndPlayedAtTheAlarm) {
    WriteStereoSound(sounds / ring);
    WriteAlarm("");
    Centres centres = SheetCentres(0, {IDC_ALARM_SOUND_FILE, IDC_ALARM_BROWSE_SOUND});
    Start();
    XWin sheet = OpenSheetFromTheTray();
    ClickAt(sheet, centres, IDC_ALARM_BROWSE_SOUND);
    XWin open = WaitForDialog("the Open dialog", "Open");
    desktop.Type(sounds.string());
    desktop.Key("Return"); // the folder opens

    Ink name = InkOf(ring);
    ASSERT_GT(name.width, 0);
    auto [letters, bytes] = Widths(ring);
    ASSERT_NE(letters, bytes) << "the letters, not their bytes";
    std::optional<Point> row;
    desktop.WaitUntil("the file listed by its name", [&] {
        row = Find(desktop.GrabWindow(open.id), name);
        return row.has_value();
    });
    ASSERT_TRUE(row);
    desktop.DoubleClick(open.x + row->x + name.width / 2, open.y + row->y + name.height / 2);
    WaitGone(open);
    ClickAt(sheet, centres, IDOK);
    WaitGone(sheet);

    const std::string path = (sounds / ring).string();
    desktop.WaitUntil("the name stored in UTF-8", [&] { return Stored("FileName1") == Quoted(path); });
    RestartBeforeTheAlarm();
    desktop.WaitUntil("the alarm's sound", [&] { return !Played(path).empty(); });
    EXPECT_EQ(Played(path), "0x1\t1") << "played, not the default sound";
    EXPECT_EQ(FormatOf(recorded / "0001.wav"), (WaveFormat{2, 8000})) << "the file's own sound";
}

TEST_F(NamesDesktopTest, ANamePastedFromAnotherProgramIsStoredAndPlayedAsItReads) {
    WriteStereoSound(sounds / song);
    WriteAlarm("");
    Centres centres = SheetCentres(0, {IDC_ALARM_SOUND_FILE});
    Start();
    XWin sheet = OpenSheetFromTheTray();

    const std::string path = (sounds / song).string();
    fs::path copied = desktop.Folder() / "copied.txt";
    std::ofstream(copied) << path;
    ASSERT_EQ(desktop.RunClient({"xclip", "-selection", "clipboard", "-i", copied.string()}, "xclip.log"), 0);
    ClickAt(sheet, centres, IDC_ALARM_SOUND_FILE);
    desktop.Key("ctrl+a");
    desktop.Key("ctrl+v");
    ClickAt(sheet, centres, IDOK);
    WaitGone(sheet);

    desktop.WaitUntil("the pasted name stored in UTF-8", [&] { return Stored("FileName1") == Quoted(path); });
    RestartBeforeTheAlarm();
    desktop.WaitUntil("the alarm's sound", [&] { return !Played(path).empty(); });
    EXPECT_EQ(Played(path), "0x1\t1");
    EXPECT_EQ(FormatOf(recorded / "0001.wav"), (WaveFormat{2, 8000}));
}

TEST_F(NamesDesktopTest, TextStoredAsWindows1252KeepsItsBytesAndAFileNotFoundIsNotPlayed) {
    // Written before the code page was UTF-8: o umlaut and u umlaut as single bytes.
    const std::string old_file = "/nowhere/gl\xf6" "ckchen.wav";
    const std::string old_message = "Guten Morgen, J\xfcrgen";
    WriteAlarm(old_file, "\"MessageText\"=" + Quoted(old_message) + "\n");
    Centres centres = SheetCentres(0, {IDC_ALARM_SOUND_FILE});
    Start();
    XWin sheet = OpenSheetFromTheTray();
    ClickAt(sheet, centres, IDOK);
    WaitGone(sheet);

    // The page writes every value at OK, the program's path among them.
    desktop.WaitUntil("the settings saved", [&] { return Stored("FileName2") == Quoted(""); });
    EXPECT_EQ(Stored("FileName1"), Quoted(old_file)) << "byte for byte";
    EXPECT_EQ(Stored("MessageText"), Quoted(old_message)) << "byte for byte";
    RestartBeforeTheAlarm();
    desktop.WaitUntil("the alarm's sound", [&] { return !Played(old_file).empty(); });
    EXPECT_EQ(Played(old_file), "0x1\tdefault") << "the default sound played in its place";
    EXPECT_EQ(FormatOf(recorded / "0001.wav"), (WaveFormat{1, 22050}));
}

} // namespace
} // namespace e2e
