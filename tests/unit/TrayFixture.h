// The main window with every port faked and one journal across them.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "app/TrayWnd.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeDesktop.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeHistoryFile.h"
#include "fakes/FakeLogFile.h"
#include "fakes/FakePower.h"
#include "fakes/FakeRas.h"
#include "fakes/FakeShell.h"
#include "fakes/FakeSound.h"
#include "fakes/FakeWindowTree.h"
#include "fakes/JournalingProfile.h"
#include "fakes/TempDir.h"
#include "settings/KeepingProfile.h"
#include "settings/ProfileStore.h"

class TrayFixture : public ::testing::Test {
protected:
    static constexpr std::uintptr_t kHwnd = 0x1230;

    Journal journal;
    TempDir dir;
    ProfileStore store{dir.path()};
    JournalingProfile profile{store, journal};
    // What the window and the dialogs reach the file through, as in the
    // program: a write the file refused is kept and read back. Made anew in
    // place (the ports keep its address) for the next case of a table.
    std::optional<KeepingProfile> keeping{std::in_place, profile};
    FakeDesktop desktop{journal, kHwnd};
    FakeClock clock{journal};
    FakeRas ras{journal};
    FakePower power{journal};
    FakeSound sound{journal};
    FakeLogFile log{journal};
    FakeShell shell{journal};
    FakeDialogs dialogs{journal, *keeping};
    FakeWindowTree windows{journal};
    FakeHistoryFile history;
    settings::WriteFailures writes;
    CTrayWnd wnd{Ports()};

    // Every port of this fixture; a test may swap one before building its
    // own window.
    TrayPorts Ports() {
        return TrayPorts{.desktop = &desktop,
                         .profile = &*keeping,
                         .clock = &clock,
                         .ras = &ras,
                         .power = &power,
                         .sound = &sound,
                         .log = &log,
                         .shell = &shell,
                         .dialogs = &dialogs,
                         .windows = &windows,
                         .history = &history,
                         .writes = &writes};
    }

    static constexpr std::uint32_t kDialTimer = static_cast<std::uint32_t>(kHwnd) + 3;

    // Lets a dial run its course as the message loop would deliver it: the
    // dial-up service's notices in order, the end of each sound, and the
    // dial's own timer, for which the virtual clock moves on by its interval.
    // Stops when nothing more is on its way; the status poll and the other
    // timers are the test's to fire.
    void Settle() { Settle(wnd); }
    void Settle(CTrayWnd& w) {
        for (int step = 0; step < 100000; ++step) {
            if (DeliverNext(w)) continue;
            const auto dialTimer = desktop.runningTimers.find(kDialTimer);
            if (dialTimer != desktop.runningTimers.end()) {
                clock.Advance(dialTimer->second);
                w.OnTimer(kDialTimer);
                continue;
            }
            return;
        }
        ADD_FAILURE() << "the dial never came to rest";
    }

    // Hands the window the next message on its way that no timer sends: the
    // dial-up service's next notice, or else the end of the first sound
    // still playing. False when there is none.
    bool DeliverNext(CTrayWnd& w) {
        if (const std::optional<FakeRas::DialEvent> e = ras.TakeEvent()) {
            w.OnDialEvent(e->conn, e->state, e->error);
            return true;
        }
        if (sound.playing.empty()) return false;
        const std::uint32_t id = sound.playing.front();
        sound.playing.pop_front();
        w.OnSoundEnded(id);
        return true;
    }

    // Lets every balloon waiting its turn be shown, as the balloon timer
    // would; the virtual clock is left to the test, whose meter it runs.
    void PassBalloons() { PassBalloons(wnd); }
    void PassBalloons(CTrayWnd& w) {
        for (int step = 0; step < 1000 && w.balloonTimer() != 0; ++step) w.OnTimer(w.balloonTimer());
    }

    // A dial begun as the user or the schedule would, run to its end.
    void DialAndSettle() {
        wnd.Dial();
        Settle();
    }

    void SetUp() override { g_hRasConn = 0; }
    void TearDown() override { g_hRasConn = 0; }
};
