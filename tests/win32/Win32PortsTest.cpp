// The small outside services over the real system calls: the window tree over
// windows this test makes itself, the log file, the current directory, sound
// and the shell. The file chooser is modal and waits for a person, so only its
// fake is exercised (in the native tests).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/PostedEvents.h"
#include "platform/win32/Win32CurrentDirectory.h"
#include "platform/win32/Win32FileChooser.h"
#include "billing/CallHistory.h"
#include "contract/HistoryContract.h"
#include "platform/win32/Win32HistoryFile.h"
#include "platform/win32/Win32LogFile.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32Sound.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/Win32WindowTree.h"

namespace {

const std::string kSo = "\x83\x5C";                     // katakana so: trail byte 0x5C
const std::string kSoft = "\x83\x5C\x83\x74\x83\x67";  // ソフト
const std::string kMado = "\x91\x8B";                   // 窓
const std::string kSagyo = "\x8D\xEC\x8B\xC6";          // 作業

// The text after prefix is appended rather than inserted in front: GCC 12
// at -O2 and above warns about an overlap in the insert of "x" + string&&
// that cannot happen.
std::string Repeat(const std::string& s, int n, std::string prefix = {}) {
    std::string out = std::move(prefix);
    for (int i = 0; i < n; ++i) out += s;
    return out;
}
std::wstring Repeat(const std::wstring& s, int n) {
    std::wstring out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A fresh folder in the temporary folder, removed afterwards, and the
// current directory put back as it was.
class TempFolder {
public:
    TempFolder() {
        wchar_t tmp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, tmp);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::path(tmp) / ("pellow-ports-" + std::to_string(GetCurrentProcessId()) + "-" +
                                               info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
        wchar_t cwd[32768] = {};
        GetCurrentDirectoryW(32768, cwd);
        m_savedCwd = cwd;
    }
    ~TempFolder() {
        SetCurrentDirectoryW(m_savedCwd.c_str());
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The folder's path as the program holds it: Shift-JIS bytes.
    std::string Sjis() const { return win32::Narrow(m_path.wstring()); }

private:
    std::filesystem::path m_path;
    std::wstring m_savedCwd;
};

std::string ReadAll(const std::filesystem::path& file) {
    HANDLE h = CreateFileW(file.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
    CloseHandle(h);
    return out;
}

// ---- Window tree ------------------------------------------------------

// Every window of the test counts the WM_CLOSE it receives and stays open.
LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        auto* closes = reinterpret_cast<int*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (closes) ++*closes;
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

const std::wstring kFrameClass = L"PellowPortsTestFrame";
const std::wstring kJapaneseClass = L"\u30DA\u30ED\u30FC\u7A93";  // ペロー窓
const std::string kJapaneseClassSjis = "\x83\x79\x83\x8D\x81\x5B\x91\x8B";
// 2 + 100 bytes: a cut at 79 would split a character, so 78 remain.
const std::wstring kLongClass = L"AB" + Repeat(std::wstring(L"\u7A93"), 50);

class Win32WindowTreeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const std::wstring& name : {kFrameClass, std::wstring(L"Worker"), std::wstring(L"Afx:400000:808:10003"),
                                         kJapaneseClass, kLongClass}) {
            WNDCLASSW wc;
            ZeroMemory(&wc, sizeof wc);
            wc.lpfnWndProc = CountingProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = name.c_str();
            RegisterClassW(&wc);
        }
    }
    static void TearDownTestSuite() {
        for (const std::wstring& name : {kFrameClass, std::wstring(L"Worker"), std::wstring(L"Afx:400000:808:10003"),
                                         kJapaneseClass, kLongClass}) {
            UnregisterClassW(name.c_str(), GetModuleHandleW(nullptr));
        }
    }

    void SetUp() override {
        // Titled "ソフト Netscape ｱｲ": a 0x5C trail byte and half-width katakana.
        frame = Make(0, kFrameClass, L"\u30BD\u30D5\u30C8 Netscape \uFF71\uFF72", WS_OVERLAPPEDWINDOW, 400, 300);
        popup = Make(0, kFrameClass, L"popup", WS_POPUP | WS_CAPTION | WS_SYSMENU, 200, 100);
        worker = Make(frame, L"Worker", L"", WS_CHILD, 60, 0);                                // hidden, height 0
        afx = Make(frame, L"Afx:400000:808:10003", L"", WS_CHILD | WS_VISIBLE, 60, 37);       // height 37
        japanese = Make(frame, kJapaneseClass, L"", WS_CHILD | WS_VISIBLE, 10, 10);
        longName = Make(frame, kLongClass, L"", WS_CHILD | WS_VISIBLE, 10, 10);
        grandchild = Make(worker, L"Worker", L"", WS_CHILD | WS_VISIBLE, 5, 5);
        ASSERT_TRUE(frame && popup && worker && afx && japanese && longName && grandchild);
    }
    void TearDown() override {
        DestroyWindow(popup);
        DestroyWindow(frame);
        Pump(0);
    }

    HWND Make(HWND parent, const std::wstring& cls, const wchar_t* title, DWORD style, int w, int h) {
        HWND hwnd = CreateWindowExW(0, cls.c_str(), title, style, 0, 0, w, h, parent, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        if (hwnd) SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&closes[hwnd]));
        return hwnd;
    }
    static WindowRef Ref(HWND h) { return reinterpret_cast<WindowRef>(h); }

    // Read through buffers of the sizes the pop-up closer uses, or of another
    // size to show the cut follows the caller's buffer.
    template <std::size_t Size = 80>
    std::string ClassOf(WindowRef w) {
        char buffer[Size + 1];
        buffer[Size] = 'x';  // past the end it was given: never written
        const std::size_t n = tree.ClassName(w, std::span<char>(buffer, Size));
        EXPECT_EQ(buffer[Size], 'x');
        EXPECT_EQ(buffer[n], '\0');
        return std::string(buffer, n);
    }
    template <std::size_t Size = 1024>
    std::string TitleOf(WindowRef w) {
        char buffer[Size + 1];
        buffer[Size] = 'x';
        const std::size_t n = tree.Title(w, std::span<char>(buffer, Size));
        EXPECT_EQ(buffer[Size], 'x');
        EXPECT_EQ(buffer[n], '\0');
        return std::string(buffer, n);
    }

    // Handles what is queued for this thread until done() or the deadline.
    template <typename Done>
    static void Pump(DWORD deadlineMs, Done done) {
        const DWORD start = GetTickCount();
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (done() || GetTickCount() - start >= deadlineMs) return;
            Sleep(10);
        }
    }
    static void Pump(DWORD deadlineMs) {
        Pump(deadlineMs, [] { return false; });
    }

    std::vector<WindowRef> Level(WindowRef first) {
        std::vector<WindowRef> out;
        for (WindowRef w = first; w != 0 && out.size() < 100000; w = tree.Next(w)) out.push_back(w);
        return out;
    }
    static long Position(const std::vector<WindowRef>& level, HWND h) {
        for (std::size_t i = 0; i < level.size(); ++i) {
            if (level[i] == Ref(h)) return static_cast<long>(i);
        }
        return -1;
    }

    Win32WindowTree tree;
    std::map<HWND, int> closes;
    HWND frame = nullptr, popup = nullptr, worker = nullptr, afx = nullptr, japanese = nullptr, longName = nullptr,
         grandchild = nullptr;
};

TEST_F(Win32WindowTreeTest, ReadsClassNamesAndTitlesAsShiftJisWithinTheirByteLimits) {
    EXPECT_EQ(ClassOf(Ref(frame)), "PellowPortsTestFrame");
    EXPECT_EQ(ClassOf(Ref(afx)), "Afx:400000:808:10003");
    EXPECT_EQ(ClassOf(Ref(japanese)), kJapaneseClassSjis);
    EXPECT_EQ(ClassOf(Ref(longName)), Repeat(kMado, 38, "AB"));
    EXPECT_EQ(ClassOf<11>(Ref(afx)), "Afx:400000");
    EXPECT_EQ(ClassOf<6>(Ref(japanese)), "\x83\x79\x83\x8D");  // 5 bytes would split the third character
    EXPECT_EQ(TitleOf(Ref(frame)), kSoft + " Netscape \xB1\xB2");
    EXPECT_EQ(TitleOf(Ref(worker)), "");

    // 1 + 1200 bytes: the one-byte katakana and 511 two-byte characters fill
    // exactly 1023; 600 two-byte characters alone leave 1022.
    SetWindowTextW(popup, (L"\uFF71" + Repeat(std::wstring(L"\u7A93"), 600)).c_str());
    EXPECT_EQ(TitleOf(Ref(popup)), Repeat(kMado, 511, "\xB1"));
    SetWindowTextW(popup, Repeat(std::wstring(L"\u7A93"), 600).c_str());
    EXPECT_EQ(TitleOf(Ref(popup)), Repeat(kMado, 511));

    EXPECT_EQ(ClassOf(0), "");
    EXPECT_EQ(TitleOf(0), "");
}

TEST_F(Win32WindowTreeTest, VisibleNeedsTheWindowAndEveryAncestorShown) {
    EXPECT_FALSE(tree.IsVisible(Ref(frame)));
    EXPECT_FALSE(tree.IsVisible(Ref(afx)));  // shown itself, inside a hidden frame
    ShowWindow(frame, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(tree.IsVisible(Ref(frame)));
    EXPECT_TRUE(tree.IsVisible(Ref(afx)));
    EXPECT_FALSE(tree.IsVisible(Ref(worker)));
    EXPECT_FALSE(tree.IsVisible(Ref(grandchild)));  // shown itself, under the hidden worker
}

TEST_F(Win32WindowTreeTest, ReadsStyleBitsAndClientHeight) {
    EXPECT_NE(tree.Style(Ref(frame)) & 0x10000u, 0u);  // the maximize box
    EXPECT_EQ(tree.Style(Ref(popup)) & 0x10000u, 0u);
    EXPECT_NE(tree.Style(Ref(popup)) & 0x80000000u, 0u);  // WS_POPUP, the top bit
    EXPECT_EQ(tree.Style(Ref(afx)) & (WS_CHILD | WS_VISIBLE), static_cast<std::uint32_t>(WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(tree.ClientHeight(Ref(afx)), std::optional<int>(37));
    EXPECT_EQ(tree.ClientHeight(Ref(worker)), std::optional<int>(0));
    MoveWindow(worker, 0, 0, 60, 12, FALSE);
    EXPECT_EQ(tree.ClientHeight(Ref(worker)), std::optional<int>(12));
    // A window that has gone has no height, not a height of 0.
    DestroyWindow(worker);
    EXPECT_EQ(tree.ClientHeight(Ref(worker)), std::nullopt);
}

TEST_F(Win32WindowTreeTest, WalksChildrenAndTopLevelWindowsInStackingOrder) {
    // Children in a known order, each placed at the bottom in turn.
    for (HWND h : {japanese, worker, longName, afx}) {
        SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    EXPECT_EQ(Level(tree.FirstChild(Ref(frame))),
              (std::vector<WindowRef>{Ref(japanese), Ref(worker), Ref(longName), Ref(afx)}));
    EXPECT_EQ(Level(tree.FirstChild(Ref(worker))), std::vector<WindowRef>{Ref(grandchild)});
    EXPECT_EQ(tree.FirstChild(Ref(afx)), 0u);

    EXPECT_EQ(tree.FirstTopLevel(), Ref(GetTopWindow(nullptr)));
    ShowWindow(frame, SW_SHOWNOACTIVATE);
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    for (HWND top : {popup, frame}) {
        SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        const std::vector<WindowRef> level = Level(tree.FirstTopLevel());
        const HWND below = top == popup ? frame : popup;
        ASSERT_GE(Position(level, top), 0);
        ASSERT_GE(Position(level, below), 0);
        EXPECT_LT(Position(level, top), Position(level, below));
        EXPECT_EQ(Position(level, afx), -1);  // children are not top-level windows
    }
}

TEST_F(Win32WindowTreeTest, PostCloseQueuesWmCloseForTheWindowsOwnProcedure) {
    tree.PostClose(Ref(frame));
    EXPECT_EQ(closes[frame], 0);  // queued, not sent: it returned at once
    Pump(5000, [&] { return closes[frame] > 0; });
    EXPECT_EQ(closes[frame], 1);
    EXPECT_EQ(closes[popup], 0);
    EXPECT_TRUE(IsWindow(frame));  // asked only; this window chose to stay
}

// ---- Log file ---------------------------------------------------------

class Win32LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetCurrentDirectoryW(dir.path().wstring().c_str())); }
    TempFolder dir;
    Win32LogFile log;
};

TEST_F(Win32LogFileTest, AppendsTheBytesExactlyAndKeepsWhatWasThere) {
    // The connect failure's line: date padded with spaces, Shift-JIS text
    // with a 0x5C trail byte, CR LF ends; then bytes a text-mode stream
    // would change: a bare LF, a bare CR, a NUL, a Ctrl-Z.
    const std::string first = "2000/ 9/ 7 13: 5: 9 \x90\xDA\x91\xB1(RasDial)" + kSoft + "\r\n";
    const std::string second = std::string("lf\nonly cr\rnul\0ctrlz\x1A", 21) + kSo + "\r\n";
    EXPECT_TRUE(log.Append("Pellowdraxim.log", first));
    EXPECT_EQ(ReadAll(dir.path() / "Pellowdraxim.log"), first);  // closed after the call: readable in full
    EXPECT_TRUE(log.Append("Pellowdraxim.log", second));
    EXPECT_TRUE(log.Append("Pellowdraxim.log", ""));
    EXPECT_EQ(ReadAll(dir.path() / "Pellowdraxim.log"), first + second);
}

TEST_F(Win32LogFileTest, NamesAreShiftJisAndRelativeToTheCurrentDirectory) {
    const std::string name = kSagyo + kSo + ".log";  // 作業ソ.log
    EXPECT_TRUE(log.Append(name.c_str(), "x\r\n"));
    EXPECT_EQ(ReadAll(dir.path() / L"\u4F5C\u696D\u30BD.log"), "x\r\n");
}

TEST_F(Win32LogFileTest, AFileInAMissingFolderFailsAndCreatesNothing) {
    EXPECT_FALSE(log.Append("no-such-folder\\Pellowdraxim.log", "x\r\n"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no-such-folder"));
    EXPECT_FALSE(log.Append(nullptr, "x\r\n"));
}

// ---- History file -----------------------------------------------------

class Win32HistoryFileTest : public ::testing::Test {
protected:
    TempFolder dir;
    std::filesystem::path csv = dir.path() / "Pellowdraxim.csv";
    std::filesystem::path call = dir.path() / "Pellowdraxim.call";
    Win32HistoryFile file{csv.wstring(), call.wstring()};
};

namespace {
// The history contract's own lines and time.
using history_contract::kAt;
using history_contract::kHead;
using history_contract::kOne;
using history_contract::kTwo;
}  // namespace

TEST_F(Win32HistoryFileTest, TheHeaderGoesFirstATornLineIsSetAsideAndAHandEditEnded) {
    EXPECT_TRUE(file.Append(kHead, kOne, kAt).written);
    EXPECT_TRUE(file.Append(kHead, kTwo, kAt).written);
    EXPECT_EQ(ReadAll(csv), kHead + kOne + kTwo);
    std::string read;
    EXPECT_TRUE(file.Read(read));
    EXPECT_EQ(read, kHead + kOne + kTwo);

    // A crash in the middle of a line: the fragment goes whole to the side
    // file with the date, and the next line stands on its own.
    { std::ofstream(csv, std::ios::binary | std::ios::app) << "2026/12/03 1"; }
    const AppendResult r = file.Append(kHead, kOne, kAt);
    EXPECT_TRUE(r.written);
    EXPECT_TRUE(r.setAside);
    EXPECT_EQ(ReadAll(csv), kHead + kOne + kTwo + kOne);
    EXPECT_EQ(ReadAll(dir.path() / "Pellowdraxim.csv.bad"), "[2026/12/20 12:00:00]\r\n2026/12/03 1\r\n");

    // A last call without its line end gets one.
    { std::ofstream(csv, std::ios::binary | std::ios::trunc) << kHead << kOne.substr(0, kOne.size() - 2); }
    EXPECT_FALSE(file.Append(kHead, kTwo, kAt).setAside);
    EXPECT_EQ(ReadAll(csv), kHead + kOne + kTwo);

    { std::ofstream(csv, std::ios::binary | std::ios::trunc); }
    EXPECT_TRUE(file.Append(kHead, kTwo, kAt).written);
    EXPECT_EQ(ReadAll(csv), kHead + kTwo);
}

TEST_F(Win32HistoryFileTest, AFileASpreadsheetSavedInUtf8IsReadAndAppendedToInUtf8) {
    const std::string utf8Head = win32::Utf8FromCp932(kHead);
    const std::string utf8One = win32::Utf8FromCp932(kOne);
    ASSERT_NE(utf8Head, kHead);
    EXPECT_EQ(win32::Cp932FromUtf8(utf8One), kOne);
    for (const std::string& bom : {std::string("\xEF\xBB\xBF"), std::string()}) {
        SCOPED_TRACE(bom.empty() ? "no byte-order mark" : "byte-order mark");
        { std::ofstream(csv, std::ios::binary | std::ios::trunc) << bom << utf8Head << utf8One; }
        std::string read;
        ASSERT_TRUE(file.Read(read));
        EXPECT_EQ(read, kHead + kOne) << "the program sees Shift-JIS";
        EXPECT_TRUE(file.Append(kHead, kTwo, kAt).written);
        EXPECT_EQ(ReadAll(csv), bom + utf8Head + utf8One + win32::Utf8FromCp932(kTwo)) << "one encoding";
    }
    // A Shift-JIS file and a new one stay Shift-JIS.
    std::filesystem::remove(csv);
    EXPECT_TRUE(file.Append(kHead, kOne, kAt).written);
    EXPECT_EQ(ReadAll(csv), kHead + kOne);
    EXPECT_FALSE(win32::HistoryIsUtf8(kHead));
}

TEST_F(Win32HistoryFileTest, AMissingHistoryReadsEmptyAndAFolderInItsPlaceFails) {
    std::string read = "x";
    EXPECT_TRUE(file.Read(read));
    EXPECT_EQ(read, "");
    std::filesystem::create_directories(csv);
    EXPECT_FALSE(file.Append(kHead, kOne, kAt).written);
    EXPECT_FALSE(file.Read(read));
    Win32HistoryFile missing{(dir.path() / "no-such-folder" / "Pellowdraxim.csv").wstring(),
                             (dir.path() / "no-such-folder" / "Pellowdraxim.call").wstring()};
    EXPECT_FALSE(missing.Append(kHead, kOne, kAt).written);
    EXPECT_FALSE(missing.WriteCheckpoint("x"));
    EXPECT_FALSE(missing.SetAside("x\r\n", kAt));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no-such-folder"));
    // A folder where the checkpoint goes: it is neither written nor read.
    std::filesystem::create_directories(call);
    EXPECT_FALSE(file.WriteCheckpoint("x\r\n"));
    EXPECT_FALSE(file.ReadCheckpoint(read));
}

TEST_F(Win32HistoryFileTest, TheCheckpointIsReplacedWholeReadAndRemoved) {
    std::string read;
    EXPECT_FALSE(file.ReadCheckpoint(read));
    EXPECT_TRUE(file.RemoveCheckpoint()) << "none is there: nothing to do";
    EXPECT_TRUE(file.WriteCheckpoint("first line\r\n"));
    EXPECT_TRUE(file.WriteCheckpoint("second\r\n"));
    EXPECT_TRUE(file.ReadCheckpoint(read));
    EXPECT_EQ(read, "second\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Pellowdraxim.call.tmp")) << "no temporary is left";
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "Pellowdraxim.call") << "no temporary is left";
    EXPECT_TRUE(file.RemoveCheckpoint());
    EXPECT_FALSE(std::filesystem::exists(call));
    EXPECT_FALSE(file.ReadCheckpoint(read));
}

// ---- Current directory ------------------------------------------------

TEST(Win32CurrentDirectory, SetAndGetRoundTripShiftJisFolderNames) {
    TempFolder dir;
    const std::filesystem::path japanese = dir.path() / L"\u4F5C\u696D" / L"\u30BD\u30D5\u30C8";  // 作業\ソフト
    std::filesystem::create_directories(japanese);
    Win32CurrentDirectory cwd;

    const std::string target = dir.Sjis() + "\\" + kSagyo + "\\" + kSoft;
    EXPECT_TRUE(cwd.Set(target));
    EXPECT_EQ(cwd.Get(), target);
    wchar_t raw[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, raw);
    EXPECT_EQ(std::filesystem::path(raw), japanese);

    EXPECT_FALSE(cwd.Set(dir.Sjis() + "\\missing"));
    EXPECT_EQ(cwd.Get(), target);  // unchanged by the failure
    EXPECT_TRUE(cwd.Set(dir.Sjis()));
    EXPECT_EQ(cwd.Get(), dir.Sjis());
}

TEST(Win32CurrentDirectory, AFolderWithoutAShiftJisNameIsPutBackExactly) {
    // What the dialogs do around the file chooser: read the folder, let the
    // chooser move elsewhere, put the folder back.
    TempFolder dir;
    const std::filesystem::path korean = dir.path() / L"\uD55C\uAE00";  // 한글
    std::filesystem::create_directories(korean);
    ASSERT_TRUE(SetCurrentDirectoryW(korean.wstring().c_str()));
    Win32CurrentDirectory cwd;
    const std::string read = cwd.Get();
    ASSERT_TRUE(SetCurrentDirectoryW(dir.path().wstring().c_str()));

    EXPECT_TRUE(cwd.Set(read));
    wchar_t raw[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, raw);
    EXPECT_EQ(std::filesystem::path(raw), korean);
}

// ---- Sound --------------------------------------------------------------

// Synchronous playback waits for the sound device. Under Wine without one it
// returns only when ~/.asoundrc sends the default device to the null sink, as
// the test command arranges; without that, skip rather than hang.
std::string WhyPlaybackMightHang() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version")) return {};  // a real Windows
    // Wine gives the Unix home folder as an NT path: \??\Z:\home\me.
    wchar_t home[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"WINEHOMEDIR", home, MAX_PATH)) return "WINEHOMEDIR is not set";
    std::wstring folder = home;
    if (folder.rfind(L"\\??\\", 0) == 0) folder.erase(0, 4);
    const std::filesystem::path asoundrc = std::filesystem::path(folder) / L".asoundrc";
    const std::string text = ReadAll(asoundrc);
    if (text.find("type null") == std::string::npos)
        return win32::Narrow(asoundrc.wstring()) + " does not send pcm.!default to type null";
    return {};
}

struct PlayJob {
    std::string path;
};

DWORD WINAPI PlayThread(LPVOID p) {
    Win32Sound sound;
    sound.PlaySync(static_cast<PlayJob*>(p)->path);
    return 0;
}

// Runs PlaySync on a worker thread. A playback that never returns ends the
// whole test program with a message, rather than leaving the run hanging.
void PlayOrDie(const std::string& path) {
    PlayJob job{path};
    HANDLE thread = CreateThread(nullptr, 0, PlayThread, &job, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    if (WaitForSingleObject(thread, 30000) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "Win32Sound: playback of '%s' did not return within 30 s; ending the tests\n",
                     path.c_str());
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    CloseHandle(thread);
}

// A tenth of a second of a quiet square wave: 8 kHz, 8-bit mono PCM.
std::string SmallWav() {
    std::string samples;
    for (int i = 0; i < 800; ++i) samples.push_back(static_cast<char>((i / 8) % 2 ? 0x90 : 0x70));
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    return "RIFF" + u32(36 + static_cast<std::uint32_t>(samples.size())) + "WAVE" + "fmt " + u32(16) + u16(1) +
           u16(1) + u32(8000) + u32(8000) + u16(1) + u16(8) + "data" + u32(static_cast<std::uint32_t>(samples.size())) +
           samples;
}

TEST(Win32Sound, PlaySyncReturnsForAFileAMissingFileAndTheEmptyPath) {
    const std::string why = WhyPlaybackMightHang();
    if (!why.empty()) GTEST_SKIP() << "synchronous playback could hang: " << why;
    TempFolder dir;
    const std::filesystem::path folder = dir.path() / L"\u97F3";  // 音
    std::filesystem::create_directories(folder);
    {
        HANDLE h = CreateFileW((folder / L"connect.wav").wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        const std::string wav = SmallWav();
        DWORD written = 0;
        WriteFile(h, wav.data(), static_cast<DWORD>(wav.size()), &written, nullptr);
        CloseHandle(h);
        ASSERT_EQ(written, wav.size());
    }
    PlayOrDie(dir.Sjis() + "\\\x89\xB9\\connect.wav");
    PlayOrDie(dir.Sjis() + "\\missing.wav");  // the system's default sound, or nothing
    PlayOrDie("");
}

// A window of this thread that the sound player's news is posted to, for as
// long as it lives; what arrives is read straight off the queue.
class NewsWindow {
public:
    NewsWindow()
        : m_hwnd(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {
        win32::SetEventWindow(m_hwnd);
    }
    ~NewsWindow() {
        win32::ClearEventWindow(m_hwnd);
        DestroyWindow(m_hwnd);
    }
    NewsWindow(const NewsWindow&) = delete;
    NewsWindow& operator=(const NewsWindow&) = delete;
    HWND hwnd() const { return m_hwnd; }

    // The ids of the sounds ended since the last call, waiting up to
    // deadlineMs for count of them.
    std::vector<std::uint32_t> Ended(std::size_t count, DWORD deadlineMs = 30000) {
        std::vector<std::uint32_t> ids;
        const DWORD start = GetTickCount();
        for (;;) {
            MSG m;
            while (PeekMessageW(&m, m_hwnd, win32::kSoundEndedMessage, win32::kSoundEndedMessage, PM_REMOVE))
                ids.push_back(static_cast<std::uint32_t>(m.wParam));
            if (ids.size() >= count || GetTickCount() - start > deadlineMs) return ids;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
        }
    }

private:
    HWND m_hwnd;
};

std::string WriteSmallWav(const TempFolder& dir, const wchar_t* name) {
    HANDLE h = CreateFileW((dir.path() / name).wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    const std::string wav = SmallWav();
    DWORD written = 0;
    WriteFile(h, wav.data(), static_cast<DWORD>(wav.size()), &written, nullptr);
    CloseHandle(h);
    return dir.Sjis() + "\\" + win32::Narrow(name);
}

TEST(Win32Sound, PlayReturnsAtOnceAndEachEndReachesTheWindowInTurn) {
    const std::string why = WhyPlaybackMightHang();
    if (!why.empty()) GTEST_SKIP() << "playback could hang: " << why;
    TempFolder dir;
    const std::string wav = WriteSmallWav(dir, L"a.wav");
    ASSERT_FALSE(wav.empty());
    NewsWindow news;
    ASSERT_NE(news.hwnd(), nullptr);
    Win32Sound sound;
    sound.Play(wav, 11);
    sound.Play(dir.Sjis() + "\\missing.wav", 12);
    sound.Play(wav, 13);
    // The ends are posted, so none can have been handled on this thread yet.
    EXPECT_EQ(news.Ended(3), (std::vector<std::uint32_t>{11, 12, 13}));

    // A blocking sound asked for behind a started one waits for it: when
    // PlaySync returns, the first one's end is already posted.
    sound.Play(wav, 14);
    sound.PlaySync(wav);
    EXPECT_EQ(news.Ended(1, 0), std::vector<std::uint32_t>{14});
    sound.Play("", 0);  // the default sound, and an id of 0, are sounds too
    EXPECT_EQ(news.Ended(1), std::vector<std::uint32_t>{0});
    EXPECT_EQ(news.Ended(1, 200), std::vector<std::uint32_t>{}) << "one end per sound";
}

DWORD WINAPI PlayAndEnd(LPVOID p) {
    Win32Sound sound;
    for (std::uint32_t id = 1; id <= 20; ++id) sound.Play(*static_cast<std::string*>(p), id);
    return 0;  // the player ends here with most of the sounds still waiting
}

TEST(Win32Sound, EndingThePlayerWaitsForTheSoundInPlayOnlyAndPostsNothingAfter) {
    const std::string why = WhyPlaybackMightHang();
    if (!why.empty()) GTEST_SKIP() << "playback could hang: " << why;
    TempFolder dir;
    std::string wav = WriteSmallWav(dir, L"b.wav");
    ASSERT_FALSE(wav.empty());
    NewsWindow news;
    HANDLE thread = CreateThread(nullptr, 0, PlayAndEnd, &wav, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, 30000), static_cast<DWORD>(WAIT_OBJECT_0)) << "the end did not return";
    CloseHandle(thread);
    const std::vector<std::uint32_t> ended = news.Ended(20, 0);
    for (std::size_t i = 0; i < ended.size(); ++i) EXPECT_EQ(ended[i], i + 1) << "in the order asked for";
    EXPECT_EQ(news.Ended(1, 300), std::vector<std::uint32_t>{}) << "nothing comes once the player is gone";
}

TEST(Win32Sound, AnEndWithNoWindowToTellIsDropped) {
    const std::string why = WhyPlaybackMightHang();
    if (!why.empty()) GTEST_SKIP() << "playback could hang: " << why;
    ASSERT_EQ(win32::EventWindow(), nullptr);
    {
        Win32Sound sound;
        sound.Play("", 5);
        sound.PlaySync("");  // returns once the first has ended and its post has failed
    }
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, reinterpret_cast<HWND>(-1), win32::kSoundEndedMessage, win32::kSoundEndedMessage,
                              PM_REMOVE))
        << "not posted to the thread's own queue instead";
}

// ---- Shell ----------------------------------------------------------------

TEST(Win32Shell, OpeningAMissingPathReportsFailure) {
    Win32Shell shell;
    EXPECT_FALSE(shell.Open("C:\\pellow-no-such-folder\\nothing.exe"));
    EXPECT_FALSE(shell.Open("C:\\\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2\\" + kSoft + ".exe"));  // 存在しない\ソフト.exe
}

}  // namespace
