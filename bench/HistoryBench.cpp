// The call history: one call's line appended to a real file and flushed to
// the disk, as the program does at the end of each call, and reading ten
// years of daily calls back for one month, as the history dialog does, and
// that dialog's whole show of it.
//
// The append goes through the history port over POSIX calls here (open with
// O_APPEND, the last byte looked at, one write, fdatasync, close), by the
// same rules the Windows adapter follows with its own calls. The reads and
// the show report their heap allocations. The file lives in the
// folder named by PELLOW_BENCH_DIR, or the system's temporary folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "AllocationCount.h"
#include "billing/CallHistory.h"
#include "dialogs/DialogControls.h"
#include "dialogs/HistoryDlg.h"
#include "schedule/Clock.h"
#include "settings/Profile.h"

namespace {

// The append's raw steps over a POSIX descriptor opened with O_APPEND.
class PosixBytes final : public IHistoryBytes {
public:
    explicit PosixBytes(int fd) : m_fd(fd) {}
    bool Size(std::uint64_t& size) override {
        struct stat st {};
        if (::fstat(m_fd, &st) != 0) return false;
        size = static_cast<std::uint64_t>(st.st_size);
        return true;
    }
    bool ReadAt(std::uint64_t offset, std::size_t count, std::string& out) override {
        out.resize(count);
        const ssize_t got = ::pread(m_fd, out.data(), count, static_cast<off_t>(offset));
        if (got < 0) return false;
        out.resize(static_cast<std::size_t>(got));
        return true;
    }
    bool Write(std::string_view bytes) override {
        return ::write(m_fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    bool Flush() override { return ::fdatasync(m_fd) == 0; }
    bool Truncate(std::uint64_t size) override { return ::ftruncate(m_fd, static_cast<off_t>(size)) == 0; }
    bool SetAside(std::string_view) override { return false; }

private:
    int m_fd;
};

class PosixHistoryFile final : public IHistoryFile {
public:
    explicit PosixHistoryFile(std::string path) : m_path(std::move(path)) {}
    AppendResult Append(std::string_view header, std::string_view lines, const LocalTime& now) override {
        const int fd = ::open(m_path.c_str(), O_RDWR | O_APPEND | O_CREAT, 0644);
        if (fd < 0) return {};
        PosixBytes bytes(fd);
        AppendResult result = history::AppendWhole(bytes, header, lines, now);
        if (::close(fd) != 0) result.written = false;
        return result;
    }
    bool Read(std::string&) override { return false; }
    bool SetAside(std::string_view, const LocalTime&) override { return false; }
    bool WriteCheckpoint(std::string_view) override { return false; }
    bool ReadCheckpoint(std::string&) override { return false; }
    bool RemoveCheckpoint() override { return false; }

private:
    std::string m_path;
};

// The same evening call for whichever day is given. The seconds agree with the two times: 23:00:00
// to 23:42:17 is 42 * 60 + 17 = 2537.
history::CallFields DailyCall(int year, int month, int day) {
    history::CallFields c;
    c.start = {year, month, day, 23, 0, 0};
    c.end = {year, month, day, 23, 42, 17};
    c.seconds = 2537;
    c.entry = "\x89\xEF\x8E\xD0";  // 会社
    c.yen = 150;
    c.reason = history::Reason::HungUp;
    c.received = 1843200;
    c.sent = 204800;
    return c;
}

// An unset variable and an empty one both fall back to the temporary folder. The folder decides
// which disk the flush is measured on.
std::filesystem::path BenchFolder() {
    const char* dir = std::getenv("PELLOW_BENCH_DIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
}

void BM_HistoryAppend(benchmark::State& state) {
    const std::filesystem::path path = BenchFolder() / ("pellow-history-bench-" + std::to_string(::getpid()) + ".csv");
    std::filesystem::remove(path);
    PosixHistoryFile file(path.string());
    history::LineBuffer line;
    const history::CallFields call = DailyCall(2026, 12, 20);
    for (auto _ : state) {
        history::FormatLine(call, line);
        if (!file.Append(history::Header(), line.view(), LocalTime{2026, 12, 20, 23, 50, 0}).written) {
            state.SkipWithError("the history file could not be written");
            break;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_HistoryAppend)->Unit(benchmark::kMicrosecond);

// The formatting alone, without the file, to set against BM_HistoryAppend and see how much of that
// is the disk.
void BM_HistoryLineFormat(benchmark::State& state) {
    history::LineBuffer line;
    const history::CallFields call = DailyCall(2026, 12, 20);
    for (auto _ : state) {
        history::FormatLine(call, line);
        benchmark::DoNotOptimize(line.view().data());
    }
}
BENCHMARK(BM_HistoryLineFormat);

// 3 650 calls, one each day from 2017/01/01, the last in 2026/12.
std::string TenYears() {
    std::string file(history::Header());
    history::LineBuffer line;
    int y = 2017, m = 1, d = 1;
    for (int i = 0; i < 3650; ++i) {
        history::FormatLine(DailyCall(y, m, d), line);
        file.append(line.view());
        // Carries day into month and month into year: after 31 January d becomes 32, so the next
        // call is on 1 February. 2017 to 2026 has 3652 days with the leap days of 2020 and 2024,
        // so the last of 3650 calls falls on 2026/12/29.
        if (++d > history::DaysInMonth(y, m)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    return file;
}

void BM_ReadMonthOfTenYears(benchmark::State& state) {
    const std::string file = TenYears();
    std::size_t calls = 0;
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        const std::vector<history::Call> month = history::CallsOfMonth(file, 2026, 12);
        calls = month.size();
        benchmark::DoNotOptimize(month.data());
    }
    state.counters["allocs_per_read"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
    state.counters["lines"] = 3650;
    state.counters["file_bytes"] = static_cast<double>(file.size());
    state.counters["calls_in_month"] = static_cast<double>(calls);
}
BENCHMARK(BM_ReadMonthOfTenYears)->Unit(benchmark::kMicrosecond);

// The history dialog's whole show of that month: the read, the list's rows,
// the totals, the projection and the budget's use, over controls that keep
// nothing.
class MemoryHistory final : public IHistoryFile {
public:
    explicit MemoryHistory(std::string file) : m_file(std::move(file)) {}
    AppendResult Append(std::string_view, std::string_view, const LocalTime&) override { return {}; }
    bool Read(std::string& out) override {
        out = m_file;
        return true;
    }
    bool SetAside(std::string_view, const LocalTime&) override { return false; }
    bool WriteCheckpoint(std::string_view) override { return false; }
    bool ReadCheckpoint(std::string&) override { return false; }
    bool RemoveCheckpoint() override { return true; }

private:
    std::string m_file;
};

class BudgetProfile final : public IProfile {
public:
    std::string GetString(const char*, const char*, const char* def, std::size_t, const char*) override { return def; }
    // Only the key is compared, by content and not by pointer; the section is ignored. A budget of
    // 5000 gives the dialog a use to work out.
    int GetInt(const char*, const char* key, int def, const char*) override {
        return std::string_view(key) == "Month" ? 5000 : def;
    }
    bool Unreadable(const char*) override { return false; }
    bool WriteString(const char*, const char*, const char*, const char*) override { return false; }
    MoveResult RenameFile(const char*, const char*) override { return MoveResult::Failed; }
};

// Stands still inside the last month that TenYears fills, so the result does not depend on the day
// the benchmark is run.
class DecemberClock final : public IClock {
public:
    LocalTime Now() override { return {2026, 12, 20, 12, 0, 0}; }
    std::uint32_t TickCount() override { return 0; }
    void Sleep(std::uint32_t) override {}
};

class NoControls final : public IDialogControls {
public:
    std::size_t rows = 0;
    std::string Text(int) override { return {}; }
    void SetText(int, const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    bool Checked(int) override { return false; }
    void SetChecked(int, bool) override {}
    void LimitText(int, std::size_t) override {}
    void ListReset(int) override { rows = 0; }
    void ListAdd(int, const std::string& text) override {
        benchmark::DoNotOptimize(text.data());
        ++rows;
    }
    void ListSelect(int, int) override {}
    int ListSelection(int) override { return -1; }
    void ListTabStops(int, const std::vector<int>&) override {}
    void Focus(int) override {}
    void FocusAndSelect(int) override {}
    void ShowMessage(const std::string&) override {}
    void BringToFront() override {}
    void End(int) override {}
};

void BM_HistoryDialogShowOfTenYears(benchmark::State& state) {
    MemoryHistory history(TenYears());
    BudgetProfile profile;
    DecemberClock clock;
    NoControls controls;
    DialogPorts ports;
    ports.profile = &profile;
    ports.history = &history;
    ports.clock = &clock;
    CHistoryDlg dlg(controls, ports);
    dlg.OnInitDialog();
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) dlg.Show();
    state.counters["allocs_per_show"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
    state.counters["lines"] = 3650;
    state.counters["rows"] = static_cast<double>(controls.rows);
}
BENCHMARK(BM_HistoryDialogShowOfTenYears)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
