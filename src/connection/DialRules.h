// What the user's clicks and the timers do while a dial runs its course. A
// dial does not hold the window's thread, so every action can arrive in
// every state of a dial; the answer is decided here once, and the window's
// one dispatcher carries it out, whatever the cell says. A dial begins only from Idle: that one rule keeps a
// second dial from ever starting over the first.
#pragma once

#include <cstdint>

namespace dialrules {

// How far the window's dial has got. Connected is a line up with no dial
// running (dialled or taken over at start).
enum class Phase : std::uint8_t {
    Idle,        // no dial and no line
    Question,    // the end-minute question is open: its answer decides
    EndWait,     // the minute's wait after that question was answered OK
    Attempt,     // a number is being dialled
    RedialWait,  // the wait before the next attempt
    Connected,   // a line is up
    Closing,     // a failure was reported or the window closes: no dial begins again
    kCount
};

enum class Action : std::uint8_t {
    LeftDoubleClick,   // the icon's left double-click
    RightDoubleClick,  // the icon's right double-click: pick an entry and dial
    Connect,           // 接続
    Disconnect,        // 切断
    Exit,              // 終了
    WatchTick,         // the schedule's tick inside the watch window
    EndMinuteTick,     // the schedule's tick in the end minute
    kCount
};

enum class Response : std::uint8_t {
    Nothing,
    Dial,        // begin a dial
    Disconnect,  // the guarded disconnect: a line up is hung up, a dial under way cancelled
    PickEntry,   // the entry picker, or the already-connected notice while the meter runs
    HangUp,      // the schedule's hang-up of a line up
    Close,       // end the program; a dial under way is cancelled first
};

inline constexpr int kActions = static_cast<int>(Action::kCount);
inline constexpr int kPhases = static_cast<int>(Phase::kCount);
using Table = Response[kActions][kPhases];

// One row per action, one column per phase, in the order of Phase.
// clang-format off
inline constexpr Table kTable = {
    //            Idle                  Question           EndWait               Attempt               RedialWait            Connected             Closing
    /* left 2x */ {Response::Dial,      Response::Nothing, Response::Disconnect, Response::Disconnect, Response::Disconnect, Response::Disconnect, Response::Nothing},
    /* right 2x*/ {Response::PickEntry, Response::Nothing, Response::Nothing,    Response::Nothing,    Response::Nothing,    Response::PickEntry,  Response::Nothing},
    /* 接続 */    {Response::Dial,      Response::Nothing, Response::Nothing,    Response::Nothing,    Response::Nothing,    Response::Nothing,    Response::Nothing},
    /* 切断 */    {Response::Nothing,   Response::Nothing, Response::Disconnect, Response::Disconnect, Response::Disconnect, Response::Disconnect, Response::Nothing},
    /* 終了 */    {Response::Close,     Response::Close,   Response::Close,      Response::Close,      Response::Close,      Response::Close,      Response::Close},
    /* watch */   {Response::Dial,      Response::Nothing, Response::Nothing,    Response::Nothing,    Response::Nothing,    Response::Nothing,    Response::Nothing},
    /* end min */ {Response::Nothing,   Response::Nothing, Response::Nothing,    Response::Nothing,    Response::Nothing,    Response::HangUp,     Response::Nothing},
};
// clang-format on

constexpr Response Respond(Action action, Phase phase, const Table& table = kTable) {
    return table[static_cast<int>(action)][static_cast<int>(phase)];
}

// Only Idle begins a dial, whatever asks for it.
static_assert([] {
    for (int a = 0; a < kActions; ++a)
        for (int p = 1; p < kPhases; ++p)
            if (kTable[a][p] == Response::Dial) return false;
    return true;
}());

}  // namespace dialrules
