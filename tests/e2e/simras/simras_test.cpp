// Tests of the simulated dial-up service. The DLL (beside this program, or
// --simras-dll=PATH) is loaded by full path from a copy under another name,
// so no override is needed; each
// test writes its scenario into a folder of its own. Some tests start this
// program again as a child (--child ...) to see that the line's state carries
// over from one process to the next, as it must for a restarted program.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "connection/RasRecords.h"

namespace {

using EnumEntriesFn = DWORD(WINAPI*)(LPCSTR, LPCSTR, ras::EntryName*, LPDWORD, LPDWORD);
using EnumConnectionsFn = DWORD(WINAPI*)(ras::Conn*, LPDWORD, LPDWORD);
using GetEntryDialParamsFn = DWORD(WINAPI*)(LPCSTR, ras::DialParams*, LPBOOL);
using GetEntryPropertiesFn = DWORD(WINAPI*)(LPCSTR, LPCSTR, ras::Entry*, LPDWORD, LPBYTE, LPDWORD);
using DialFn = DWORD(WINAPI*)(void*, LPCSTR, ras::DialParams*, DWORD, void*, ras::ConnHandle*);
using HangUpFn = DWORD(WINAPI*)(ras::ConnHandle);
using GetConnectStatusFn = DWORD(WINAPI*)(ras::ConnHandle, ras::ConnStatus*);
using GetErrorStringFn = DWORD(WINAPI*)(UINT, LPSTR, DWORD);
using GetStatisticsFn = DWORD(WINAPI*)(ras::ConnHandle, ras::Statistics*);

// Calls go through these pointers, so which DLL answers is settled in LoadSimRas. They start null
// because GetProcAddress also gives null for a missing export, which makes one null test enough to
// find it.
struct Api {
    HMODULE module = nullptr;
    EnumEntriesFn EnumEntries = nullptr;
    EnumConnectionsFn EnumConnections = nullptr;
    GetEntryDialParamsFn GetEntryDialParams = nullptr;
    GetEntryPropertiesFn GetEntryProperties = nullptr;
    DialFn Dial = nullptr;
    HangUpFn HangUp = nullptr;
    GetConnectStatusFn GetConnectStatus = nullptr;
    GetErrorStringFn GetErrorString = nullptr;
    // May still be null after a successful load: LoadSimRas does not count it among the exports it
    // insists on, and the first statistics test asserts it instead.
    GetStatisticsFn GetStatistics = nullptr;
};

std::string g_dllPath;       // the copy under a name of its own
std::string g_builtDllPath;  // rasapi32.dll as built
// Filled by LoadSimRas, once in the test process and once in a child process for itself.
Api ras_;

template <typename Fn>
Fn Bind(HMODULE module, const char* name) {
    // The detour through void (*)() keeps GCC from warning about a cast between unlike function
    // types, since it treats that type as a neutral one. Nothing checks that Fn fits the export,
    // so the alias passed in has to match its signature and calling convention.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The result keeps its trailing backslash, so a caller can append a file name directly. A null
// module stands for the running program itself.
std::string ModuleDir(HMODULE module) {
    char buf[MAX_PATH];
    const DWORD n = GetModuleFileNameA(module, buf, sizeof buf);
    // GetModuleFileNameA returns 0 on failure and the buffer size when the path was cut short;
    // both become an empty path here instead of a truncated one.
    std::string path(buf, n < sizeof buf ? n : 0);
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Returns an empty text when all went well, otherwise what is wrong.
std::string LoadSimRas(const std::string& path) {
    ras_.module = LoadLibraryA(path.c_str());
    if (!ras_.module) return "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    char loaded[MAX_PATH];
    const DWORD n = GetModuleFileNameA(ras_.module, loaded, sizeof loaded);
    // LoadLibraryA can hand back a different module than the path names, for instance a built-in
    // one under Wine. Comparing the path the module reports shows this before the tests run
    // against the wrong DLL. The comparison ignores case, as Windows file names do.
    if (lstrcmpiA(std::string(loaded, n).c_str(), path.c_str()) != 0) {
        return "the loader chose " + std::string(loaded, n) + " instead of " + path;
    }
    ras_.EnumEntries = Bind<EnumEntriesFn>(ras_.module, "RasEnumEntriesA");
    ras_.EnumConnections = Bind<EnumConnectionsFn>(ras_.module, "RasEnumConnectionsA");
    ras_.GetEntryDialParams = Bind<GetEntryDialParamsFn>(ras_.module, "RasGetEntryDialParamsA");
    ras_.GetEntryProperties = Bind<GetEntryPropertiesFn>(ras_.module, "RasGetEntryPropertiesA");
    ras_.Dial = Bind<DialFn>(ras_.module, "RasDialA");
    ras_.HangUp = Bind<HangUpFn>(ras_.module, "RasHangUpA");
    ras_.GetConnectStatus = Bind<GetConnectStatusFn>(ras_.module, "RasGetConnectStatusA");
    ras_.GetErrorString = Bind<GetErrorStringFn>(ras_.module, "RasGetErrorStringA");
    // The system's function takes no text, so its name carries no A suffix.
    ras_.GetStatistics = Bind<GetStatisticsFn>(ras_.module, "RasGetConnectionStatistics");
    if (!ras_.EnumEntries || !ras_.EnumConnections || !ras_.GetEntryDialParams || !ras_.GetEntryProperties ||
        !ras_.Dial || !ras_.HangUp || !ras_.GetConnectStatus || !ras_.GetErrorString) {
        return "an export is missing from " + path;
    }
    return {};
}

// Entry names as Shift-JIS bytes: 会社, and ソフト whose first trail byte is
// 0x5C, the backslash.
const std::string kKaisha = "\x89\xEF\x8E\xD0";
const std::string kSoft = "\x83\x5C\x83\x74\x83\x67";
// Holds '=' and ';' on purpose: the scenario reader has to split the line at the first '=' only
// and must not take ';' as the start of a comment. DialParamsGiveTheStoredCredentials checks that
// it comes back whole.
const std::string kPassword = "s3cr=t;pw";

// Entry index 0 has a stored password and index 1 an empty one, and RunChildDial picks entries by
// these indexes. The text ends with a newline, so tests can append further sections straight after
// it.
std::string Phonebook() {
    return "[Entry1]\nName=" + kKaisha + "\nPhone=0312345670\nUser=taro\nPassword=" + kPassword +
           "\nDomain=OFFICE\n"
           "[Entry2]\nName=" +
           kSoft + "\nPhone=0667891234\nUser=hanako\nPassword=\n";
}

std::string ReadFileText(const std::string& path) {
    std::string out;
    // Sharing write access lets the read succeed while another handle, in this process or a child,
    // has the file open for writing.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that does not exist reads as empty text, so a journal nobody has written to looks
    // like one without lines.
    if (f == INVALID_HANDLE_VALUE) return out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
    CloseHandle(f);
    return out;
}

void WriteFileText(const std::string& path, const std::string& text) {
    // CREATE_ALWAYS replaces the old content, which lets a test change its scenario halfway
    // through.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
    // failed but goes on. The macro also requires the function to return void.
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << path;
    DWORD put = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
    CloseHandle(f);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Milliseconds from the performance counter, which does not jump when the clock is set. The origin
// is arbitrary, so only differences between two readings mean anything.
std::uint64_t NowMs() {
    LARGE_INTEGER f;
    LARGE_INTEGER c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    // Multiplying before dividing keeps the milliseconds: 12345678 ticks at 10000000 per second
    // give 1234, where dividing first would give 1 second and lose the rest.
    return static_cast<std::uint64_t>(c.QuadPart) * 1000 / static_cast<std::uint64_t>(f.QuadPart);
}

// ------------------------------------------------------------ the program's side of the calls

struct EnumResult {
    DWORD first = 0;
    DWORD firstBytes = 0;
    DWORD firstCount = 0;
    // Also 0 when no second call was made because the first one reported no records; firstCount
    // tells the two apart.
    DWORD second = 0;
    std::vector<std::string> names;
    std::vector<ras::ConnHandle> handles;
};

// The two-call enumeration as the program makes it: one record to learn the
// count, then a buffer for all, with the byte count the first call left.
EnumResult EnumEntries() {
    EnumResult r;
    ras::EntryName one{};
    // The caller states the record layout it was built for through dwSize, and a call with another
    // size is refused with 632.
    one.dwSize = ras::kEntryNameSize;
    DWORD bytes = ras::kEntryNameSize;
    DWORD count = 0;
    // One record is enough for zero or one entry, so the call then returns 0. With two or more it
    // returns 603 and leaves the full count and byte total behind.
    r.first = ras_.EnumEntries(nullptr, nullptr, &one, &bytes, &count);
    r.firstBytes = bytes;
    r.firstCount = count;
    // Without records there is nothing to fetch, and all[0] below would not exist.
    if (count == 0) return r;
    std::vector<ras::EntryName> all(count);
    // The size goes into the first record only; the others are left zeroed.
    all[0].dwSize = ras::kEntryNameSize;
    // bytes still holds what the first call asked for. For two entries that is 2 * kEntryNameSize,
    // exactly the size of the vector.
    r.second = ras_.EnumEntries(nullptr, nullptr, all.data(), &bytes, &count);
    // A failed second call leaves names empty, so a test sees the code in second rather than
    // half-read records.
    if (r.second == 0) {
        for (DWORD i = 0; i < count; ++i) r.names.emplace_back(all[i].szEntryName);
    }
    return r;
}

// Same two steps as EnumEntries, but this call has no phonebook arguments. The handles run
// parallel to the names and let a test poll or hang up a line that it did not dial itself.
EnumResult EnumConnections() {
    EnumResult r;
    ras::Conn one{};
    one.dwSize = ras::kConnSize;
    DWORD bytes = ras::kConnSize;
    DWORD count = 0;
    r.first = ras_.EnumConnections(&one, &bytes, &count);
    r.firstBytes = bytes;
    r.firstCount = count;
    if (count == 0) return r;
    std::vector<ras::Conn> all(count);
    all[0].dwSize = ras::kConnSize;
    r.second = ras_.EnumConnections(all.data(), &bytes, &count);
    if (r.second == 0) {
        for (DWORD i = 0; i < count; ++i) {
            r.names.emplace_back(all[i].szEntryName);
            r.handles.push_back(all[i].hrasconn);
        }
    }
    return r;
}

// Looks up the stored credentials as the program does before a dial. The call is counted and
// journalled like the others, so a test that counts journal lines has to include it.
ras::DialParams ParamsFor(const std::string& entry) {
    ras::DialParams p{};
    p.dwSize = ras::kDialParamsSize;
    std::snprintf(p.szEntryName, sizeof p.szEntryName, "%s", entry.c_str());
    BOOL stored = FALSE;
    // The result is dropped here; tests interested in the code call GetEntryDialParams directly.
    ras_.GetEntryDialParams(nullptr, &p, &stored);
    return p;
}

struct DialResult {
    DWORD code = 0;
    ras::ConnHandle handle = 0;
};

// Takes the record by value, so writing the phone number leaves the caller's copy alone.
DialResult Dial(ras::DialParams p, const std::string& phone) {
    std::snprintf(p.szPhoneNumber, sizeof p.szPhoneNumber, "%s", phone.c_str());
    DialResult r;
    // With no notifier this is the synchronous form: it returns once the outcome is known, after
    // any scripted delay. r.handle has to be 0 on the way in, because a handle that was not
    // cleared is refused with 6. A handle can come back with a failure code too, and then it still
    // has to be hung up.
    r.code = ras_.Dial(nullptr, nullptr, &p, 0, nullptr, &r.handle);
    return r;
}

DialResult Dial(const std::string& entry, const std::string& phone) { return Dial(ParamsFor(entry), phone); }

// code is the result of the status call itself, while error is the failure recorded for the line.
// After a dial that failed with 676, code is 0 and error is 676. The state is worth reading only
// when code is 0.
struct Status {
    DWORD code = 0;
    std::uint32_t state = 0;
    std::uint32_t error = 0;
};

// Each call counts as one poll for the scripted DropAfterPolls and [Fail] items, so an extra Poll
// in a test shifts everything scripted after it.
Status Poll(ras::ConnHandle h) {
    ras::ConnStatus s{};
    s.dwSize = ras::kConnStatusSize;
    Status r;
    r.code = ras_.GetConnectStatus(h, &s);
    r.state = s.rasconnstate;
    r.error = s.dwError;
    return r;
}

// ------------------------------------------------------------ the asynchronous form

// What the RasDialFunc1 callback hears, from whichever thread the line calls
// it on.
struct Notice {
    ras::ConnHandle handle;
    UINT message;
    DWORD state;
    DWORD error;
    // The thread the callback ran on, kept so that a test can show it was not the thread that
    // dialled.
    DWORD thread;
    std::uint64_t ms;
};

// Passes notices from the line's thread to the test's thread. The lock guards the list, and the
// event tells a waiting test that the list has grown.
class Notices {
public:
    Notices() {
        InitializeCriticalSection(&lock_);
        // An auto-reset event that starts unsignalled. It stays set until one wait consumes it, so
        // it suits a single waiting thread.
        news_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    }
    // The callback must no longer reach this object by now, as Add would use a deleted lock; the
    // fixture clears g_notices in TearDown for this reason.
    ~Notices() {
        CloseHandle(news_);
        DeleteCriticalSection(&lock_);
    }
    void Add(const Notice& n) {
        EnterCriticalSection(&lock_);
        list_.push_back(n);
        LeaveCriticalSection(&lock_);
        // Signals after the notice is in the list and the lock is free, so the woken thread finds
        // the new notice and does not block on the lock.
        SetEvent(news_);
    }
    std::vector<Notice> All() {
        EnterCriticalSection(&lock_);
        // Handing out a copy lets callers loop and run checks without holding the lock while the
        // callback keeps adding.
        std::vector<Notice> copy = list_;
        LeaveCriticalSection(&lock_);
        return copy;
    }
    // The event is left as it is. A signal remaining from a removed notice costs WaitFor one extra
    // look at the list, nothing more.
    void Clear() {
        EnterCriticalSection(&lock_);
        list_.clear();
        LeaveCriticalSection(&lock_);
    }
    // Waits until a notice matching done has come, up to deadlineMs.
    bool WaitFor(const std::function<bool(const Notice&)>& done, DWORD deadlineMs = 10000) {
        const std::uint64_t start = NowMs();
        for (;;) {
            // The list is searched before waiting, so a notice that came before the call counts as
            // well. One that arrives between this search and the wait leaves the event set, and
            // the wait then returns at once.
            for (const Notice& n : All())
                if (done(n)) return true;
            const std::uint64_t waited = NowMs() - start;
            if (waited >= deadlineMs) return false;
            // Waits only for the time left: with a limit of 10000 and 3000 gone, 7000. A notice
            // that does not match therefore cannot extend the limit.
            WaitForSingleObject(news_, static_cast<DWORD>(deadlineMs - waited));
        }
    }

private:
    CRITICAL_SECTION lock_;
    HANDLE news_;
    std::vector<Notice> list_;
};

// Where RecordNotice puts what it hears; while null, notices are dropped. It is a global because a
// RasDialFunc1 callback has no parameter for a caller's own pointer.
Notices* g_notices = nullptr;

// The calling convention and the five parameters have to match RasDialFunc1, because StartDial
// passes the address as void* and the compiler cannot check it. The thread and time are taken
// here, on the calling thread, at the moment of the call.
void WINAPI RecordNotice(ras::ConnHandle h, UINT message, DWORD state, DWORD error, DWORD) {
    if (g_notices) g_notices->Add(Notice{h, message, state, error, GetCurrentThreadId(), NowMs()});
}

// A dial is over when it reports an error in whatever state, or reaches the connected state. State
// 2 with error 0 is just progress, while state 2 with error 676 is the end.
bool IsOutcome(const Notice& n) { return n.error != 0 || n.state == ras::kStateConnected; }

DialResult StartDial(ras::DialParams p, const std::string& phone) {
    std::snprintf(p.szPhoneNumber, sizeof p.szPhoneNumber, "%s", phone.c_str());
    DialResult r;
    // Notifier type 1 announces a RasDialFunc1. A code of 0 now means only that the dial has
    // started; the outcome arrives through RecordNotice, so g_notices has to be set beforehand.
    r.code = ras_.Dial(nullptr, nullptr, &p, 1, reinterpret_cast<void*>(&RecordNotice), &r.handle);
    return r;
}

DialResult StartDial(const std::string& entry, const std::string& phone) { return StartDial(ParamsFor(entry), phone); }

// ------------------------------------------------------------ child process

// --child <dll> dial <entry index> keep|hangup|start: dials the entry as the
// program would and exits with the dial's result; "keep" leaves a
// connection up for the next process to find. "start" starts the dial in
// the asynchronous form and exits with its handle as soon as the line has
// told it is connecting the device, leaving the dial under way.
int RunChild(int argc, char** argv) {
    // The mode is argv[5], so six arguments are needed. The child's own failures use exit codes
    // from 1000 up, which keeps them apart from the dial results the tests expect.
    if (argc < 6) return 1000;
    if (!LoadSimRas(argv[2]).empty()) return 1001;
    const EnumResult entries = EnumEntries();
    const auto index = static_cast<std::size_t>(std::atoi(argv[4]));
    // Also catches a negative index, which turns into a huge number in the conversion to size_t.
    if (index >= entries.names.size()) return 1002;
    if (std::strcmp(argv[5], "start") == 0) {
        Notices notices;
        g_notices = &notices;
        const DialResult d = StartDial(entries.names[index], "0312345670");
        if (d.code != 0 || d.handle == 0) return 1005;
        // State 2 must have been told before the process ends, because the parent expects to read
        // exactly that state from the dial left behind.
        if (!notices.WaitFor([](const Notice& n) { return n.state == 2; })) return 1006;
        // Ends with the dial under way, as a program killed mid-dial does.
        TerminateProcess(GetCurrentProcess(), static_cast<UINT>(d.handle));
    }
    const DialResult d = Dial(entries.names[index], "0312345670");
    // A dial that fails on the line still yields a handle, so 0 means the call was turned down
    // before that.
    if (d.handle == 0) return 1003;
    // Hangs up in every case but one: "keep" together with a dial that connected. A failed dial is
    // released even under "keep".
    if (std::strcmp(argv[5], "keep") != 0 || d.code != 0) {
        if (ras_.HangUp(d.handle) != 0) return 1004;
    }
    return static_cast<int>(d.code);
}

// Returns the child's exit code: a dial result, a handle in "start" mode, or a code from 1000 up
// when something around the dial went wrong. The default path is evaluated at each call, so it is
// the one main has stored by then.
DWORD RunChildDial(int entryIndex, const char* mode, const std::string& dll = g_dllPath) {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    std::string cmd =
        "\"" + std::string(self, n) + "\" --child \"" + dll + "\" dial " + std::to_string(entryIndex) + " " + mode;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // The null environment hands the child a copy of this process's own, including
    // SIMRAS_SCENARIO. That is how both work on the same scenario, state and journal.
    // CreateProcessA wants a writable command line, hence data() on a non-const string.
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 2000;
    // Limits how long a hanging child can hold up the tests. If it is still running then, the exit
    // code below reads as 259, STILL_ACTIVE, and the comparison in the test fails.
    WaitForSingleObject(pi.hProcess, 60000);
    // Remains in place if the exit code cannot be read.
    DWORD code = 2001;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

// ------------------------------------------------------------ fixture

class SimRas : public ::testing::Test {
protected:
    void SetUp() override {
        // Counts up across all tests of the process. Together with the process id it gives each
        // test a fresh folder, such as simras-test-4242-3, so no state carries over from the test
        // before.
        static int serial = 0;
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        dir_ = std::string(temp) + "simras-test-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(++serial) + "\\";
        CreateDirectoryA(dir_.c_str(), nullptr);
        // The DLL stays loaded from test to test while this path changes, so the tests depend on
        // it looking the variable up again. Child processes started later inherit the value.
        SetEnvironmentVariableA("SIMRAS_SCENARIO", (dir_ + "simras.ini").c_str());
    }
    void TearDown() override {
        // Has to come before the files are deleted, since the journal is the best record of what
        // the DLL was asked and what it answered.
        if (HasFailure()) std::printf("--- journal of the failed test:\n%s---\n", JournalText().c_str());
        for (const char* name : {"simras.ini", "simras.state", "simras.journal"}) DeleteFileA((dir_ + name).c_str());
        // Removes an empty folder only, so a file not in the list above would keep the folder in
        // place.
        RemoveDirectoryA(dir_.c_str());
    }

    // Can be called again within a test. That changes the rules for later calls but leaves the
    // state and the journal as they are.
    void Scenario(const std::string& text) { WriteFileText(dir_ + "simras.ini", text); }
    std::string JournalText() const { return ReadFileText(dir_ + "simras.journal"); }
    std::string StateText() const { return ReadFileText(dir_ + "simras.state"); }
    // The call lines of the journal (its notes start with '#').
    std::vector<std::string> Journal() const {
        std::vector<std::string> lines;
        const std::string text = JournalText();
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find('\n', pos);
            // A last line without a newline is still taken: end becomes the text's length, and pos
            // then moves past it and ends the loop.
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(pos, end - pos);
            if (!line.empty() && line[0] != '#') lines.push_back(line);
            pos = end + 1;
        }
        return lines;
    }
    // Lines come in the order they were written, so index 0 is the first such call of the test,
    // whichever process made it.
    std::vector<std::string> JournalOf(const std::string& call) const {
        std::vector<std::string> out;
        for (const std::string& l : Journal()) {
            // The spaces make the name match as a whole word, so a call whose name merely begins
            // with the same letters is not picked up.
            if (Contains(l, " " + call + " ")) out.push_back(l);
        }
        return out;
    }

    // Ends with a backslash; file names are appended to it directly.
    std::string dir_;
};

// ------------------------------------------------------------ enumeration

TEST_F(SimRas, EntriesTakeTwoCallsAndComeInScenarioOrder) {
    struct Case {
        int entries;
        DWORD first;
    };
    const std::vector<std::string> names = {kKaisha, kSoft, "Office ISP", "x"};
    // The expected first result turns on the single record of the first call: zero or one entry
    // fits and gives 0, two or four do not and give 603.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 603}, Case{4, 603}}) {
        SCOPED_TRACE("entries " + std::to_string(c.entries));
        std::string text;
        for (int i = 0; i < c.entries; ++i) {
            text += "[Entry" + std::to_string(i + 1) + "]\nName=" + names[static_cast<std::size_t>(i)] + "\nPhone=03\n";
        }
        Scenario(text);
        const EnumResult r = EnumEntries();
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.firstCount, static_cast<DWORD>(c.entries));
        // The byte count is set to what the records need even when they all fit: nothing for no
        // entries, four records for four.
        EXPECT_EQ(r.firstBytes, static_cast<DWORD>(c.entries) * ras::kEntryNameSize);
        // With no entries EnumEntries stops after the first call, so there is no second result to
        // check.
        if (c.entries > 0) {
            EXPECT_EQ(r.second, 0u);
            EXPECT_EQ(r.names, std::vector<std::string>(names.begin(), names.begin() + c.entries));
        }
    }
}

TEST_F(SimRas, TooSmallBufferNamesBytesAndCountEvenWithoutRecord) {
    Scenario(Phonebook());
    DWORD bytes = 0;
    DWORD count = 0;
    // No record at all and zero bytes is a valid way to ask for the sizes.
    EXPECT_EQ(ras_.EnumEntries(nullptr, nullptr, nullptr, &bytes, &count), 603u);
    EXPECT_EQ(bytes, 2 * ras::kEntryNameSize);
    EXPECT_EQ(count, 2u);
    // A buffer one byte short of two records is still too small.
    std::vector<ras::EntryName> two(2);
    two[0].dwSize = ras::kEntryNameSize;
    bytes = 2 * ras::kEntryNameSize - 1;
    EXPECT_EQ(ras_.EnumEntries(nullptr, nullptr, two.data(), &bytes, &count), 603u);
    // Nothing is written in part: even the first record, which would have fitted, is left
    // untouched.
    EXPECT_EQ(two[0].szEntryName[0], '\0');
    EXPECT_EQ(bytes, 2 * ras::kEntryNameSize);
    // Only the default phonebook exists.
    EXPECT_EQ(ras_.EnumEntries(nullptr, "C:\\other.pbk", two.data(), &bytes, &count), 621u);
}

TEST_F(SimRas, ConnectionsUpAtStartAreListedWithTheirState) {
    // The second connection starts out as disconnected, written in hexadecimal. It is listed all
    // the same, so being listed does not prove that a line is up.
    Scenario(Phonebook() + "[Connection1]\nEntry=" + kSoft + "\n[Connection2]\nEntry=" + kKaisha + "\nState=0x2001\n");
    const EnumResult r = EnumConnections();
    EXPECT_EQ(r.first, 603u);
    EXPECT_EQ(r.firstCount, 2u);
    EXPECT_EQ(r.firstBytes, 2 * ras::kConnSize);
    ASSERT_EQ(r.second, 0u);
    EXPECT_EQ(r.names, (std::vector<std::string>{kSoft, kKaisha}));
    ASSERT_EQ(r.handles.size(), 2u);
    EXPECT_NE(r.handles[0], 0u);
    EXPECT_NE(r.handles[0], r.handles[1]);
    EXPECT_EQ(Poll(r.handles[0]).state, ras::kStateConnected);
    EXPECT_EQ(Poll(r.handles[1]).state, ras::kStateDisconnected);
    EXPECT_EQ(ras_.HangUp(r.handles[0]), 0u);
    // Hanging up one of the two removes just that one, and the count goes from 2 to 1.
    EXPECT_EQ(EnumConnections().firstCount, 1u);
}

// ------------------------------------------------------------ statistics

TEST_F(SimRas, StatisticsGrowWithTheTimeSinceTheConnectByLineNumber) {
    ASSERT_NE(ras_.GetStatistics, nullptr) << "exported undecorated";
    Scenario(Phonebook() + "[Connection1]\nEntry=" + kKaisha + "\n[Connection2]\nEntry=" + kSoft +
             "\n[Statistics]\nReceived=1000,5\nSent=100\nReceivedPerSecond=2000,0\nSentPerSecond=300\n");
    const EnumResult r = EnumConnections();
    ASSERT_EQ(r.handles.size(), 2u);
    ras::Statistics stats{};
    stats.dwSize = ras::kStatisticsSize;
    ASSERT_EQ(ras_.GetStatistics(r.handles[0], &stats), 0u);
    EXPECT_EQ(stats.dwBytesRcved, 1000u) << "no whole second yet";
    EXPECT_EQ(stats.dwBytesXmited, 100u);
    // Long enough for one whole second to pass and well short of the next. Counting goes by whole
    // seconds: 1000 + 1 * 2000 = 3000 received and 100 + 1 * 300 = 400 sent.
    Sleep(1100);
    ASSERT_EQ(ras_.GetStatistics(r.handles[0], &stats), 0u);
    EXPECT_EQ(stats.dwBytesRcved, 3000u);
    EXPECT_EQ(stats.dwBytesXmited, 400u);
    EXPECT_GE(stats.dwConnectDuration, 1100u);
    // The second line takes the second items, and the last item of a list
    // stands for all later lines.
    ASSERT_EQ(ras_.GetStatistics(r.handles[1], &stats), 0u);
    EXPECT_EQ(stats.dwBytesRcved, 5u);
    EXPECT_EQ(stats.dwBytesXmited, 400u);
    ASSERT_EQ(JournalOf("RasGetConnectionStatistics").size(), 3u);
    // Index 1 is the call made after the sleep; the first one still showed the starting values.
    EXPECT_TRUE(Contains(JournalOf("RasGetConnectionStatistics")[1], "-> 0 received=3000 sent=400"));
}

TEST_F(SimRas, StatisticsNeedTheirSizeAndALineThatCameUp) {
    Scenario(Phonebook() + "[Connection1]\nEntry=" + kKaisha + "\n");
    const ras::ConnHandle up = EnumConnections().handles.at(0);
    ras::Statistics stats{};
    // A size other than kStatisticsSize, tried on a handle that is valid, so that the size alone
    // can be the reason for the refusal.
    stats.dwSize = 56;
    EXPECT_EQ(ras_.GetStatistics(up, &stats), 632u);
    stats.dwSize = ras::kStatisticsSize;
    EXPECT_EQ(ras_.GetStatistics(up, nullptr), 87u);
    EXPECT_EQ(ras_.GetStatistics(0, &stats), 6u);
    EXPECT_EQ(ras_.GetStatistics(up, &stats), 0u);
    EXPECT_EQ(stats.dwBytesRcved, 0u) << "no [Statistics]: nothing counted";
    EXPECT_EQ(ras_.HangUp(up), 0u);
    EXPECT_EQ(ras_.GetStatistics(up, &stats), 6u) << "hung up";
}

// ------------------------------------------------------------ record sizes

TEST_F(SimRas, TheToolchainsNewerRecordSizesAreRejected) {
    Scenario(Phonebook() + "[Connection1]\nEntry=" + kKaisha + "\n");
    const ras::ConnHandle up = EnumConnections().handles.at(0);
    struct Case {
        const char* call;
        std::uint32_t size;
        std::function<DWORD(std::uint32_t)> run;
    };
    // The buffers are far larger than any of the sizes, and names and handles are valid ones. A
    // refusal can therefore come only from dwSize.
    const std::vector<Case> cases = {
        {"RasEnumEntriesA", 532,
         [](std::uint32_t size) {
             std::vector<char> buf(4096);
             reinterpret_cast<ras::EntryName*>(buf.data())->dwSize = size;
             DWORD bytes = static_cast<DWORD>(buf.size());
             DWORD count = 0;
             return ras_.EnumEntries(nullptr, nullptr, reinterpret_cast<ras::EntryName*>(buf.data()), &bytes, &count);
         }},
        {"RasEnumConnectionsA", 704,
         [](std::uint32_t size) {
             std::vector<char> buf(4096);
             reinterpret_cast<ras::Conn*>(buf.data())->dwSize = size;
             DWORD bytes = static_cast<DWORD>(buf.size());
             DWORD count = 0;
             return ras_.EnumConnections(reinterpret_cast<ras::Conn*>(buf.data()), &bytes, &count);
         }},
        {"RasGetEntryDialParamsA", 1060,
         [](std::uint32_t size) {
             std::vector<char> buf(4096);
             auto* p = reinterpret_cast<ras::DialParams*>(buf.data());
             p->dwSize = size;
             // The length plus one copies the terminator too.
             std::memcpy(p->szEntryName, kKaisha.c_str(), kKaisha.size() + 1);
             BOOL stored = FALSE;
             return ras_.GetEntryDialParams(nullptr, p, &stored);
         }},
        {"RasDialA", 1060,
         [](std::uint32_t size) {
             // ParamsFor needs the right size for its own lookup, so the wrong one is put in
             // afterwards.
             ras::DialParams p = ParamsFor(kKaisha);
             p.dwSize = size;
             ras::ConnHandle h = 0;
             const DWORD r = ras_.Dial(nullptr, nullptr, &p, 0, nullptr, &h);
             // If the call did hand out a handle, 9999 takes the place of its result and makes the
             // comparison with 632 fail.
             return h == 0 ? r : 9999u;  // a rejected record gets no handle
         }},
        {"RasGetEntryPropertiesA", 2884,
         [](std::uint32_t size) {
             std::vector<char> buf(4096);
             reinterpret_cast<ras::Entry*>(buf.data())->dwSize = size;
             DWORD bytes = static_cast<DWORD>(buf.size());
             return ras_.GetEntryProperties(nullptr, kKaisha.c_str(), reinterpret_cast<ras::Entry*>(buf.data()), &bytes,
                                            nullptr, nullptr);
         }},
        {"RasGetConnectStatusA", 288,
         [up](std::uint32_t size) {
             std::vector<char> buf(4096);
             reinterpret_cast<ras::ConnStatus*>(buf.data())->dwSize = size;
             return ras_.GetConnectStatus(up, reinterpret_cast<ras::ConnStatus*>(buf.data()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(c.run(c.size), 632u);
        // Zero is what a caller gets who clears the record and forgets to set its size.
        EXPECT_EQ(c.run(0), 632u);
    }
    // Two lines because the dial case ran twice, first with 1060 and then with 0.
    EXPECT_EQ(JournalOf("RasDialA").size(), 2u);
    EXPECT_TRUE(Contains(JournalOf("RasDialA").at(0), "dwSize=1060 -> 632"));
}

// ------------------------------------------------------------ entry records

TEST_F(SimRas, EntryPropertiesGiveTheLocalNumber) {
    Scenario(Phonebook());
    ras::Entry e{};
    e.dwSize = ras::kEntrySize;
    DWORD bytes = ras::kEntrySize;
    ASSERT_EQ(ras_.GetEntryProperties(nullptr, kSoft.c_str(), &e, &bytes, nullptr, nullptr), 0u);
    EXPECT_STREQ(e.szLocalPhoneNumber, "0667891234");
    EXPECT_EQ(e.dwSize, ras::kEntrySize);

    // Now too small by intent; the call has to put the needed size into bytes, as the null record
    // with 0 bytes does below.
    bytes = 100;
    EXPECT_EQ(ras_.GetEntryProperties(nullptr, kSoft.c_str(), &e, &bytes, nullptr, nullptr), 603u);
    EXPECT_EQ(bytes, ras::kEntrySize);
    bytes = 0;
    EXPECT_EQ(ras_.GetEntryProperties(nullptr, kSoft.c_str(), nullptr, &bytes, nullptr, nullptr), 603u);
    EXPECT_EQ(bytes, ras::kEntrySize);
    // bytes has just been set back to the full size, so the unknown name is the only thing left to
    // fail on.
    EXPECT_EQ(ras_.GetEntryProperties(nullptr, "nobody", &e, &bytes, nullptr, nullptr), 623u);
}

TEST_F(SimRas, DialParamsGiveTheStoredCredentials) {
    Scenario(Phonebook());
    ras::DialParams p{};
    p.dwSize = ras::kDialParamsSize;
    std::memcpy(p.szEntryName, kKaisha.c_str(), kKaisha.size() + 1);
    BOOL stored = FALSE;
    ASSERT_EQ(ras_.GetEntryDialParams(nullptr, &p, &stored), 0u);
    EXPECT_STREQ(p.szUserName, "taro");
    EXPECT_EQ(std::string(p.szPassword), kPassword);
    EXPECT_STREQ(p.szDomain, "OFFICE");
    EXPECT_EQ(stored, TRUE);

    // The record still holds the first entry's user and password, so the empty password below also
    // shows that old values are overwritten.
    std::memcpy(p.szEntryName, kSoft.c_str(), kSoft.size() + 1);
    ASSERT_EQ(ras_.GetEntryDialParams(nullptr, &p, &stored), 0u);
    EXPECT_STREQ(p.szUserName, "hanako");
    EXPECT_STREQ(p.szPassword, "");
    // An entry with an empty password counts as having none stored.
    EXPECT_EQ(stored, FALSE);

    // Seven bytes are the six letters and the terminator.
    std::memcpy(p.szEntryName, "nobody", 7);
    EXPECT_EQ(ras_.GetEntryDialParams(nullptr, &p, &stored), 623u);
}

// ------------------------------------------------------------ dialling

TEST_F(SimRas, DialOutcomesFollowTheScenarioAcrossProcesses) {
    // One result per attempt, whichever process dials: the attempt number has to live outside the
    // process, or each child would start again at 676.
    Scenario(Phonebook() + "[Dial]\nResults=676, 678, 0, 680\n");
    EXPECT_EQ(RunChildDial(0, "hangup"), 676u);
    EXPECT_EQ(RunChildDial(1, "hangup"), 678u);
    // The third dial connects and that process ends with the line up: the
    // next one finds the connection and can poll and hang it up.
    EXPECT_EQ(RunChildDial(0, "keep"), 0u);
    const EnumResult up = EnumConnections();
    ASSERT_EQ(up.names, std::vector<std::string>{kKaisha});
    EXPECT_EQ(Poll(up.handles[0]).state, ras::kStateConnected);
    EXPECT_EQ(ras_.HangUp(up.handles[0]), 0u);
    // The first hang-up releases the handle, so the second finds nothing and gives 6.
    EXPECT_EQ(ras_.HangUp(up.handles[0]), 6u);
    EXPECT_EQ(EnumConnections().firstCount, 0u);
    // The fourth dial gets the last result, and so does every later one.
    for (int i = 0; i < 2; ++i) {
        // A number with a leading letter has to reach the journal unchanged, which is checked
        // below.
        const DialResult d = Dial(kKaisha, "P03123456701");
        EXPECT_EQ(d.code, 680u);
        EXPECT_EQ(ras_.HangUp(d.handle), 0u);
    }
    const std::vector<std::string> dials = JournalOf("RasDialA");
    // Three dials from the children and two from this process, all in one journal, with attempt
    // numbers running from 1 to 5.
    ASSERT_EQ(dials.size(), 5u);
    EXPECT_TRUE(Contains(dials[0], "entry=" + kKaisha + " phone=0312345670 user=taro password=<set,ok>"));
    EXPECT_TRUE(Contains(dials[0], "-> 676 hconn=0x"));
    EXPECT_TRUE(Contains(dials[1], "entry=" + kSoft));
    EXPECT_TRUE(Contains(dials[1], "-> 678"));
    EXPECT_TRUE(Contains(dials[2], "-> 0 "));
    EXPECT_TRUE(Contains(dials[3], "phone=P03123456701"));
    for (std::size_t i = 0; i < dials.size(); ++i) {
        EXPECT_TRUE(Contains(dials[i], "attempt=" + std::to_string(i + 1) + " ")) << dials[i];
    }
}

// A port hung up by one process is still closing for every other: its state
// is kept in the line's files, with the moment it is gone.
TEST_F(SimRas, APortHungUpInOneProcessIsStillClosingInTheNext) {
    Scenario(Phonebook() + "[Line]\nClosingMs=1500\n");
    EXPECT_EQ(RunChildDial(0, "hangup"), 0u);
    EXPECT_TRUE(Contains(StateText(), "Status=closing")) << StateText();
    const DialResult refused = Dial(kKaisha, "0312345670");
    EXPECT_EQ(refused.code, 602u) << "the port is still closing";
    ASSERT_NE(refused.handle, 0u);
    EXPECT_EQ(ras_.HangUp(refused.handle), 0u);
    Sleep(1700);
    const DialResult d = Dial(kKaisha, "0312345670");
    EXPECT_EQ(d.code, 0u) << "the ports have closed";
    EXPECT_EQ(ras_.HangUp(d.handle), 0u);
    const std::vector<std::string> hangUps = JournalOf("RasHangUpA");
    ASSERT_FALSE(hangUps.empty());
    EXPECT_TRUE(Contains(hangUps[0], "closing=1500")) << hangUps[0];
}

// The way the program meets the DLL: under the system's name, chosen over
// Wine's stub by the override. Wine takes the override from the environment
// it was started with, not from the one a parent passes on, so this needs
// the test itself started with it (a Windows loader takes the path anyway).
TEST_F(SimRas, TheOverrideSelectsItUnderTheSystemName) {
    char overrides[512] = {};
    const DWORD n = GetEnvironmentVariableA("WINEDLLOVERRIDES", overrides, sizeof overrides);
    // Wine's ntdll exports this function and the one in Windows does not.
    const bool underWine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    // A return of 0 means the variable is not set, and a return of the buffer size or more means
    // it did not fit; in both cases overrides holds nothing to search.
    if (underWine && !(n > 0 && n < sizeof overrides && Contains(overrides, "rasapi32=n"))) {
        GTEST_SKIP() << "start the test with WINEDLLOVERRIDES containing rasapi32=n to check this";
    }
    Scenario(Phonebook());
    EXPECT_EQ(RunChildDial(1, "hangup", g_builtDllPath), 0u);
    // The journal line proves that the simulated DLL took the dial, since another rasapi32 would
    // not write one.
    ASSERT_EQ(JournalOf("RasDialA").size(), 1u);
    EXPECT_TRUE(Contains(JournalOf("RasDialA")[0], "entry=" + kSoft + " "));
}

TEST_F(SimRas, AFailedDialStillHandsOutAHandleToHangUp) {
    Scenario(Phonebook() + "[Dial]\nResults=676\n");
    const DialResult d = Dial(kKaisha, "03");
    EXPECT_EQ(d.code, 676u);
    ASSERT_NE(d.handle, 0u);
    const Status s = Poll(d.handle);
    EXPECT_EQ(s.code, 0u);
    // The failed dial stays readable through its handle until it is hung up: disconnected, with
    // the dial's own code as error. It is not listed as a connection meanwhile.
    EXPECT_EQ(s.state, ras::kStateDisconnected);
    EXPECT_EQ(s.error, 676u);
    EXPECT_EQ(EnumConnections().firstCount, 0u);
    EXPECT_EQ(ras_.HangUp(d.handle), 0u);
    EXPECT_EQ(ras_.HangUp(d.handle), 6u);
    EXPECT_EQ(Poll(d.handle).code, 6u);
    EXPECT_EQ(Poll(0).code, 6u);
}

TEST_F(SimRas, DialsThatCannotReachTheLine) {
    Scenario(Phonebook());
    struct Case {
        const char* what;
        DWORD expected;
        bool getsHandle;
        std::function<DWORD(ras::ConnHandle*)> run;
    };
    const std::vector<Case> cases = {
        {"unknown entry", 623, true,
         [](ras::ConnHandle* h) {
             ras::DialParams p = ParamsFor(kKaisha);
             std::memcpy(p.szEntryName, "nobody", 7);
             return ras_.Dial(nullptr, nullptr, &p, 0, nullptr, h);
         }},
        {"other phonebook", 621, false,
         [](ras::ConnHandle* h) {
             ras::DialParams p = ParamsFor(kKaisha);
             return ras_.Dial(nullptr, "C:\\x.pbk", &p, 0, nullptr, h);
         }},
        {"handle not cleared", 6, false,
         [](ras::ConnHandle* h) {
             ras::DialParams p = ParamsFor(kKaisha);
             *h = 0x1234;
             const DWORD r = ras_.Dial(nullptr, nullptr, &p, 0, nullptr, h);
             // Takes away the planted value if the call left it there. The shared check then reads
             // it as no handle given and does not try to hang it up.
             if (*h == 0x1234) *h = 0;
             return r;
         }},
        {"another notifier form", 50, false,
         [](ras::ConnHandle* h) {
             ras::DialParams p = ParamsFor(kKaisha);
             // Only its address matters, as a notifier that is not null. Type 2 is turned down
             // with 50.
             static int notifier = 0;
             return ras_.Dial(nullptr, nullptr, &p, 2, &notifier, h);  // a RasDialFunc2: not simulated
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ras::ConnHandle h = 0;
        EXPECT_EQ(c.run(&h), c.expected);
        // An unknown entry still yields a handle that has to be hung up, whereas the other three
        // refusals yield none.
        EXPECT_EQ(h != 0, c.getsHandle);
        if (h) {
            EXPECT_EQ(ras_.HangUp(h), 0u);
        }
    }
    // None of them used up a scripted attempt: the next dial is the first.
    const DialResult d = Dial(kKaisha, "03");
    EXPECT_EQ(d.code, 0u);
    EXPECT_TRUE(Contains(JournalOf("RasDialA").back(), "attempt=1 "));
}

TEST_F(SimRas, TheLineChecksTheCredentials) {
    struct Case {
        const char* what;
        std::string user;
        std::string password;
        const char* authenticate;
        DWORD expected;
        const char* note;
    };
    // The journal's note judges the password alone. A wrong user with the right password is
    // therefore noted as ok and still refused with 691, and with Authenticate=0 a wrong password
    // is noted as wrong and still connects.
    for (const Case& c : {Case{"right", "taro", kPassword, "", 0, "<set,ok>"},
                          Case{"wrong password", "taro", "guess", "", 691, "<set,wrong>"},
                          Case{"no password", "taro", "", "", 691, "<empty,wrong>"},
                          Case{"wrong user", "jiro", kPassword, "", 691, "<set,ok>"},
                          Case{"not checked", "taro", "guess", "Authenticate=0\n", 0, "<set,wrong>"}}) {
        SCOPED_TRACE(c.what);
        // State and journal are removed between cases, so that the searches below see this case's
        // dial and not an earlier one's.
        DeleteFileA((dir_ + "simras.state").c_str());
        DeleteFileA((dir_ + "simras.journal").c_str());
        Scenario(Phonebook() + "[Dial]\n" + c.authenticate);
        ras::DialParams p = ParamsFor(kKaisha);
        // Replaces what ParamsFor looked up, as a user would who types other credentials before
        // dialling.
        std::snprintf(p.szUserName, sizeof p.szUserName, "%s", c.user.c_str());
        std::snprintf(p.szPassword, sizeof p.szPassword, "%s", c.password.c_str());
        const DialResult d = Dial(p, "0312345670");
        EXPECT_EQ(d.code, c.expected);
        EXPECT_EQ(ras_.HangUp(d.handle), 0u);
        const std::string journal = JournalText();
        EXPECT_TRUE(Contains(journal, std::string("password=") + c.note)) << journal;
        // The password never reaches the journal or the state file.
        EXPECT_FALSE(Contains(journal, kPassword));
        EXPECT_FALSE(Contains(StateText(), kPassword));
        // An empty password is left out because the search would then be for "=" alone, which
        // appears throughout the journal.
        if (!c.password.empty()) {
            EXPECT_FALSE(Contains(journal, "=" + c.password));
        }
    }
}

TEST_F(SimRas, ADialTakesTheScriptedTime) {
    // The first dial takes 300 ms and the second none. The journal mentions a time only where a
    // delay was scripted.
    Scenario(Phonebook() + "[Dial]\nDelayMs=300,0\n");
    const std::uint64_t before = NowMs();
    const DialResult slow = Dial(kKaisha, "03");
    const std::uint64_t slowMs = NowMs() - before;
    EXPECT_EQ(slow.code, 0u);
    EXPECT_GE(slowMs, 300u);
    EXPECT_TRUE(Contains(JournalOf("RasDialA").at(0), " took=")) << JournalOf("RasDialA").at(0);
    ras_.HangUp(slow.handle);
    const DialResult quick = Dial(kKaisha, "03");
    EXPECT_EQ(quick.code, 0u);
    EXPECT_FALSE(Contains(JournalOf("RasDialA").at(1), " took="));
}

// ------------------------------------------------------------ the line dropping

TEST_F(SimRas, TheLineDropsAsScripted) {
    // Each case runs one dial and four polls, then checks whether the line is listed and what the
    // hang-up returns.
    struct Case {
        const char* line;
        std::vector<DWORD> results;         // of four polls
        std::vector<std::uint32_t> states;  // when the result is 0
        DWORD hangUp;
        DWORD listedAfter;
    };
    const std::uint32_t up = ras::kStateConnected;
    const std::uint32_t down = ras::kStateDisconnected;
    // DropAfterPolls=2 leaves two polls connected and the later ones disconnected. Without
    // DropResult the status call itself still succeeds. With DropResult the polls fail with that
    // code: after 6 the line is gone, neither listed nor there to hang up, whereas after 668 it is
    // still listed and the hang-up succeeds. A DropAfterMs of one hour is never reached here.
    const std::vector<Case> cases = {
        {"", {0, 0, 0, 0}, {up, up, up, up}, 0, 1},
        {"DropAfterPolls=2\n", {0, 0, 0, 0}, {up, up, down, down}, 0, 1},
        {"DropAfterPolls=0\n", {0, 0, 0, 0}, {down, down, down, down}, 0, 1},
        {"DropAfterPolls=2\nDropResult=6\n", {0, 0, 6, 6}, {up, up, 0, 0}, 6, 0},
        {"DropAfterPolls=1\nDropResult=668\n", {0, 668, 668, 668}, {up, 0, 0, 0}, 0, 1},
        {"DropAfterMs=0\n", {0, 0, 0, 0}, {down, down, down, down}, 0, 1},
        {"DropAfterMs=3600000\n", {0, 0, 0, 0}, {up, up, up, up}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DeleteFileA((dir_ + "simras.state").c_str());
        Scenario(Phonebook() + "[Line]\n" + c.line);
        const DialResult d = Dial(kKaisha, "03");
        ASSERT_EQ(d.code, 0u);
        for (std::size_t i = 0; i < 4; ++i) {
            const Status s = Poll(d.handle);
            EXPECT_EQ(s.code, c.results[i]) << "poll " << i + 1;
            // Where a poll is meant to fail, the state in the table is a mere placeholder and is
            // not compared.
            if (s.code == 0) {
                EXPECT_EQ(s.state, c.states[i]) << "poll " << i + 1;
            }
        }
        // Comes before the hang-up, which would take the line off the list.
        EXPECT_EQ(EnumConnections().firstCount, c.listedAfter);
        EXPECT_EQ(ras_.HangUp(d.handle), c.hangUp);
    }
}

TEST_F(SimRas, EachConnectionHasItsOwnDrop) {
    // The start connection is line 1, then each dial that connects.
    Scenario(Phonebook() + "[Connection1]\nEntry=" + kSoft +
             "\n[Dial]\nResults=678,0\n[Line]\nDropAfterPolls=-1,1,-1\n");
    const ras::ConnHandle first = EnumConnections().handles.at(0);
    const DialResult busy = Dial(kKaisha, "03");
    EXPECT_EQ(busy.code, 678u);
    ras_.HangUp(busy.handle);
    const DialResult second = Dial(kKaisha, "03");
    ASSERT_EQ(second.code, 0u);
    EXPECT_EQ(Poll(second.handle).state, ras::kStateConnected);
    EXPECT_EQ(Poll(second.handle).state, ras::kStateDisconnected);
    ras_.HangUp(second.handle);
    // The third dial is past the end of Results and gets the last item, 0.
    const DialResult third = Dial(kKaisha, "03");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Poll(first).state, ras::kStateConnected);
        EXPECT_EQ(Poll(third.handle).state, ras::kStateConnected);
    }
}

// ------------------------------------------------------------ scripted failures

TEST_F(SimRas, ScriptedFailuresHitTheCountedCall) {
    // Each item is a call number and the code that call returns, counted separately for each
    // function name.
    Scenario(Phonebook() + "[Fail]\nRasEnumEntriesA=2:610\nRasGetConnectStatusA=3:6, 5:87\nRasDialA=1:680\n");
    EnumResult r = EnumEntries();
    EXPECT_EQ(r.first, 603u);
    // EnumEntries makes two calls, so number 2 is its second. The next enumeration makes calls 3
    // and 4 and passes.
    EXPECT_EQ(r.second, 610u);
    r = EnumEntries();
    EXPECT_EQ(r.first, 603u);
    EXPECT_EQ(r.second, 0u);

    const DialResult failed = Dial(kKaisha, "03");
    EXPECT_EQ(failed.code, 680u);
    EXPECT_NE(failed.handle, 0u);
    EXPECT_EQ(ras_.HangUp(failed.handle), 0u);
    const DialResult d = Dial(kKaisha, "03");
    ASSERT_EQ(d.code, 0u);
    std::vector<DWORD> polls;
    for (int i = 0; i < 6; ++i) polls.push_back(Poll(d.handle).code);
    // Calls 3 and 5 fail as scripted. The 0 at call 4 shows that a scripted 6 does not take the
    // line down, unlike DropResult=6.
    EXPECT_EQ(polls, (std::vector<DWORD>{0, 0, 6, 0, 87, 0}));
    // The forced dial did not use up the first attempt.
    EXPECT_TRUE(Contains(JournalOf("RasDialA").at(1), "attempt=1 "));
    EXPECT_TRUE(Contains(JournalOf("RasEnumEntriesA").at(1), "-> 610 call=2"));
}

TEST_F(SimRas, AFailingHangUpLeavesTheLineUp) {
    // The star fails the call each time, not just at one number.
    Scenario(Phonebook() + "[Fail]\nRasHangUpA=*:668\n");
    const DialResult d = Dial(kKaisha, "03");
    ASSERT_EQ(d.code, 0u);
    EXPECT_EQ(ras_.HangUp(d.handle), 668u);
    EXPECT_EQ(ras_.HangUp(d.handle), 668u);
    EXPECT_EQ(Poll(d.handle).state, ras::kStateConnected);
    EXPECT_EQ(EnumConnections().firstCount, 1u);
    // Once the scenario no longer fails it, the hang-up goes through.
    Scenario(Phonebook());
    // The line was dialled under the old scenario and is still known under the new one, because it
    // is kept in the state and not in the scenario.
    EXPECT_EQ(ras_.HangUp(d.handle), 0u);
}

// ------------------------------------------------------------ error texts

TEST_F(SimRas, ErrorTextsComeFromTheScenario) {
    const std::string busy = "\x89\xF1\x90\xFC\x82\xAA\x98\x62\x82\xB5\x92\x86\x82\xC5\x82\xB7";  // 回線が話し中です
    // Default serves codes without a text of their own, and the code replaces both %d marks.
    Scenario("[Errors]\n676=" + busy + "\nDefault=Error %d (see %d)\n");
    char buf[512];
    std::memset(buf, 0, sizeof buf);
    EXPECT_EQ(ras_.GetErrorString(676, buf, sizeof buf), 0u);
    EXPECT_EQ(std::string(buf), busy);
    EXPECT_EQ(ras_.GetErrorString(999, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "Error 999 (see 999)");
    std::memset(buf, 'x', sizeof buf);
    // The text is 16 bytes long and so is the stated buffer, which leaves no room for the
    // terminator. The call gives 122 and writes nothing, as the 'x' shows.
    EXPECT_EQ(ras_.GetErrorString(676, buf, static_cast<DWORD>(busy.size())), 122u);
    EXPECT_EQ(buf[0], 'x');

    Scenario("[Fail]\nRasGetErrorStringA=*:87\n");
    EXPECT_EQ(ras_.GetErrorString(676, buf, sizeof buf), 87u);
    // Still the 'x' from the fill above: a scripted failure does not touch the buffer either.
    EXPECT_EQ(buf[0], 'x');
    Scenario("");
    // With an empty scenario there is no Default text, and the DLL's built-in wording is used.
    EXPECT_EQ(ras_.GetErrorString(6, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "RAS error 6");
}

// ------------------------------------------------------------ scenario files

TEST_F(SimRas, AUtf8ScenarioIsServedInShiftJis) {
    // Starts with the UTF-8 byte order mark. The other tests write Shift-JIS bytes without a mark
    // and get them back unchanged.
    Scenario("\xEF\xBB\xBF[Entry1]\nName=\xE4\xBC\x9A\xE7\xA4\xBE\nPhone=03\n");  // 会社 in UTF-8
    EXPECT_EQ(EnumEntries().names, std::vector<std::string>{kKaisha});
}

TEST_F(SimRas, WithoutScenarioThePhonebookIsEmptyAndTheJournalSaysWhy) {
    // Scenario() is not called, so SIMRAS_SCENARIO names a file that does not exist.
    const EnumResult r = EnumEntries();
    EXPECT_EQ(r.first, 0u);
    EXPECT_EQ(r.firstCount, 0u);
    EXPECT_TRUE(Contains(JournalText(), "# scenario: no scenario file")) << JournalText();
}

TEST_F(SimRas, ScenarioMistakesAreNotedInTheJournal) {
    Scenario(Phonebook() + "[Dial]\nResults=676,busy\n[Fail]\nRasHangUpA=x:5\n");
    // One unreadable item spoils the whole list: the leading 676 is not used either, and the dial
    // connects as it would without Results.
    EXPECT_EQ(Dial(kKaisha, "03").code, 0u);
    const std::string journal = JournalText();
    EXPECT_TRUE(Contains(journal, "# scenario: [Dial] Results is not a list of numbers")) << journal;
    EXPECT_TRUE(Contains(journal, "# scenario: [Fail] RasHangUpA: cannot read \"x:5\"")) << journal;
}

TEST_F(SimRas, JournalLinesCarryAMonotonicTimeAndTheProcess) {
    Scenario(Phonebook());
    EnumEntries();
    Dial(kKaisha, "03");
    std::uint64_t last = 0;
    const std::string pid = std::to_string(GetCurrentProcessId());
    const std::vector<std::string> lines = Journal();
    ASSERT_EQ(lines.size(), 4u);  // two enumerations, the dial parameters, the dial
    for (const std::string& l : lines) {
        std::istringstream fields(l);
        std::uint64_t t = 0;
        std::string process;
        std::string call;
        ASSERT_TRUE(fields >> t >> process >> call) << l;
        // Equal times are allowed, since two calls can fall within the same millisecond.
        EXPECT_GE(t, last) << l;
        last = t;
        EXPECT_EQ(process, pid);
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(call.rfind("Ras", 0), 0u) << l;
    }
}

// ------------------------------------------------------------ the asynchronous form

class SimRasAsync : public SimRas {
protected:
    void SetUp() override {
        SimRas::SetUp();
        // Set after the base fixture is ready, and before the test body can start a dial.
        g_notices = &notices;
    }
    void TearDown() override {
        // Cleared first, so a callback that comes late is dropped while the folder is taken down
        // and the fixture destroyed.
        g_notices = nullptr;
        SimRas::TearDown();
    }
    // Gives each notice for one handle as message in hexadecimal, then state and error in decimal.
    // Connected therefore reads "CCCD 8192 0", where the journal writes the same state as
    // 0x00002000.
    std::vector<std::string> NoticesOf(ras::ConnHandle h) {
        std::vector<std::string> out;
        for (const Notice& n : notices.All()) {
            if (n.handle != h) continue;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%X %lu %lu", n.message, static_cast<unsigned long>(n.state),
                          static_cast<unsigned long>(n.error));
            out.emplace_back(buf);
        }
        return out;
    }
    bool Outcome(ras::ConnHandle h) {
        return notices.WaitFor([h](const Notice& n) { return n.handle == h && IsOutcome(n); });
    }

    Notices notices;
};

TEST_F(SimRasAsync, ADialReturnsAtOnceAndTellsItsStatesThenItsOutcomeAfterTheScriptedTime) {
    Scenario(Phonebook() + "[Dial]\nResults=0,676\nDelayMs=300,0\n");
    const std::uint64_t before = NowMs();
    const DialResult up = StartDial(kKaisha, "0312345670");
    const std::uint64_t returned = NowMs() - before;
    EXPECT_EQ(up.code, 0u);
    ASSERT_NE(up.handle, 0u);
    // The limit lies well below the scripted 300 ms, so a call that waited for the line would
    // exceed it.
    EXPECT_LT(returned, 200u) << "the call does not wait for the line";
    ASSERT_TRUE(Outcome(up.handle));
    EXPECT_EQ(NoticesOf(up.handle), (std::vector<std::string>{"CCCD 0 0", "CCCD 2 0", "CCCD 8192 0"}));
    const std::vector<Notice> all = notices.All();
    // Measured from before the dial. The last notice is the outcome, as the sequence above has
    // shown.
    EXPECT_GE(all.back().ms - before, 300u) << "the outcome comes after the scripted time";
    for (const Notice& n : all) EXPECT_NE(n.thread, GetCurrentThreadId()) << "told from the line's own thread";
    EXPECT_EQ(Poll(up.handle).state, ras::kStateConnected);
    EXPECT_EQ(EnumConnections().handles, std::vector<ras::ConnHandle>{up.handle});
    EXPECT_EQ(ras_.HangUp(up.handle), 0u);

    notices.Clear();
    const DialResult busy = StartDial(kKaisha, "0312345671");
    EXPECT_EQ(busy.code, 0u);
    ASSERT_TRUE(Outcome(busy.handle));
    EXPECT_EQ(NoticesOf(busy.handle), (std::vector<std::string>{"CCCD 0 0", "CCCD 2 0", "CCCD 2 676"}))
        << "a failure is told in the state it failed in";
    const Status s = Poll(busy.handle);
    EXPECT_EQ(s.state, ras::kStateDisconnected);
    EXPECT_EQ(s.error, 676u);
    EXPECT_EQ(EnumConnections().firstCount, 0u);
    EXPECT_EQ(ras_.HangUp(busy.handle), 0u);

    // The journal: the call as the synchronous form writes it, with the
    // notifier and without a time taken; the outcome on a line of its own.
    const std::vector<std::string> dials = JournalOf("RasDialA");
    const std::vector<std::string> events = JournalOf("RasDialEvent");
    ASSERT_EQ(dials.size(), 2u);
    ASSERT_EQ(events.size(), 2u);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(up.handle));
    EXPECT_TRUE(Contains(dials[0], " domain=OFFICE notifier=1 -> 0 hconn=" + std::string(hex) + " attempt=1 call="))
        << dials[0];
    EXPECT_FALSE(Contains(dials[0], "took="));
    // From the last " call=" to the end of the line, so the call number can be compared as text
    // with the one in the event.
    const std::string call = dials[0].substr(dials[0].rfind(" call="));
    EXPECT_TRUE(
        Contains(events[0], " RasDialEvent hconn=" + std::string(hex) + " -> 0 state=0x00002000 attempt=1 took="))
        << events[0];
    EXPECT_EQ(events[0].substr(events[0].rfind(" call=")), call) << "the event names the dial's call";
    const std::size_t took = events[0].find(" took=");
    // Skips the six characters of " took="; stoul then stops at the first character that is not a
    // digit.
    EXPECT_GE(std::stoul(events[0].substr(took + 6)), 300u);
    std::istringstream fields(events[0]);
    std::uint64_t at = 0;
    fields >> at;
    // A journal line begins with its time, so stoull reads just that and stops at the space after
    // it.
    EXPECT_GE(at - std::stoull(dials[0]), 300u) << "the event's time is the moment it was told";
    EXPECT_TRUE(Contains(events[1], " -> 676 state=0x00000002 attempt=2 took=")) << events[1];
}

TEST_F(SimRasAsync, WhileDiallingTheStatusReadsTheStateReachedAndTheDialIsNotListed) {
    Scenario(Phonebook() + "[Dial]\nDelayMs=900\n");
    const DialResult d = StartDial(kKaisha, "0312345670");
    ASSERT_EQ(d.code, 0u);
    const Status first = Poll(d.handle);
    EXPECT_EQ(first.code, 0u);
    // The line's thread runs alongside this poll, so either state may have been reached; from the
    // notice on, state 2 is certain.
    EXPECT_TRUE(first.state == 0 || first.state == 2) << "short of the outcome: " << first.state;
    EXPECT_EQ(first.error, 0u);
    ASSERT_TRUE(notices.WaitFor([](const Notice& n) { return n.state == 2; }));
    const Status s = Poll(d.handle);
    EXPECT_EQ(s.code, 0u);
    EXPECT_EQ(s.state, 2u);
    EXPECT_EQ(s.error, 0u);
    // A dial under way has a handle that can be polled, but it joins the list of connections only
    // once it is up.
    EXPECT_EQ(EnumConnections().firstCount, 0u);
    ASSERT_TRUE(Outcome(d.handle));
    EXPECT_EQ(EnumConnections().firstCount, 1u);
    EXPECT_EQ(ras_.HangUp(d.handle), 0u);
    EXPECT_FALSE(Contains(JournalOf("RasHangUpA").back(), "cancelled")) << "a connected line is no cancel";
}

TEST_F(SimRasAsync, AHangUpWhileDiallingCancelsAndNothingIsToldAfterItReturns) {
    Scenario(Phonebook() + "[Dial]\nDelayMs=600\n");
    for (const bool heardFirst : {true, false}) {
        SCOPED_TRACE(heardFirst ? "after the first state" : "before any state");
        notices.Clear();
        const DialResult d = StartDial(kKaisha, "0312345670");
        ASSERT_EQ(d.code, 0u);
        if (heardFirst) {
            ASSERT_TRUE(notices.WaitFor([](const Notice& n) { return n.state == 0; }));
        }
        EXPECT_EQ(ras_.HangUp(d.handle), 0u);
        const std::size_t told = notices.All().size();
        // One notice if the test waited for state 0, none if it hung up straight away. Both counts
        // need the hang-up to reach the line before it tells its next state.
        EXPECT_EQ(told, heardFirst ? 1u : 0u);
        // Outlasts the scripted 600 ms, so an outcome that had not been cancelled would have
        // arrived by now.
        Sleep(900);
        EXPECT_EQ(notices.All().size(), told) << "nothing after the hang-up";
        EXPECT_EQ(Poll(d.handle).code, 6u);
        EXPECT_EQ(ras_.HangUp(d.handle), 6u);
        // The last hang-up line is the one refused with 6; the one that cancelled the dial is just
        // before it.
        EXPECT_TRUE(Contains(JournalOf("RasHangUpA").at(JournalOf("RasHangUpA").size() - 2), " -> 0 cancelled=1 "));
    }
    EXPECT_TRUE(JournalOf("RasDialEvent").empty());
    // The next dial is the third attempt and runs its course.
    const DialResult next = StartDial(kKaisha, "0312345670");
    ASSERT_TRUE(Outcome(next.handle));
    // The two cancelled dials used up attempts 1 and 2 although they never had an outcome.
    EXPECT_TRUE(Contains(JournalOf("RasDialEvent").at(0), " attempt=3 "));
    ras_.HangUp(next.handle);
}

TEST_F(SimRasAsync, ADialThatCannotReachTheLineFailsAtOnceAndTellsNothing) {
    Scenario(Phonebook() + "[Fail]\nRasDialA=1:633\n");
    const DialResult scripted = StartDial(kKaisha, "03");
    EXPECT_EQ(scripted.code, 633u);
    ASSERT_NE(scripted.handle, 0u) << "the handle is stored as in the synchronous form";
    EXPECT_EQ(Poll(scripted.handle).state, ras::kStateDisconnected);
    EXPECT_EQ(Poll(scripted.handle).error, 633u);
    ras::DialParams p = ParamsFor(kKaisha);
    std::memcpy(p.szEntryName, "nobody", 7);
    const DialResult unknown = StartDial(p, "03");
    EXPECT_EQ(unknown.code, 623u);
    EXPECT_NE(unknown.handle, 0u);
    // Gives the line's thread time to speak up, so the empty list means more than that nothing has
    // come yet.
    Sleep(200);
    EXPECT_TRUE(notices.All().empty());
    EXPECT_EQ(ras_.HangUp(scripted.handle), 0u);
    EXPECT_EQ(ras_.HangUp(unknown.handle), 0u);
    // These dials were already over when hung up, so there was nothing to cancel.
    EXPECT_FALSE(Contains(JournalOf("RasHangUpA").at(0), "cancelled"));
    EXPECT_TRUE(Contains(JournalOf("RasDialA").at(0), " notifier=1 -> 633 hconn=")) << JournalOf("RasDialA").at(0);
    EXPECT_TRUE(JournalOf("RasDialEvent").empty());
}

TEST_F(SimRasAsync, AnotherProcessSeesADialUnderWayAndCanCallItOff) {
    // The delay has to outlast the child's end and the checks below, or the dial would no longer
    // be under way when it is polled.
    Scenario(Phonebook() + "[Dial]\nDelayMs=3000\n");
    // The child ends itself with the handle as its exit code, which is how the handle gets from
    // one process to the other.
    const auto handle = static_cast<ras::ConnHandle>(RunChildDial(0, "start"));
    // The limit lies far above the codes from 1000 to 2001 that stand for a child that went wrong,
    // so such a code is not taken for a handle.
    ASSERT_GE(handle, 0x00510001u) << "the child's exit code: " << handle;
    const Status s = Poll(handle);
    EXPECT_EQ(s.code, 0u);
    EXPECT_EQ(s.state, 2u);
    EXPECT_EQ(EnumConnections().firstCount, 0u);
    EXPECT_EQ(ras_.HangUp(handle), 0u);
    EXPECT_TRUE(Contains(JournalOf("RasHangUpA").back(), " -> 0 cancelled=1 "));
    EXPECT_TRUE(JournalOf("RasDialEvent").empty());
}
}  // namespace

int main(int argc, char** argv) {
    // Comes before GoogleTest is set up, so a child performs its single dial and does not run the
    // tests again.
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0) return RunChild(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    g_dllPath = ModuleDir(nullptr) + "rasapi32.dll";
    // GoogleTest has already taken its own flags out of argv. If the option is given twice, the
    // last one counts.
    for (int i = 1; i < argc; ++i) {
        const char* prefix = "--simras-dll=";
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) g_dllPath = argv[i] + std::strlen(prefix);
    }
    // Wine prefers its own rasapi32 even for a load by full path, unless the
    // override is set; under a name of its own the DLL is taken as it is.
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // The process id keeps two test runs at the same time from using the same copy.
    const std::string copy = std::string(temp) + "simras-" + std::to_string(GetCurrentProcessId()) + ".dll";
    if (!CopyFileA(g_dllPath.c_str(), copy.c_str(), FALSE)) {
        std::fprintf(stderr, "simras_test: cannot copy %s to %s\n", g_dllPath.c_str(), copy.c_str());
        // Sets a failed start apart from failed tests, for which RUN_ALL_TESTS returns 1.
        return 2;
    }
    // The built path has to be saved before g_dllPath is replaced by the copy; the override test
    // needs the DLL under its system name.
    g_builtDllPath = g_dllPath;
    g_dllPath = copy;
    const std::string problem = LoadSimRas(g_dllPath);
    if (!problem.empty()) {
        std::fprintf(stderr, "simras_test: %s\n", problem.c_str());
        DeleteFileA(copy.c_str());
        return 2;
    }
    const int result = RUN_ALL_TESTS();
    // Unloading comes first, because Windows does not delete a DLL file that is still loaded.
    FreeLibrary(ras_.module);
    DeleteFileA(copy.c_str());
    return result;
}
