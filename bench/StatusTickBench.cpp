// One status tick of a connected window: the meter, its text, the tip and
// the poll. It runs every second for as long as a line is up, so it should
// cost little and allocate nothing. The ports here do no work and allocate
// nothing themselves once the window is up (only the rule texts the profile
// hands out at creation do), so every allocation counted per tick is the
// core's own.
// BM_StatusTick runs without tariff rules, BM_StatusTickTenRules with ten,
// nine of which hold for one minute a week and the tenth always, in
// one-second units: every tick then begins a unit and looks through all ten.
// BM_StatusTickBudget adds the largest monthly budget with its hang-up on:
// every tick then also prices the next unit against the month's total (the
// budget is far from reached, so no notice comes).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "AllocationCount.h"
#include "app/TrayWnd.h"

namespace {

class Desktop final : public IDesktop {
public:
    std::uintptr_t WindowHandle() override { return 0x1230; }
    std::uint32_t SetTimer(std::uint32_t id, std::uint32_t) override { return id; }
    void KillTimer(std::uint32_t) override {}
    bool NotifyIcon(TrayOp, const TrayIconData& data) override {
        benchmark::DoNotOptimize(data.szTip[0]);
        return true;
    }
    bool ShowBalloon(const TrayIconData&, const std::string&) override { return true; }
    void Activate() override {}
    int ShowMessageBox(const std::string&, unsigned) override { return notice::kIdOk; }
    void PostCommand(std::uint32_t) override {}
    void PostClose() override {}
    MenuHandle CreatePopupMenu() override { return 0; }
    void AppendMenuItem(MenuHandle, std::uint32_t, std::uint32_t, const std::string&) override {}
    ScreenPoint CursorPos() override { return {}; }
    void TrackPopupMenu(MenuHandle, ScreenPoint) override {}
    void DestroyMenu(MenuHandle) override {}
    void Trace(const std::string&) override {}
};

// Nothing in the file: every read gives its default (the watch times 99),
// but for the tariff rules when they are asked for.
class Profile final : public IProfile {
public:
    bool tenRules = false;
    bool budget = false;

    std::string GetString(const char* section, const char* key, const char* def, std::size_t, const char*) override {
        if (!tenRules || std::strcmp(section, "Tariff") != 0) return def;
        const int n = std::atoi(key + 4);  // "Rule<n>"
        if (n == 10) return "00:00-00:00,1,1";
        // 0n:00-0n:01 on Mondays. Appended piece by piece: GCC 12 at -O3 sees a
        // false overlap in "0" + a temporary (-Wrestrict).
        const std::string digit = std::to_string(n);
        std::string rule = "0";
        rule += digit;
        rule += ":00-0";
        rule += digit;
        rule += ":01,";
        rule += digit;
        rule += ",60,\x8C\x8E";
        return rule;
    }
    int GetInt(const char* section, const char* key, int def, const char*) override {
        if (!budget || std::strcmp(section, "Budget") != 0) return def;
        if (std::strcmp(key, "Month") == 0) return 99999999;
        if (std::strcmp(key, "Action") == 0) return 1;
        return def;
    }
    bool Unreadable(const char*) override { return false; }
    bool WriteString(const char*, const char*, const char*, const char*) override { return true; }
    MoveResult RenameFile(const char*, const char*) override { return MoveResult::NoSource; }
};

class Clock final : public IClock {
public:
    std::uint32_t tick = 0xFFFF0000u;  // wraps during the run
    LocalTime Now() override { return LocalTime{2026, 12, 20, 12, 0, 0}; }
    std::uint32_t TickCount() override { return tick += 1000; }
    void Sleep(std::uint32_t) override {}
};

class Ras final : public IRasApi {
public:
    std::uint32_t EnumEntries(ras::EntryName*, std::uint32_t*, std::uint32_t* count) override {
        *count = 0;
        return 0;
    }
    // One line up, for the adoption that connects the window.
    std::uint32_t EnumConnections(ras::Conn* conns, std::uint32_t* bytes, std::uint32_t* count) override {
        *count = 1;
        if (*bytes < ras::kConnSize) return 603;
        conns[0].hrasconn = 0x5000;
        std::strcpy(conns[0].szEntryName, "\x89\xEF\x8E\xD0");
        return 0;
    }
    std::uint32_t GetEntryDialParams(ras::DialParams*, std::int32_t*) override { return 0; }
    std::uint32_t GetEntryProperties(const char*, ras::Entry*, std::uint32_t*) override { return 0; }
    std::uint32_t Dial(ras::DialParams*, ras::ConnHandle*) override { return 1; }
    std::uint32_t HangUp(ras::ConnHandle) override { return 0; }
    std::uint32_t GetConnectStatus(ras::ConnHandle, ras::ConnStatus* status) override {
        status->rasconnstate = ras::kStateConnected;
        return 0;
    }
    std::uint32_t GetConnectionStatistics(ras::ConnHandle, ras::Statistics* stats) override {
        stats->dwBytesRcved += 4000;
        stats->dwBytesXmited += 400;
        return 0;
    }
    std::uint32_t GetErrorString(std::uint32_t, char* buffer, std::uint32_t) override {
        buffer[0] = '\0';
        return 0;
    }
};

class Power final : public IPower {
public:
    void EnableShutdownPrivilege() override {}
    void ShutDown() override {}
};
class Sound final : public ISound {
public:
    void PlaySync(const std::string&) override {}
    void Play(const std::string&, std::uint32_t) override {}
};
class Log final : public ILogFile {
public:
    bool Append(const char*, const std::string&) override { return true; }
};
// Takes every write and keeps nothing, so what is counted is the core's own.
class History final : public IHistoryFile {
public:
    AppendResult Append(std::string_view, std::string_view line, const LocalTime&) override {
        benchmark::DoNotOptimize(line.data());
        return {true, false};
    }
    bool Read(std::string&) override { return true; }
    bool SetAside(std::string_view, const LocalTime&) override { return true; }
    bool WriteCheckpoint(std::string_view bytes) override {
        benchmark::DoNotOptimize(bytes.data());
        ++checkpoints;
        return true;
    }
    bool ReadCheckpoint(std::string&) override { return false; }
    bool RemoveCheckpoint() override { return true; }
    int checkpoints = 0;
};
class Shell final : public IShell {
public:
    bool Open(const std::string&) override { return true; }
    void TraceTooLong(const std::string&) override {}
};
class Dialogs final : public IDialogs {
public:
    int RunSchedule() override { return 2; }
    int RunLaunchList() override { return 2; }
    int RunEntryPicker() override { return 2; }
    int RunAbout() override { return 1; }
    int RunHistory() override { return 1; }
    int RunTariff() override { return 1; }
};
class Windows final : public IWindowTree {
public:
    WindowRef FirstTopLevel() override { return 0; }
    WindowRef Next(WindowRef) override { return 0; }
    WindowRef FirstChild(WindowRef) override { return 0; }
    std::size_t ClassName(WindowRef, std::span<char>) override { return 0; }
    std::size_t Title(WindowRef, std::span<char>) override { return 0; }
    bool IsVisible(WindowRef) override { return false; }
    std::uint32_t Style(WindowRef) override { return 0; }
    std::optional<int> ClientHeight(WindowRef) override { return std::nullopt; }
    void PostClose(WindowRef) override {}
};

void RunTicks(benchmark::State& state, bool tenRules, bool budget = false) {
    Desktop desktop;
    Profile profile;
    profile.tenRules = tenRules;
    profile.budget = budget;
    Clock clock;
    Ras ras;
    Power power;
    Sound sound;
    Log log;
    Shell shell;
    Dialogs dialogs;
    Windows windows;
    History history;
    settings::WriteFailures writes;
    CTrayWnd wnd{TrayPorts{.desktop = &desktop,
                           .profile = &profile,
                           .clock = &clock,
                           .ras = &ras,
                           .power = &power,
                           .sound = &sound,
                           .log = &log,
                           .shell = &shell,
                           .dialogs = &dialogs,
                           .windows = &windows,
                           .history = &history,
                           .writes = &writes}};
    const std::uint64_t atStart = AllocationCount();
    wnd.OnCreate();  // adopts the line
    // Creation does allocate (the settings, the adoption's list): proof that
    // the count sees the core's allocations at all.
    state.counters["allocs_at_create"] = static_cast<double>(AllocationCount() - atStart);
    if (g_hRasConn == 0 || wnd.statusTimer() == 0) {
        state.SkipWithError("the window did not connect");
        return;
    }
    if (wnd.tariffTable().count != (tenRules ? 10u : 0u)) {
        state.SkipWithError("the rules were not read");
        return;
    }

    if (budget && (wnd.settings().BudgetMonth != 99999999 || wnd.settings().BudgetAction != 1)) {
        state.SkipWithError("the budget was not read");
        return;
    }

    const std::uint64_t before = AllocationCount();
    for (auto _ : state) wnd.StatusTick();
    const std::uint64_t allocations = AllocationCount() - before;

    state.counters["allocs_per_tick"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["yen"] = static_cast<double>(wnd.yen());
    state.counters["units"] = static_cast<double>(wnd.charge().units);
    // Written on the minute, allocating nothing either.
    state.counters["checkpoints"] = history.checkpoints;
    if (budget) state.counters["month_total"] = static_cast<double>(wnd.budgetTotal());
    if (budget && g_hRasConn == 0) state.SkipWithError("the budget ended the call");
    g_hRasConn = 0;
}

void BM_StatusTick(benchmark::State& state) { RunTicks(state, false); }
BENCHMARK(BM_StatusTick);

void BM_StatusTickTenRules(benchmark::State& state) { RunTicks(state, true); }
BENCHMARK(BM_StatusTickTenRules);

void BM_StatusTickBudget(benchmark::State& state) { RunTicks(state, true, true); }
BENCHMARK(BM_StatusTickBudget);

}  // namespace

BENCHMARK_MAIN();
