// The main window with every port faked and one journal across them.
#pragma once

#include <gtest/gtest.h>

#include "app/TrayWnd.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeDesktop.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeLogFile.h"
#include "fakes/FakePower.h"
#include "fakes/FakeRas.h"
#include "fakes/FakeShell.h"
#include "fakes/FakeSound.h"
#include "fakes/FakeWindowTree.h"
#include "fakes/JournalingProfile.h"
#include "fakes/TempDir.h"
#include "settings/ProfileStore.h"

class TrayFixture : public ::testing::Test {
protected:
    static constexpr std::uintptr_t kHwnd = 0x1230;

    Journal journal;
    TempDir dir;
    ProfileStore store{dir.path()};
    JournalingProfile profile{store, journal};
    FakeDesktop desktop{journal, kHwnd};
    FakeClock clock{journal};
    FakeRas ras{journal};
    FakePower power{journal};
    FakeSound sound{journal};
    FakeLogFile log{journal};
    FakeShell shell{journal};
    FakeDialogs dialogs{journal, profile};
    FakeWindowTree windows{journal};
    settings::WriteFailures writes;
    CTrayWnd wnd{Ports()};

    // Every port of this fixture; a test may swap one before building its
    // own window.
    TrayPorts Ports() {
        return TrayPorts{.desktop = &desktop,
                         .profile = &profile,
                         .clock = &clock,
                         .ras = &ras,
                         .power = &power,
                         .sound = &sound,
                         .log = &log,
                         .shell = &shell,
                         .dialogs = &dialogs,
                         .windows = &windows,
                         .writes = &writes};
    }

    void SetUp() override { g_hRasConn = 0; }
    void TearDown() override { g_hRasConn = 0; }
};
