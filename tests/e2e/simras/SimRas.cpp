// A simulated dial-up service: rasapi32.dll for the end-to-end runs under
// Wine, whose own rasapi32 knows no entries and fails every dial. It answers
// the eight ANSI calls the program makes, with the first-version records, from
// a scenario file; it keeps the line's state in a file so that a restarted
// program finds a connection that is still up, and journals every call.
// README.md beside this file describes the files and their formats.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SimIni.h"
#include "connection/RasRecords.h"

namespace {

using simras::ListAt;

// Results as the real service gives them.
constexpr DWORD kOk = 0;
constexpr DWORD kErrInvalidHandle = 6;
constexpr DWORD kErrNotSupported = 50;
constexpr DWORD kErrInvalidParameter = 87;
constexpr DWORD kErrInsufficientBuffer = 122;
constexpr DWORD kErrPortAlreadyOpen = 602;
constexpr DWORD kErrBufferTooSmall = 603;
constexpr DWORD kErrInvalidBuffer = 610;
constexpr DWORD kErrCannotOpenPhonebook = 621;
constexpr DWORD kErrCannotFindEntry = 623;
constexpr DWORD kErrUserDisconnection = 631;
constexpr DWORD kErrInvalidSize = 632;
constexpr DWORD kErrAuthenticationFailure = 691;

constexpr DWORD kStateOpenPort = 0;
constexpr DWORD kStateConnectDevice = 2;
constexpr std::uint32_t kFirstHandle = 0x00510001;

HMODULE g_module = nullptr;

// ---------------------------------------------------------------- files

struct Paths {
    std::string scenario;
    std::string state;
    std::string journal;
};

Paths ResolvePaths() {
    Paths p;
    char buf[1024];
    const DWORD n = GetEnvironmentVariableA("SIMRAS_SCENARIO", buf, sizeof buf);
    if (n > 0 && n < sizeof buf) {
        p.scenario.assign(buf, n);
        // A Unix path, as a shell script naturally passes it, is reached
        // through Wine's drive Z:, which maps the Unix root.
        if (p.scenario.front() == '/') {
            for (char& c : p.scenario) {
                if (c == '/') c = '\\';
            }
            p.scenario.insert(0, "Z:");
        }
    } else {
        const DWORD len = GetModuleFileNameA(g_module, buf, sizeof buf);
        p.scenario.assign(buf, len < sizeof buf ? len : 0);
        const std::size_t slash = p.scenario.find_last_of("\\/");
        p.scenario.erase(slash == std::string::npos ? 0 : slash + 1);
        p.scenario += "simras.ini";
    }
    const std::size_t slash = p.scenario.find_last_of("\\/");
    const std::string dir = slash == std::string::npos ? std::string() : p.scenario.substr(0, slash + 1);
    p.state = dir + "simras.state";
    p.journal = dir + "simras.journal";
    return p;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    out.clear();
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
    CloseHandle(f);
    return true;
}

// Written beside and moved over, so that a process ended in the middle of a
// write (the runs end Wine with wineserver -k) never leaves half a state.
void WriteWholeFile(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".tmp";
    HANDLE f = CreateFileA(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD put = 0;
    const BOOL ok = WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
    CloseHandle(f);
    if (ok && put == text.size()) {
        MoveFileExA(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    } else {
        DeleteFileA(tmp.c_str());
    }
}

void AppendToFile(const std::string& path, const std::string& text) {
    HANDLE f = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD put = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
    CloseHandle(f);
}

// Milliseconds of the performance counter: monotonic, and the same clock in
// every process of the machine, so journal lines of two processes compare.
std::uint64_t NowMs() {
    LARGE_INTEGER freq;
    LARGE_INTEGER count;
    if (!QueryPerformanceFrequency(&freq) || freq.QuadPart <= 0 || !QueryPerformanceCounter(&count)) {
        return GetTickCount();
    }
    const auto f = static_cast<std::uint64_t>(freq.QuadPart);
    const auto c = static_cast<std::uint64_t>(count.QuadPart);
    return c / f * 1000 + c % f * 1000 / f;
}

// A scenario written in UTF-8 (with its byte order mark) is turned into the
// Shift-JIS bytes the program handles; a plain file is taken byte for byte.
std::string Utf8ToCp932(std::string_view utf8) {
    const int wlen = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (wlen <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(wlen), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), wlen);
    const int len = WideCharToMultiByte(932, 0, wide.data(), wlen, nullptr, 0, nullptr, nullptr);
    if (len <= 0) return {};
    std::string out(static_cast<std::size_t>(len), '\0');
    WideCharToMultiByte(932, 0, wide.data(), wlen, out.data(), len, nullptr, nullptr);
    return out;
}

// ---------------------------------------------------------------- scenario

struct EntryDef {
    std::string name;
    std::string phone;
    std::string areaCode;
    std::string user;
    std::string password;
    std::string domain;
    std::string device;
    std::string deviceType;               // szDeviceType: "modem", "vpn", "PPPoE", ...
    std::vector<std::string> alternates;  // alternate numbers, after the record
};

struct StartConn {
    std::string entry;
    std::uint32_t state = ras::kStateConnected;
};

struct FailRule {
    std::uint64_t callNumber = 0;  // 0: every call
    DWORD code = 0;
};

struct Scenario {
    bool found = false;
    std::vector<EntryDef> entries;
    std::vector<StartConn> connections;
    std::vector<std::int64_t> dialResults;
    std::vector<std::int64_t> dialDelays;
    std::vector<std::int64_t> dialTold;  // 0: the dial's outcome is not called back
    bool authenticate = true;
    std::int64_t closingMs = 0;  // how long a hung-up handle takes to go
    std::vector<std::int64_t> dropAfterPolls;
    std::vector<std::int64_t> dropAfterMs;
    std::vector<std::int64_t> dropResult;
    // Connection statistics, lists by line number like [Line].
    std::vector<std::int64_t> received;
    std::vector<std::int64_t> sent;
    std::vector<std::int64_t> receivedPerSecond;
    std::vector<std::int64_t> sentPerSecond;
    std::map<std::string, std::vector<FailRule>> fails;  // by lower-case call name
    std::map<std::uint32_t, std::string> errorTexts;
    std::string defaultErrorText = "RAS error %d";
    std::vector<std::string> problems;
};

void NumberList(const simras::IniText& ini, std::string_view section, std::string_view key,
                std::vector<std::int64_t>& out, Scenario& sc) {
    if (!simras::ParseNumberList(ini.Get(section, key), out)) {
        sc.problems.push_back("[" + std::string(section) + "] " + std::string(key) + " is not a list of numbers");
    }
}

Scenario LoadScenario(const std::string& path) {
    Scenario sc;
    std::string text;
    sc.found = ReadWholeFile(path, text);
    if (!sc.found) {
        sc.problems.push_back("no scenario file " + path + ": empty phonebook, every dial connects");
        return sc;
    }
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text = Utf8ToCp932(std::string_view(text).substr(3));
    const simras::IniText ini = simras::IniText::Parse(text);

    for (int i = 1;; ++i) {
        const std::string section = "Entry" + std::to_string(i);
        if (!ini.HasSection(section)) break;
        EntryDef e;
        e.name = ini.Get(section, "Name");
        e.phone = ini.Get(section, "Phone");
        e.areaCode = ini.Get(section, "AreaCode");
        e.user = ini.Get(section, "User");
        e.password = ini.Get(section, "Password");
        e.domain = ini.Get(section, "Domain");
        e.device = ini.Get(section, "Device", "SimRas Modem");
        e.deviceType = ini.Get(section, "DeviceType", "modem");
        const std::string alternates = ini.Get(section, "Alternates");
        for (std::size_t pos = 0; pos < alternates.size();) {
            std::size_t comma = alternates.find(',', pos);
            if (comma == std::string::npos) comma = alternates.size();
            if (comma > pos) e.alternates.push_back(alternates.substr(pos, comma - pos));
            pos = comma + 1;
        }
        sc.entries.push_back(std::move(e));
    }
    for (int i = 1;; ++i) {
        const std::string section = "Connection" + std::to_string(i);
        if (!ini.HasSection(section)) break;
        StartConn c;
        c.entry = ini.Get(section, "Entry");
        std::int64_t state = ras::kStateConnected;
        if (const std::string* s = ini.Find(section, "State"); s && !simras::ParseNumber(*s, state)) {
            sc.problems.push_back("[" + section + "] State is not a number");
        }
        c.state = static_cast<std::uint32_t>(state);
        sc.connections.push_back(std::move(c));
    }

    NumberList(ini, "Dial", "Results", sc.dialResults, sc);
    NumberList(ini, "Dial", "DelayMs", sc.dialDelays, sc);
    NumberList(ini, "Dial", "Told", sc.dialTold, sc);
    if (const std::string* s = ini.Find("Line", "ClosingMs"); s && !simras::ParseNumber(*s, sc.closingMs)) {
        sc.problems.push_back("[Line] ClosingMs is not a number");
    }
    std::int64_t auth = 1;
    if (const std::string* s = ini.Find("Dial", "Authenticate"); s && !simras::ParseNumber(*s, auth)) {
        sc.problems.push_back("[Dial] Authenticate is not a number");
    }
    sc.authenticate = auth != 0;
    NumberList(ini, "Line", "DropAfterPolls", sc.dropAfterPolls, sc);
    NumberList(ini, "Line", "DropAfterMs", sc.dropAfterMs, sc);
    NumberList(ini, "Line", "DropResult", sc.dropResult, sc);
    NumberList(ini, "Statistics", "Received", sc.received, sc);
    NumberList(ini, "Statistics", "Sent", sc.sent, sc);
    NumberList(ini, "Statistics", "ReceivedPerSecond", sc.receivedPerSecond, sc);
    NumberList(ini, "Statistics", "SentPerSecond", sc.sentPerSecond, sc);

    for (const auto& [key, value] : ini.Items("Fail")) {
        std::vector<FailRule>& rules = sc.fails[simras::Lower(key)];
        std::size_t pos = 0;
        while (pos <= value.size()) {
            std::size_t comma = value.find(',', pos);
            if (comma == std::string::npos) comma = value.size();
            const std::string item = value.substr(pos, comma - pos);
            pos = comma + 1;
            const std::size_t colon = item.find(':');
            FailRule rule;
            std::int64_t n = 0;
            std::int64_t code = 0;
            bool ok = false;
            if (colon == std::string::npos) {
                ok = simras::ParseNumber(item, code);
            } else {
                const std::string which = item.substr(0, colon);
                const bool every = which.find('*') != std::string::npos;
                ok = (every || (simras::ParseNumber(which, n) && n > 0)) &&
                     simras::ParseNumber(item.substr(colon + 1), code);
                rule.callNumber = every ? 0 : static_cast<std::uint64_t>(n);
            }
            if (!ok) {
                sc.problems.push_back("[Fail] " + key + ": cannot read \"" + item + "\"");
                continue;
            }
            rule.code = static_cast<DWORD>(code);
            rules.push_back(rule);
        }
    }

    for (const auto& [key, value] : ini.Items("Errors")) {
        if (simras::Lower(key) == "default") {
            sc.defaultErrorText = value;
            continue;
        }
        std::int64_t code = 0;
        if (simras::ParseNumber(key, code)) {
            sc.errorTexts[static_cast<std::uint32_t>(code)] = value;
        } else {
            sc.problems.push_back("[Errors] " + key + " is not an error code");
        }
    }
    return sc;
}

const EntryDef* FindEntry(const Scenario& sc, const std::string& name) {
    for (const EntryDef& e : sc.entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

// ---------------------------------------------------------------- line state

// Closing: hung up, and not gone yet.
enum class ConnStatus { Dialling, Failed, Up, Closing };

struct Conn {
    std::uint32_t handle = 0;
    ConnStatus status = ConnStatus::Dialling;
    std::uint64_t number = 0;  // 1, 2, ... in the order the lines came up
    std::string entry;
    DWORD code = 0;  // the dial's result, for a failed one
    std::uint32_t state = ras::kStateConnected;
    std::uint64_t connectMs = 0;
    std::uint64_t polls = 0;
    bool dropped = false;
    std::uint64_t goneMs = 0;  // a closing handle is gone from this moment
};

struct LineState {
    std::uint64_t attempts = 0;
    std::uint32_t nextHandle = kFirstHandle;
    std::uint64_t linesUp = 0;
    std::map<std::string, std::uint64_t> calls;
    std::vector<Conn> conns;
};

const char* StatusName(ConnStatus s) {
    switch (s) {
        case ConnStatus::Dialling:
            return "dialling";
        case ConnStatus::Failed:
            return "failed";
        case ConnStatus::Up:
            return "up";
        case ConnStatus::Closing:
            return "closing";
    }
    return "up";
}

std::uint64_t U64(const simras::IniText& ini, std::string_view section, std::string_view key) {
    std::int64_t v = 0;
    return simras::ParseNumber(ini.Get(section, key), v) && v > 0 ? static_cast<std::uint64_t>(v) : 0;
}

std::string Hex(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%08llX", static_cast<unsigned long long>(v));
    return buf;
}

LineState ParseState(const std::string& text) {
    const simras::IniText ini = simras::IniText::Parse(text);
    LineState st;
    st.attempts = U64(ini, "Line", "Attempts");
    st.nextHandle = static_cast<std::uint32_t>(U64(ini, "Line", "NextHandle"));
    if (st.nextHandle == 0) st.nextHandle = kFirstHandle;
    st.linesUp = U64(ini, "Line", "LinesUp");
    for (const auto& [key, value] : ini.Items("Calls")) {
        std::int64_t n = 0;
        if (simras::ParseNumber(value, n) && n > 0) st.calls[key] = static_cast<std::uint64_t>(n);
    }
    for (int i = 1;; ++i) {
        const std::string section = "Handle" + std::to_string(i);
        if (!ini.HasSection(section)) break;
        Conn c;
        c.handle = static_cast<std::uint32_t>(U64(ini, section, "Handle"));
        const std::string status = ini.Get(section, "Status");
        c.status = status == "failed"     ? ConnStatus::Failed
                   : status == "dialling" ? ConnStatus::Dialling
                   : status == "closing"  ? ConnStatus::Closing
                                          : ConnStatus::Up;
        c.number = U64(ini, section, "Number");
        c.entry = ini.Get(section, "Entry");
        c.code = static_cast<DWORD>(U64(ini, section, "Code"));
        c.state = static_cast<std::uint32_t>(U64(ini, section, "State"));
        c.connectMs = U64(ini, section, "ConnectMs");
        c.polls = U64(ini, section, "Polls");
        c.dropped = U64(ini, section, "Dropped") != 0;
        c.goneMs = U64(ini, section, "GoneMs");
        if (c.handle != 0) st.conns.push_back(std::move(c));
    }
    return st;
}

std::string FormatState(const LineState& st) {
    simras::IniWriter w;
    w.Section("Line");
    w.Key("Attempts", st.attempts);
    w.Key("NextHandle", Hex(st.nextHandle));
    w.Key("LinesUp", st.linesUp);
    w.Section("Calls");
    for (const auto& [name, n] : st.calls) w.Key(name, n);
    int i = 0;
    for (const Conn& c : st.conns) {
        w.Section("Handle" + std::to_string(++i));
        w.Key("Handle", Hex(c.handle));
        w.Key("Status", StatusName(c.status));
        w.Key("Number", c.number);
        w.Key("Entry", c.entry);
        w.Key("Code", c.code);
        w.Key("State", Hex(c.state));
        w.Key("ConnectMs", c.connectMs);
        w.Key("Polls", c.polls);
        w.Key("Dropped", c.dropped ? 1 : 0);
        if (c.status == ConnStatus::Closing) w.Key("GoneMs", c.goneMs);
    }
    return w.Text();
}

// ---------------------------------------------------------------- one call

// Text as the journal shows it: the bytes received (Shift-JIS stays
// Shift-JIS), control bytes as \xNN, in double quotes when it holds a blank.
std::string JournalText(std::string_view s) {
    std::string out;
    const bool quote = s.find_first_of(" \t") != std::string_view::npos;
    if (quote) out += '"';
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        } else {
            out += c;
        }
    }
    if (quote) out += '"';
    return out;
}

std::string Bounded(const char* s, std::size_t max) {
    if (!s) return {};
    std::size_t n = 0;
    while (n < max && s[n] != '\0') ++n;
    return std::string(s, n);
}

void CopyField(char* dst, std::size_t capacity, const std::string& s) {
    const std::size_t n = s.size() < capacity - 1 ? s.size() : capacity - 1;
    std::memcpy(dst, s.data(), n);
    dst[n] = '\0';
}

// One call into the service: holds the lock on the line's files, the
// scenario as it reads now, the state, and the journal line being built.
class Call {
public:
    explicit Call(const char* name) : name_(name), paths_(ResolvePaths()) {
        startMs_ = NowMs();
        mutex_ = CreateMutexA(nullptr, FALSE, "PellowSimRasLine");
        Lock();
        scenario = LoadScenario(paths_.scenario);
        LoadState();
        number = ++state.calls[name_];
    }
    // The line as another thread of a call already made finds it: the same
    // files, as they were when that call began, and no call counted.
    Call(const char* name, const Paths& paths) : name_(name), paths_(paths) {
        startMs_ = NowMs();
        mutex_ = CreateMutexA(nullptr, FALSE, "PellowSimRasLine");
        Lock();
        scenario = LoadScenario(paths_.scenario);
        LoadState();
    }
    ~Call() {
        Unlock();
        if (mutex_) CloseHandle(mutex_);
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    void In(std::string_view key, std::string_view value) { Field(ins_, key, value); }
    void Out(std::string_view key, std::string_view value) { Field(outs_, key, value); }
    void OutNum(std::string_view key, std::uint64_t value) { Out(key, std::to_string(value)); }

    // The code a [Fail] rule gives this call, if one matches.
    std::optional<DWORD> Forced() const {
        const auto it = scenario.fails.find(simras::Lower(name_));
        if (it == scenario.fails.end()) return std::nullopt;
        for (const FailRule& r : it->second) {
            if (r.callNumber == 0 || r.callNumber == number) return r.code;
        }
        return std::nullopt;
    }

    // Lets other processes use the line while this one waits in a dial.
    void Suspend() {
        WriteWholeFile(paths_.state, FormatState(state));
        Unlock();
    }
    void Resume() {
        Lock();
        LoadState();
    }

    DWORD Finish(DWORD result) {
        WriteWholeFile(paths_.state, FormatState(state));
        std::string line = std::to_string(startMs_) + " " + std::to_string(GetCurrentProcessId()) + " " + name_;
        line += ins_;
        line += " -> " + std::to_string(result);
        line += outs_;
        line += " call=" + std::to_string(number) + "\n";
        AppendToFile(paths_.journal, line);
        return result;
    }

    const Paths& paths() const { return paths_; }
    // Writes the state now, for a caller that hands control elsewhere while
    // still holding the line.
    void Save() { WriteWholeFile(paths_.state, FormatState(state)); }
    // Writes the state and a journal line of the caller's own making.
    void FinishWith(const std::string& line) {
        Save();
        AppendToFile(paths_.journal, line + "\n");
    }

    Conn* FindConn(ras::ConnHandle h) {
        for (Conn& c : state.conns) {
            if (c.handle == h && h != 0) return &c;
        }
        return nullptr;
    }
    void RemoveConn(ras::ConnHandle h) {
        for (auto it = state.conns.begin(); it != state.conns.end(); ++it) {
            if (it->handle == h) {
                state.conns.erase(it);
                return;
            }
        }
    }
    const EntryDef* DeviceOf(const std::string& entry) const { return FindEntry(scenario, entry); }
    std::string DeviceName(const std::string& entry) const {
        const EntryDef* e = DeviceOf(entry);
        return e ? e->device : std::string("SimRas Modem");
    }
    std::string DeviceType(const std::string& entry) const {
        const EntryDef* e = DeviceOf(entry);
        return e ? e->deviceType : std::string("modem");
    }

    Scenario scenario;
    LineState state;
    std::uint64_t number = 0;

private:
    static void Field(std::string& to, std::string_view key, std::string_view value) {
        to += ' ';
        to += key;
        to += '=';
        to += JournalText(value);
    }
    void Lock() {
        if (mutex_) WaitForSingleObject(mutex_, INFINITE);  // an abandoned lock is ours as well
    }
    void Unlock() {
        if (mutex_) ReleaseMutex(mutex_);
    }
    // A missing state file starts the line afresh from the scenario: its
    // connections are up from this moment.
    void LoadState() {
        std::string text;
        if (ReadWholeFile(paths_.state, text)) {
            state = ParseState(text);
            // A port that has finished closing is gone, for every process.
            const std::uint64_t now = NowMs();
            std::erase_if(state.conns,
                          [now](const Conn& c) { return c.status == ConnStatus::Closing && now >= c.goneMs; });
            return;
        }
        state = LineState{};
        const std::uint64_t now = NowMs();
        std::string note = "# " + std::to_string(startMs_) + " " + std::to_string(GetCurrentProcessId()) +
                           " line started from " + paths_.scenario + ": " + std::to_string(scenario.entries.size()) +
                           " entries, " + std::to_string(scenario.connections.size()) + " connections up\n";
        for (const std::string& p : scenario.problems) note += "# scenario: " + p + "\n";
        AppendToFile(paths_.journal, note);
        for (const StartConn& sc : scenario.connections) {
            Conn c;
            c.handle = state.nextHandle++;
            c.status = ConnStatus::Up;
            c.number = ++state.linesUp;
            c.entry = sc.entry;
            c.state = sc.state;
            c.connectMs = now;
            state.conns.push_back(std::move(c));
        }
        WriteWholeFile(paths_.state, FormatState(state));
    }

    std::string name_;
    Paths paths_;
    HANDLE mutex_ = nullptr;
    std::uint64_t startMs_ = 0;
    std::string ins_;
    std::string outs_;
};

std::string PasswordNote(bool set, bool matches) {
    return std::string("<") + (set ? "set" : "empty") + "," + (matches ? "ok" : "wrong") + ">";
}

// Both enumerations: the caller learns the count and the byte count needed
// from a first call with one record, then passes a buffer for them all; only
// the first record's dwSize is looked at, as the real service does.
template <typename Record>
DWORD Enumerate(Call& call, Record* buffer, LPDWORD bytes, LPDWORD count, const std::vector<Record>& records,
                const std::string& listing) {
    constexpr auto kRecordSize = static_cast<DWORD>(sizeof(Record));
    if (!bytes || !count) return call.Finish(kErrInvalidParameter);
    call.In("bytes", std::to_string(*bytes));
    if (buffer) {
        call.In("dwSize", std::to_string(buffer->dwSize));
        if (buffer->dwSize != kRecordSize) return call.Finish(kErrInvalidSize);
    } else if (*bytes != 0) {
        return call.Finish(kErrInvalidBuffer);
    }
    if (const auto forced = call.Forced()) return call.Finish(*forced);
    const auto needed = static_cast<DWORD>(records.size() * kRecordSize);
    const DWORD given = *bytes;
    *bytes = needed;
    *count = static_cast<DWORD>(records.size());
    call.OutNum("bytes", needed);
    call.OutNum("count", records.size());
    if (!listing.empty()) call.Out("list", listing);
    if (given < needed) return call.Finish(kErrBufferTooSmall);
    for (std::size_t i = 0; i < records.size(); ++i) std::memcpy(&buffer[i], &records[i], kRecordSize);
    return call.Finish(kOk);
}

// True when the field holds exactly the expected bytes; compares in place so
// that no copy of a password is made.
bool FieldEquals(const char* field, std::size_t capacity, const std::string& expected) {
    std::size_t n = 0;
    while (n < capacity && field[n] != '\0') ++n;
    return n == expected.size() && std::memcmp(field, expected.data(), n) == 0;
}

void FillDevice(char* type, std::size_t typeCapacity, char* name, std::size_t nameCapacity, const std::string& device,
                const std::string& deviceType) {
    CopyField(type, typeCapacity, deviceType);
    CopyField(name, nameCapacity, device);
}

// The outcome of a dial that reached the line.
void SettleDial(LineState& state, Conn& c, DWORD result) {
    if (result == kOk) {
        c.status = ConnStatus::Up;
        c.number = ++state.linesUp;
        c.state = ras::kStateConnected;
        c.connectMs = NowMs();
    } else {
        c.status = ConnStatus::Failed;
        c.code = result;
    }
}

// ---------------------------------------------------------------- the asynchronous dial

// RasDialFunc1: handle, message, state reached, error, extended error.
using DialFunc1 = void(WINAPI*)(ras::ConnHandle, UINT, DWORD, DWORD, DWORD);
constexpr DWORD kNotifierFunc1 = 1;
constexpr UINT kWmRasDialEvent = 0xCCCD;  // the message the callback says it is for

struct DialJob {
    Paths paths;
    ras::ConnHandle handle;
    DialFunc1 notify;
    bool told;  // false: the outcome is reached but not called back
    DWORD result;
    std::uint64_t delayMs;
    std::uint64_t attempt;
    std::uint64_t callNumber;
    std::uint64_t beganMs;
};

// One step of a dial under way, under the line's lock: false when the
// handle has been hung up (or the line started afresh) meanwhile. The
// callback runs with the lock held, so a hang-up returns either before the
// step, which then sends nothing, or after the callback has returned.
template <typename Step>
bool StillDialling(const DialJob& job, Step step) {
    Call line("RasDialEvent", job.paths);
    Conn* c = line.FindConn(job.handle);
    if (!c || c->status != ConnStatus::Dialling) return false;
    step(line, *c);
    return true;
}

void RunDial(const DialJob& job) {
    // The scripted time is spread over the two states and the outcome.
    const std::uint64_t share = job.delayMs / 3;
    for (const DWORD reached : {kStateOpenPort, kStateConnectDevice}) {
        if (share > 0) Sleep(static_cast<DWORD>(share));
        const bool going = StillDialling(job, [&](Call& line, Conn& c) {
            c.state = reached;
            line.Save();
            job.notify(job.handle, kWmRasDialEvent, reached, 0, 0);
        });
        if (!going) return;
    }
    const std::uint64_t rest = job.delayMs - 2 * share;
    if (rest > 0) Sleep(static_cast<DWORD>(rest));
    StillDialling(job, [&](Call& line, Conn& c) {
        SettleDial(line.state, c, job.result);
        // A failure is told in the state it failed in.
        const DWORD state = job.result == kOk ? ras::kStateConnected : kStateConnectDevice;
        const std::uint64_t now = NowMs();
        line.FinishWith(std::to_string(now) + " " + std::to_string(GetCurrentProcessId()) + " RasDialEvent hconn=" +
                        Hex(job.handle) + " -> " + std::to_string(job.result) + " state=" + Hex(state) +
                        " attempt=" + std::to_string(job.attempt) + " took=" + std::to_string(now - job.beganMs) +
                        (job.told ? "" : " told=0") + " call=" + std::to_string(job.callNumber));
        if (job.told) job.notify(job.handle, kWmRasDialEvent, state, job.result, 0);
    });
}

DWORD WINAPI DialThread(void* p) {
    const DialJob* job = static_cast<DialJob*>(p);
    RunDial(*job);
    delete job;
    // The thread holds the DLL, so a caller that frees it mid-dial does not
    // pull the code out from under it.
    FreeLibraryAndExitThread(g_module, 0);
}

bool StartDialThread(DialJob* job) {
    HMODULE pinned = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&DialThread), &pinned))
        return false;
    HANDLE thread = CreateThread(nullptr, 0, &DialThread, job, 0, nullptr);
    if (!thread) {
        FreeLibrary(pinned);
        return false;
    }
    CloseHandle(thread);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- exports

#define SIMRAS_EXPORT extern "C" __declspec(dllexport)

SIMRAS_EXPORT DWORD WINAPI RasEnumEntriesA(LPCSTR reserved, LPCSTR phonebook, ras::EntryName* entries, LPDWORD bytes,
                                           LPDWORD count) {
    Call call("RasEnumEntriesA");
    if (reserved) {
        call.In("reserved", "set");
        return call.Finish(kErrInvalidParameter);
    }
    if (phonebook) {
        call.In("phonebook", Bounded(phonebook, MAX_PATH));
        return call.Finish(kErrCannotOpenPhonebook);
    }
    std::vector<ras::EntryName> records;
    std::string listing;
    for (const EntryDef& e : call.scenario.entries) {
        ras::EntryName r{};
        r.dwSize = ras::kEntryNameSize;
        CopyField(r.szEntryName, sizeof r.szEntryName, e.name);
        records.push_back(r);
        listing += (listing.empty() ? "" : ",") + e.name;
    }
    return Enumerate(call, entries, bytes, count, records, listing);
}

SIMRAS_EXPORT DWORD WINAPI RasEnumConnectionsA(ras::Conn* conns, LPDWORD bytes, LPDWORD count) {
    Call call("RasEnumConnectionsA");
    std::vector<ras::Conn> records;
    std::string listing;
    // A line stays listed from its connect until it is hung up, also after
    // it has dropped (its status then reads Disconnected).
    for (const Conn& c : call.state.conns) {
        if (c.status != ConnStatus::Up) continue;
        ras::Conn r{};
        r.dwSize = ras::kConnSize;
        r.hrasconn = c.handle;
        CopyField(r.szEntryName, sizeof r.szEntryName, c.entry);
        FillDevice(r.szDeviceType, sizeof r.szDeviceType, r.szDeviceName, sizeof r.szDeviceName,
                   call.DeviceName(c.entry), call.DeviceType(c.entry));
        records.push_back(r);
        listing += (listing.empty() ? "" : ",") + Hex(c.handle) + ":" + c.entry;
    }
    return Enumerate(call, conns, bytes, count, records, listing);
}

SIMRAS_EXPORT DWORD WINAPI RasGetEntryDialParamsA(LPCSTR phonebook, ras::DialParams* params, LPBOOL passwordStored) {
    Call call("RasGetEntryDialParamsA");
    if (!params) return call.Finish(kErrInvalidParameter);
    if (params->dwSize != ras::kDialParamsSize) {
        call.In("dwSize", std::to_string(params->dwSize));
        return call.Finish(kErrInvalidSize);
    }
    const std::string name = Bounded(params->szEntryName, sizeof params->szEntryName);
    call.In("entry", name);
    if (phonebook) {
        call.In("phonebook", Bounded(phonebook, MAX_PATH));
        return call.Finish(kErrCannotOpenPhonebook);
    }
    if (const auto forced = call.Forced()) return call.Finish(*forced);
    const EntryDef* e = FindEntry(call.scenario, name);
    if (!e) return call.Finish(kErrCannotFindEntry);
    // The phone number is left as the caller set it: the stored credentials
    // are what this call hands out.
    CopyField(params->szCallbackNumber, sizeof params->szCallbackNumber, "");
    CopyField(params->szUserName, sizeof params->szUserName, e->user);
    CopyField(params->szPassword, sizeof params->szPassword, e->password);
    CopyField(params->szDomain, sizeof params->szDomain, e->domain);
    if (passwordStored) *passwordStored = e->password.empty() ? FALSE : TRUE;
    call.Out("user", e->user);
    call.Out("password", e->password.empty() ? "<empty>" : "<set>");
    call.Out("domain", e->domain);
    return call.Finish(kOk);
}

SIMRAS_EXPORT DWORD WINAPI RasGetEntryPropertiesA(LPCSTR phonebook, LPCSTR entry, ras::Entry* props, LPDWORD bytes,
                                                  LPBYTE deviceInfo, LPDWORD deviceInfoSize) {
    (void)deviceInfo;
    Call call("RasGetEntryPropertiesA");
    const std::string name = Bounded(entry, ras::kMaxEntryName);
    call.In("entry", name);
    if (!bytes) return call.Finish(kErrInvalidParameter);
    call.In("bytes", std::to_string(*bytes));
    if (phonebook) {
        call.In("phonebook", Bounded(phonebook, MAX_PATH));
        return call.Finish(kErrCannotOpenPhonebook);
    }
    if (props && props->dwSize != ras::kEntrySize) {
        call.In("dwSize", std::to_string(props->dwSize));
        return call.Finish(kErrInvalidSize);
    }
    if (const auto forced = call.Forced()) return call.Finish(*forced);
    const EntryDef* e = FindEntry(call.scenario, name);
    // An entry with alternates needs room for their list after the record:
    // zero-terminated numbers, then an empty one.
    DWORD needed = ras::kEntrySize;
    if (e && !e->alternates.empty()) {
        ++needed;
        for (const std::string& a : e->alternates) needed += static_cast<DWORD>(a.size() + 1);
    }
    if (!props || *bytes < needed) {
        *bytes = needed;
        call.OutNum("bytes", needed);
        return call.Finish(kErrBufferTooSmall);
    }
    if (!e) return call.Finish(kErrCannotFindEntry);
    std::memset(reinterpret_cast<char*>(props) + sizeof props->dwSize, 0, sizeof *props - sizeof props->dwSize);
    if (!e->alternates.empty()) {
        props->dwAlternateOffset = ras::kEntrySize;
        char* to = reinterpret_cast<char*>(props) + ras::kEntrySize;
        for (const std::string& a : e->alternates) {
            std::memcpy(to, a.c_str(), a.size() + 1);
            to += a.size() + 1;
        }
        *to = '\0';
        call.Out("alternates", std::to_string(e->alternates.size()));
    }
    *bytes = needed;
    props->dwCountryID = 81;
    props->dwCountryCode = 81;
    CopyField(props->szAreaCode, sizeof props->szAreaCode, e->areaCode);
    CopyField(props->szLocalPhoneNumber, sizeof props->szLocalPhoneNumber, e->phone);
    props->dwfNetProtocols = 0x4;    // IP
    props->dwFramingProtocol = 0x1;  // PPP
    FillDevice(props->szDeviceType, sizeof props->szDeviceType, props->szDeviceName, sizeof props->szDeviceName,
               e->device, e->deviceType);
    if (deviceInfoSize) *deviceInfoSize = 0;
    call.Out("phone", e->phone);
    return call.Finish(kOk);
}

SIMRAS_EXPORT DWORD WINAPI RasDialA(void* extensions, LPCSTR phonebook, ras::DialParams* params, DWORD notifierType,
                                    void* notifier, ras::ConnHandle* conn) {
    Call call("RasDialA");
    const std::uint64_t began = NowMs();
    if (!params || !conn) return call.Finish(kErrInvalidParameter);
    if (params->dwSize != ras::kDialParamsSize) {
        call.In("dwSize", std::to_string(params->dwSize));
        return call.Finish(kErrInvalidSize);
    }
    const std::string name = Bounded(params->szEntryName, sizeof params->szEntryName);
    const EntryDef* e = FindEntry(call.scenario, name);
    const std::string user = Bounded(params->szUserName, sizeof params->szUserName);
    const std::string domain = Bounded(params->szDomain, sizeof params->szDomain);
    const bool passwordSet = params->szPassword[0] != '\0';
    const bool passwordOk = e && FieldEquals(params->szPassword, sizeof params->szPassword, e->password);
    call.In("entry", name);
    call.In("phone", Bounded(params->szPhoneNumber, sizeof params->szPhoneNumber));
    call.In("user", user);
    call.In("password", PasswordNote(passwordSet, passwordOk));
    call.In("domain", domain);
    // A null notifier is the synchronous form, whatever its type says.
    if (notifier) call.In("notifier", std::to_string(notifierType));
    if (extensions) call.In("extensions", "set");
    if (phonebook) {
        call.In("phonebook", Bounded(phonebook, MAX_PATH));
        return call.Finish(kErrCannotOpenPhonebook);
    }
    // Of the asynchronous forms only the RasDialFunc1 callback is simulated.
    if (notifier && notifierType != kNotifierFunc1) return call.Finish(kErrNotSupported);
    if (*conn != 0) {
        call.In("hconn-in", Hex(*conn));
        return call.Finish(kErrInvalidHandle);
    }

    // From here on the dial has a handle, whether it connects or not, and
    // the caller has to hang it up, as with the real service.
    Conn c;
    c.handle = call.state.nextHandle++;
    c.entry = name;
    c.state = kStateOpenPort;
    *conn = c.handle;
    call.Out("hconn", Hex(c.handle));
    DWORD result = kOk;
    std::int64_t delay = 0;
    bool reached = false;
    std::uint64_t attempt = 0;
    const bool portClosing = std::any_of(call.state.conns.begin(), call.state.conns.end(),
                                         [](const Conn& other) { return other.status == ConnStatus::Closing; });
    if (const auto forced = call.Forced()) {
        result = *forced;
    } else if (portClosing) {
        // A port hung up a moment ago is still closing: no dial yet.
        result = kErrPortAlreadyOpen;
    } else if (!e) {
        result = kErrCannotFindEntry;
    } else {
        reached = true;
        attempt = ++call.state.attempts;
        call.OutNum("attempt", attempt);
        result = static_cast<DWORD>(ListAt(call.scenario.dialResults, attempt - 1, 0));
        delay = ListAt(call.scenario.dialDelays, attempt - 1, 0);
        // A line that answers still checks the credentials, as a provider does.
        if (result == kOk && call.scenario.authenticate && !(user == e->user && passwordOk && domain == e->domain)) {
            result = kErrAuthenticationFailure;
        }
    }
    const ras::ConnHandle handle = c.handle;
    if (!reached) {
        // Failed at once, in either form: nothing is notified.
        c.status = ConnStatus::Failed;
        c.code = result;
        call.state.conns.push_back(std::move(c));
        return call.Finish(result);
    }
    call.state.conns.push_back(std::move(c));

    if (notifier) {
        // Under way: a thread of the line takes the attempt on from here and
        // the caller hears of it through the callback.
        auto* job = new DialJob{call.paths(),
                                handle,
                                reinterpret_cast<DialFunc1>(notifier),
                                ListAt(call.scenario.dialTold, attempt - 1, 1) != 0,
                                result,
                                delay > 0 ? static_cast<std::uint64_t>(delay) : 0,
                                attempt,
                                call.number,
                                began};
        if (StartDialThread(job)) return call.Finish(kOk);
        // No thread to carry it: the attempt fails at once instead.
        delete job;
        SettleDial(call.state, *call.FindConn(handle), ERROR_NOT_ENOUGH_MEMORY);
        return call.Finish(ERROR_NOT_ENOUGH_MEMORY);
    }

    if (delay > 0) {
        call.Suspend();
        Sleep(static_cast<DWORD>(delay));
        call.Resume();
        call.OutNum("took", NowMs() - began);
    }
    Conn* mine = call.FindConn(handle);
    if (!mine) return call.Finish(kErrUserDisconnection);  // hung up by another process meanwhile
    SettleDial(call.state, *mine, result);
    return call.Finish(result);
}

SIMRAS_EXPORT DWORD WINAPI RasHangUpA(ras::ConnHandle conn) {
    Call call("RasHangUpA");
    call.In("hconn", Hex(conn));
    if (const auto forced = call.Forced()) return call.Finish(*forced);
    Conn* c = call.FindConn(conn);
    if (!c) return call.Finish(kErrInvalidHandle);
    if (c->status == ConnStatus::Closing) return call.Finish(kOk);
    // A dial still under way is called off: its thread (in this process or
    // another) finds the handle no longer dialling and sends nothing more.
    if (c->status == ConnStatus::Dialling) call.Out("cancelled", "1");
    if (call.scenario.closingMs > 0) {
        // The port takes a while to close: until then the handle still
        // answers its status, and a new dial meets the port busy.
        c->status = ConnStatus::Closing;
        c->goneMs = NowMs() + static_cast<std::uint64_t>(call.scenario.closingMs);
        call.Out("closing", std::to_string(call.scenario.closingMs));
        return call.Finish(kOk);
    }
    call.RemoveConn(conn);
    return call.Finish(kOk);
}

SIMRAS_EXPORT DWORD WINAPI RasGetConnectStatusA(ras::ConnHandle conn, ras::ConnStatus* status) {
    Call call("RasGetConnectStatusA");
    call.In("hconn", Hex(conn));
    if (!status) return call.Finish(kErrInvalidParameter);
    if (status->dwSize != ras::kConnStatusSize) {
        call.In("dwSize", std::to_string(status->dwSize));
        return call.Finish(kErrInvalidSize);
    }
    if (const auto forced = call.Forced()) return call.Finish(*forced);
    Conn* c = call.FindConn(conn);
    if (!c) return call.Finish(kErrInvalidHandle);

    std::uint32_t state = kStateOpenPort;
    DWORD error = 0;
    const std::string device = call.DeviceName(c->entry);
    switch (c->status) {
        case ConnStatus::Closing:
            state = ras::kStateDisconnected;
            break;
        case ConnStatus::Dialling:
            state = c->state;  // as far as it has got
            break;
        case ConnStatus::Failed:
            state = ras::kStateDisconnected;
            error = c->code;
            break;
        case ConnStatus::Up: {
            ++c->polls;
            call.OutNum("polls", c->polls);
            const std::uint64_t index = c->number > 0 ? c->number - 1 : 0;
            const std::int64_t pollLimit = ListAt(call.scenario.dropAfterPolls, index, -1);
            const std::int64_t msLimit = ListAt(call.scenario.dropAfterMs, index, -1);
            if (!c->dropped && ((pollLimit >= 0 && c->polls > static_cast<std::uint64_t>(pollLimit)) ||
                                (msLimit >= 0 && NowMs() - c->connectMs >= static_cast<std::uint64_t>(msLimit)))) {
                c->dropped = true;
            }
            state = c->state;
            if (c->dropped) {
                const auto code = static_cast<DWORD>(ListAt(call.scenario.dropResult, index, 0));
                if (code != kOk) {
                    // With 6 the handle itself is gone, as when the service has
                    // already cleaned up the dropped line; other codes leave it.
                    if (code == kErrInvalidHandle) call.RemoveConn(conn);
                    return call.Finish(code);
                }
                state = ras::kStateDisconnected;
            }
            break;
        }
    }
    std::memset(reinterpret_cast<char*>(status) + sizeof status->dwSize, 0, sizeof *status - sizeof status->dwSize);
    status->rasconnstate = state;
    status->dwError = error;
    FillDevice(status->szDeviceType, sizeof status->szDeviceType, status->szDeviceName, sizeof status->szDeviceName,
               device, call.DeviceType(c->entry));
    call.Out("state", Hex(state));
    if (error != 0) call.OutNum("error", error);
    return call.Finish(kOk);
}

// The counters of a line that came up (dropped or not): the scenario's base
// and rate for its line number, the rate per whole second since the connect.
SIMRAS_EXPORT DWORD WINAPI RasGetConnectionStatistics(ras::ConnHandle conn, ras::Statistics* stats) {
    Call call("RasGetConnectionStatistics");
    call.In("hconn", Hex(conn));
    if (!stats) return call.Finish(kErrInvalidParameter);
    if (stats->dwSize != ras::kStatisticsSize) {
        call.In("dwSize", std::to_string(stats->dwSize));
        return call.Finish(kErrInvalidSize);
    }
    if (const auto forced = call.Forced()) return call.Finish(*forced);
    const Conn* c = call.FindConn(conn);
    if (!c || c->status != ConnStatus::Up) return call.Finish(kErrInvalidHandle);
    const std::uint64_t index = c->number > 0 ? c->number - 1 : 0;
    const std::uint64_t ms = NowMs() - c->connectMs;
    const auto count = [&](const std::vector<std::int64_t>& base, const std::vector<std::int64_t>& rate) {
        const std::int64_t b = ListAt(base, index, 0);
        const std::int64_t r = ListAt(rate, index, 0);
        return static_cast<DWORD>(static_cast<std::uint64_t>(b < 0 ? 0 : b) +
                                  static_cast<std::uint64_t>(r < 0 ? 0 : r) * (ms / 1000));
    };
    std::memset(reinterpret_cast<char*>(stats) + sizeof stats->dwSize, 0, sizeof *stats - sizeof stats->dwSize);
    stats->dwBytesRcved = count(call.scenario.received, call.scenario.receivedPerSecond);
    stats->dwBytesXmited = count(call.scenario.sent, call.scenario.sentPerSecond);
    stats->dwConnectDuration = static_cast<DWORD>(ms);
    call.OutNum("received", stats->dwBytesRcved);
    call.OutNum("sent", stats->dwBytesXmited);
    return call.Finish(kOk);
}

SIMRAS_EXPORT DWORD WINAPI RasGetErrorStringA(UINT code, LPSTR buffer, DWORD size) {
    Call call("RasGetErrorStringA");
    call.In("code", std::to_string(code));
    call.In("size", std::to_string(size));
    if (!buffer) return call.Finish(kErrInvalidParameter);
    if (const auto forced = call.Forced()) return call.Finish(*forced);
    std::string text;
    if (const auto it = call.scenario.errorTexts.find(code); it != call.scenario.errorTexts.end()) {
        text = it->second;
    } else {
        text = call.scenario.defaultErrorText;
        const std::string number = std::to_string(code);
        for (std::size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d", at + number.size())) {
            text.replace(at, 2, number);
        }
    }
    if (text.size() + 1 > size) return call.Finish(kErrInsufficientBuffer);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    call.Out("text", text);
    return call.Finish(kOk);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
