/*
 * Runs the application object through start and end against a faked shell, reading from one
 * journal the order in which marker, system services, window and tray icon come about.
 * InitInstance succeeds only for the copy that gets the marker, and ExitInstance gives back only a
 * marker that copy holds. The later tests vary one condition: a marker already held, a race lost,
 * or a window that cannot be created.
 */
#include <gtest/gtest.h>

#include "app/DialerApp.h"
#include "fakes/FakeAppShell.h"
#include "unit/TrayFixture.h"

namespace {

class App : public TrayFixture {
protected:
    FakeMarkerRegistry markers;
    FakeAppShell shell{journal, markers};
    CDialerApp app{shell, wnd};
};

}  // namespace

TEST_F(App, FirstCopyTakesTheMarkerAndCreatesTheHiddenWindow) {
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(journal.lines().front(), "OpenMutex Pellowdraxim");
    EXPECT_LT(journal.IndexOf("CreateMutex Pellowdraxim"), journal.IndexOf("InitSystemServices"));
    EXPECT_LT(journal.IndexOf("InitSystemServices"), journal.IndexOf("CreateWindow"));
    EXPECT_LT(journal.IndexOf("NotifyIcon Add"), journal.IndexOf("HideWindow"));
    EXPECT_TRUE(desktop.shown);
    EXPECT_EQ(app.ExitInstance(3), 3);
    EXPECT_TRUE(journal.Has("ReleaseMutex Pellowdraxim"));
    EXPECT_TRUE(markers.names.empty());
}

TEST_F(App, SecondCopyEndsSilentlyWithoutAWindow) {
    ASSERT_TRUE(app.InitInstance());

    // The second copy journals separately, so the first copy's InitSystemServices line cannot be
    // taken for its own.
    Journal second;
    FakeAppShell shell2{second, markers};
    FakeDesktop desktop2{second, 0x4440};
    TrayPorts ports2 = Ports();
    ports2.desktop = &desktop2;
    CTrayWnd wnd2{ports2};
    CDialerApp app2{shell2, wnd2};
    EXPECT_FALSE(app2.InitInstance());
    app2.ExitInstance(0);
    EXPECT_FALSE(shell2.windowCreated);
    EXPECT_FALSE(second.Has("InitSystemServices")) << "a copy that ends at once sets up nothing";
    EXPECT_TRUE(desktop2.iconCalls.empty());
    EXPECT_TRUE(desktop2.notices.empty());
    EXPECT_EQ(markers.names.count("Pellowdraxim"), 1u) << "the running copy keeps its marker";
}

TEST_F(App, CopyThatLosesTheStartRaceEndsToo) {
    shell.raceOnCreate = true;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_FALSE(shell.windowCreated);
    EXPECT_FALSE(journal.Has("InitSystemServices"));
    app.ExitInstance(0);
    EXPECT_FALSE(journal.Has("ReleaseMutex Pellowdraxim")) << "the marker is the other copy's";
}

TEST_F(App, NoWindowMeansNoMessageLoop) {
    shell.failCreateWindow = true;
    EXPECT_FALSE(app.InitInstance());
    // The marker is taken before the window is created, so ending after a failed start must still
    // give it back.
    app.ExitInstance(0);
    EXPECT_TRUE(markers.names.empty());
}
