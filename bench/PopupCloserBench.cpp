// One pass of the pop-up closer over a busy desktop: 500 top-level windows,
// 10 of them pop-up frames of either kind among browser and folder windows
// that do not match. It runs every second for as long as a line is up with
// the option on, so it should cost little and allocate nothing. The fake tree
// answers from memory without allocating once its reads are not journaled, so
// every allocation counted is the pass's own.
#include <benchmark/benchmark.h>

#include "AllocationCount.h"
#include "actions/PopupCloser.h"
#include "fakes/FakeWindowTree.h"

namespace {

constexpr int kTopLevel = 500;
constexpr int kPopups = 10;

// Every 50th window a pop-up, alternating the two kinds; between them
// ordinary windows, and now and then a browser or Netscape main window that
// is walked but stays.
void FillDesktop(FakeWindowTree& tree) {
    for (int i = 0; i < kTopLevel; ++i) {
        if (i % (kTopLevel / kPopups) == 0) {
            if (i % 100 == 0) {
                const WindowRef f = tree.AddTopLevel("IEFrame");
                tree.AddChild(tree.AddChild(f, FakeWindow("WorkerA").Hidden()), "ReBarWindow32");
                tree.AddChild(f, FakeWindow("msctls_statusbar32").Hidden());
                tree.AddChild(f, "Shell DocObject View");
            } else {
                const WindowRef f = tree.AddTopLevel(FakeWindow("Afx:400000:8:10003:0:0").Titled("Ad - Netscape"));
                tree.AddChild(tree.AddChild(f, FakeWindow("Afx:400000:808:10011").WithClientHeight(0)), "Inner");
                tree.AddChild(f, FakeWindow("msctls_statusbar32").Hidden());
                tree.AddChild(f, "Afx:400000:3028");
            }
        } else if (i % 25 == 0) {
            const WindowRef f = tree.AddTopLevel("CabinetWClass");
            tree.AddChild(tree.AddChild(f, FakeWindow("WorkerA")), "ReBarWindow32");
            tree.AddChild(f, "msctls_statusbar32");
            tree.AddChild(f, "Shell DocObject View");
        } else if (i % 37 == 0) {
            const WindowRef f =
                tree.AddTopLevel(FakeWindow("Afx:400000:8:10003:0:0").Titled("Home - Netscape").WithStyle(0x10000));
            tree.AddChild(f, "Afx:400000:3028");
        } else {
            tree.AddTopLevel(FakeWindow(i % 3 == 0 ? "Notepad" : "Chrome_WidgetWin_1").Titled("a window"));
        }
    }
}

void BM_CloseBrowserPopups(benchmark::State& state) {
    Journal journal;
    FakeWindowTree windows{journal};
    const std::uint64_t atFill = AllocationCount();
    FillDesktop(windows);
    // Building the fake desktop does allocate: proof that the count sees
    // allocations at all.
    state.counters["allocs_to_fill"] = static_cast<double>(AllocationCount() - atFill);
    windows.journalReads = false;
    // Room for the close requests of many passes, recorded and journaled,
    // so that the fake's own records allocate nothing while the passes are
    // counted; they are forgotten outside the timing when the room runs out.
    constexpr std::size_t kRoom = kPopups * 10'000;
    windows.ReserveCloseRequests(kRoom);
    journal.Reserve(kRoom);

    // One pass outside the count: proof that the desktop holds what it should.
    popups::CloseBrowserPopups(windows);
    if (windows.closeRequests.size() != kPopups) {
        state.SkipWithError("the pass did not find the pop-ups");
        return;
    }

    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        if (journal.Room() < kPopups || windows.closeRequests.size() + kPopups > kRoom) {
            state.PauseTiming();
            windows.ForgetCloseRequests();
            journal.Clear();
            state.ResumeTiming();
        }
        popups::CloseBrowserPopups(windows);
    }
    const std::uint64_t allocations = AllocationCount() - before;

    state.counters["allocs_per_pass"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["windows"] = kTopLevel;
}
BENCHMARK(BM_CloseBrowserPopups);

}  // namespace

BENCHMARK_MAIN();
