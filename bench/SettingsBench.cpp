// How long a full settings load takes with the portable store. LoadSettings
// makes 27 reads and the store reads the file afresh for each, so this is the
// figure to watch when the store's parsing changes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/ProfileStore.h"
#include "settings/Settings.h"

namespace {

// mkdtemp writes the unique name over the X's in place, so pattern is the real folder afterwards.
// The stream is a temporary, closed at the end of its statement, so the file is complete before
// the path is returned. Binary mode keeps the \r\n as given.
std::filesystem::path MakeDir(const std::string& file) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pellow-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::ofstream(std::filesystem::path(pattern) / "Pellowdraxim.ini", std::ios::binary) << file;
    return pattern;
}

// pathBytes counts only the filler: 20 gives a path of 27 bytes with the drive and extension. The
// path appears 12 times, for two sounds and ten slots.
std::string TypicalFile(std::size_t pathBytes) {
    const std::string path = "c:\\" + std::string(pathBytes, 'p') + ".exe";
    std::string f =
        "[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\nStartHour=9\r\nStartMin=0\r\nEndHour=17\r\n"
        "EndMin=0\r\nTimerFlag=1\r\nShutDown=0\r\nCloseFlag=1\r\nProgFlag=1\r\nReDial=1\r\nReCount=5\r\n"
        "PhoneNumber=0312345678\r\nParusu=0\r\nSelectHost=1\r\nSound=" +
        path + "\r\nSoundEnd=" + path + "\r\n[ProgSet]\r\n";
    for (int slot = 1; slot <= 10; ++slot) f += std::to_string(slot) + "=" + path + "\r\n";
    return f + "Time=30\r\n";
}

void BM_LoadSettings(benchmark::State& state) {
    const auto dir = MakeDir(TypicalFile(static_cast<std::size_t>(state.range(0))));
    ProfileStore store(dir);
    Settings s;
    for (auto _ : state) {
        settings::LoadSettings(s, store);
        benchmark::DoNotOptimize(s);
    }
    std::filesystem::remove_all(dir);
}
// At 4000 the paths alone take 12 * 4007 = 48084 bytes, which shows how the load grows with the
// file.
BENCHMARK(BM_LoadSettings)->Arg(20)->Arg(250)->Arg(4000);

void BM_WriteOneKey(benchmark::State& state) {
    const auto dir = MakeDir(TypicalFile(40));
    ProfileStore store(dir);
    int i = 0;
    for (auto _ : state) {
        // The file starts with TimerFlag=1 and the first write is 0, then 1, and so on, so each
        // write changes the stored value.
        store.WriteString("TimeSet", "TimerFlag", (i++ & 1) ? "1" : "0", settings::kFile);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteOneKey);

}  // namespace

BENCHMARK_MAIN();
