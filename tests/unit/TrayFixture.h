// The main window with every port faked and one journal across them.
#pragma once

#include <gtest/gtest.h>

#include "app/TrayWnd.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeDesktop.h"
#include "fakes/FakePower.h"
#include "fakes/FakeRas.h"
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
    CTrayWnd wnd{TrayPorts{desktop, profile, clock, ras, power}};

    void SetUp() override { g_hRasConn = 0; }
    void TearDown() override { g_hRasConn = 0; }
};
