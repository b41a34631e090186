#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "text/Literals.h"
#include "unit/TrayFixture.h"

namespace {

const std::string kKaisha = "\x89\xEF\x8E\xD0";  // 会社

using Tray = TrayFixture;

}  // namespace

TEST_F(Tray, CreateRunsItsStepsInOrder) {
    g_hRasConn = 77;  // left over from nowhere: creation starts without a connection
    dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.00\r\n[TimeSet]\r\nTimerFlag=1\r\n");
    EXPECT_EQ(wnd.OnCreate(), 0);

    // The list is exact, so an added or moved step fails here. The file already carries a version,
    // 3.00, so no defaults are written and only the stamp is raised.
    const std::vector<std::string> expected = {
        "WriteProfile Pellowdraxim Version=3.07",
        "NotifyIcon Add",
        "SetTimer 4656 1000",
        "EnumConnections 412",
        "EnableShutdownPrivilege",
    };
    EXPECT_EQ(journal.lines(), expected);
    EXPECT_EQ(g_hRasConn, 0u);
    // The watch timer's id is the window handle itself: 0x1230 is the 4656 in the journal.
    EXPECT_EQ(wnd.monitorTimer(), kHwnd);
    EXPECT_EQ(wnd.settings().TimerFlag, 1);
}

// With no version to read, creation first tries to move the file aside, even though there is none,
// then writes defaults under version 3.00. The stamp 3.07 follows only after the defaults.
TEST_F(Tray, CreateWithoutAFileMigratesBeforeLoading) {
    wnd.OnCreate();
    const auto& lines = journal.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "RenameFile .\\Pellowdraxim.ini .\\Pellowdraxim.10x");
    EXPECT_EQ(lines[1], "WriteProfile Pellowdraxim Version=3.00");
    EXPECT_EQ(lines[2], "WriteProfile TimeSet StartHour=0");
    EXPECT_LT(journal.IndexOf("WriteProfile ProgSet Time=0"), journal.IndexOf("WriteProfile Pellowdraxim Version=3.07"));
    EXPECT_EQ(wnd.monitorTimer(), 0u);
    EXPECT_EQ(wnd.settings().StartHour, 0);
}

TEST_F(Tray, OldFileThatCannotBeMovedAsideRunsWithItsSwitchesOffAndStaysAsItIs) {
    // Every backup name taken: the old file is the only copy of its settings.
    // Nothing of it may dial on a schedule, shut down, launch or close
    // windows, and nothing may stamp it as a file of this version.
    for (int n = 0; n <= settings::kMaxBackupSuffix; ++n) dir.Write(settings::BackupName(n).substr(2), "backup");
    // The text has no version entry, which makes it an old file. The four switches are at 1, so
    // one taken over unchanged would show, and StartHour=8 tells a value read from the file from
    // the default 0.
    const std::string old =
        "[TimeSet]\r\nTimerFlag=1\r\nShutDown=1\r\nProgFlag=1\r\nCloseFlag=1\r\nStartHour=8\r\n";
    dir.Write("Pellowdraxim.ini", old);
    wnd.OnCreate();
    EXPECT_TRUE(wnd.oldFileKept());
    EXPECT_EQ(dir.Read("Pellowdraxim.ini"), old);
    EXPECT_EQ(wnd.monitorTimer(), 0u);
    EXPECT_EQ(wnd.settings().TimerFlag, 0);
    EXPECT_EQ(wnd.settings().ShutDown, 0);
    EXPECT_EQ(wnd.settings().ProgFlag, 0);
    EXPECT_EQ(wnd.settings().CloseFlag, 0);
    EXPECT_EQ(wnd.settings().StartHour, 8) << "the rest of the file is used as it stands";
    EXPECT_TRUE(desktop.shown) << "the icon is up as on every start";

    // The user's own toggle still works, and a reload after a dialog keeps
    // what the user chose rather than what the old file says.
    wnd.OnCommand(IDM_TIMERWATCH);
    // The window held TimerFlag at 0, so the toggle gives 1; starting from the file's own 1 it
    // would have given 0.
    EXPECT_EQ(wnd.settings().TimerFlag, 1);
    EXPECT_NE(wnd.monitorTimer(), 0u);
    wnd.OnCommand(IDM_SETTINGS);
    EXPECT_EQ(wnd.settings().TimerFlag, 1);
    // The reload reads the file again, where these three are still 1, so the window has to put its
    // own values over them.
    EXPECT_EQ(wnd.settings().ShutDown, 0);
    EXPECT_EQ(wnd.settings().ProgFlag, 0);
    EXPECT_EQ(wnd.settings().CloseFlag, 0);
    EXPECT_EQ(dir.Read("Pellowdraxim.ini").find("Version"), std::string::npos);

    // Once a backup name is free again, the next start migrates as usual.
    std::filesystem::remove(dir / "Pellowdraxim.10x.7");
    // A second window on the same ports plays the next start. It moves the old file to the freed
    // name and writes a new one with defaults, so TimerFlag is 0 although the old file had it at
    // 1.
    CTrayWnd next{Ports()};
    next.OnCreate();
    EXPECT_FALSE(next.oldFileKept());
    EXPECT_NE(dir.Read("Pellowdraxim.10x.7").find("ShutDown=1"), std::string::npos);
    EXPECT_EQ(next.settings().TimerFlag, 0);
    EXPECT_NE(dir.Read("Pellowdraxim.ini").find("Version=3.07"), std::string::npos);
}

TEST_F(Tray, OnlyTimerFlagOneStartsTheWatch) {
    struct Case {
        const char* value;
        bool runs;
    };
    for (const Case c : {Case{"1", true}, Case{"2", false}, Case{"0", false}, Case{"-1", false}}) {
        SCOPED_TRACE(c.value);
        // Each case has its own folder, store and desktop, so no file or running timer carries
        // over; the other ports are shared. They are declared before w, which is handed pointers
        // to them and so must be destroyed first.
        TempDir d;
        d.Write("Pellowdraxim.ini", std::string("[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\nTimerFlag=") +
                                        c.value + "\r\n");
        ProfileStore s{d.path()};
        FakeDesktop desk{journal, kHwnd};
        TrayPorts ports = Ports();
        ports.desktop = &desk;
        ports.profile = &s;
        CTrayWnd w{ports};
        w.OnCreate();
        EXPECT_EQ(w.monitorTimer() != 0, c.runs);
        EXPECT_EQ(desk.runningTimers.count(static_cast<std::uint32_t>(kHwnd)), c.runs ? 1u : 0u);
    }
}

TEST_F(Tray, FailedTimerStartLeavesTheWatchStopped) {
    dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\nTimerFlag=1\r\n");
    // The settings ask for the watch, but monitorTimer() is what tells whether it runs, and 0
    // means it does not.
    desktop.failSetTimer = true;
    wnd.OnCreate();
    EXPECT_EQ(wnd.monitorTimer(), 0u);
}

TEST_F(Tray, IconStartsOfflineWithTheNotConnectedTip) {
    wnd.OnCreate();
    ASSERT_TRUE(desktop.shown);
    EXPECT_EQ(desktop.shown->icon, IconId::Offline);
    EXPECT_EQ(desktop.shown->tip, text::kNotConnected);

    const TrayIconData& nid = desktop.iconCalls.front();
    EXPECT_EQ(nid.cbSize, 88u);
    EXPECT_EQ(nid.hWnd, kHwnd);
    EXPECT_EQ(nid.uID, 0u);
    EXPECT_EQ(nid.uFlags, 7u);
    EXPECT_EQ(nid.uCallbackMessage, 0x464u);
    for (std::size_t i = 6; i < sizeof nid.szTip; ++i) EXPECT_EQ(nid.szTip[i], '\0') << i;
}

TEST_F(Tray, EveryTipUpdateReplacesTheWholeTip) {
    wnd.OnCreate();
    // The first tip has 4 + 16 + 1 + 4 = 25 bytes and the second 4 + 13 = 17, so bytes 18 to 24
    // would still hold old text if only the new tip and its terminator were copied over it.
    const std::string longer = kKaisha + text::kRedialSuffix + "3" + text::kAttemptCounter;
    const std::string shorter = kKaisha + text::kDiallingSuffix;
    wnd.UpdateTrayIcon(longer, IconId::None);
    wnd.UpdateTrayIcon(shorter, IconId::None);

    const TrayIconData& nid = desktop.iconCalls.back();
    EXPECT_EQ(std::string(nid.szTip), shorter);
    for (std::size_t i = shorter.size(); i < sizeof nid.szTip; ++i) EXPECT_EQ(nid.szTip[i], '\0') << i;
    EXPECT_EQ(desktop.shown->icon, IconId::Offline) << "no icon given keeps the icon";

    wnd.UpdateTrayIcon(kKaisha + text::kConnectedSuffix, IconId::Online);
    EXPECT_EQ(desktop.shown->icon, IconId::Online);
    wnd.UpdateTrayIcon(text::kNotConnected, IconId::Offline);
    EXPECT_EQ(desktop.shown->icon, IconId::Offline);
    EXPECT_EQ(desktop.shown->tip, text::kNotConnected);
}

TEST_F(Tray, LongTipsAreCutToSixtyThreeBytesOnACharacterBoundary) {
    wnd.OnCreate();
    const std::string ascii63(63, 'a');
    struct Case {
        std::string text;
        std::string shown;
    };
    // In the third case the limit leaves one byte for a two-byte character, so the character goes
    // whole and 62 bytes remain. In the fourth it fills the last two bytes exactly and stays.
    const Case cases[] = {
        {ascii63, ascii63},                                 // exactly 63 bytes: whole
        {ascii63 + "b", ascii63},                           // 64: cut
        {std::string(62, 'a') + kKaisha, std::string(62, 'a')},  // would end in half of 会
        {std::string(61, 'a') + kKaisha, std::string(61, 'a') + "\x89\xEF"},
        {std::string(300, 'x') + text::kConnectedSuffix, std::string(63, 'x')},
    };
    for (const Case& c : cases) {
        wnd.UpdateTrayIcon(c.text, IconId::None);
        const TrayIconData& nid = desktop.iconCalls.back();
        EXPECT_EQ(nid.szTip[63], '\0');
        EXPECT_EQ(std::string(nid.szTip), c.shown) << c.text.size() << " bytes";
    }
}

TEST_F(Tray, IconComesBackWhenTheNotificationAreaRestarts) {
    wnd.OnCreate();
    wnd.UpdateTrayIcon(kKaisha + text::kConnectedSuffix, IconId::Online);
    // The restart loses the icon, so the window has to add it again from the tip and icon it last
    // set, not from the offline state it was created with.
    desktop.RestartNotificationArea();
    wnd.OnTaskbarCreated();
    ASSERT_TRUE(desktop.shown);
    EXPECT_EQ(desktop.shown->tip, kKaisha + text::kConnectedSuffix);
    EXPECT_EQ(desktop.shown->icon, IconId::Online);
}

TEST_F(Tray, NotificationAreaStartingBeforeTheIconExistsAddsNothing) {
    wnd.OnTaskbarCreated();
    EXPECT_FALSE(desktop.shown);
    EXPECT_TRUE(desktop.iconCalls.empty());
}

// A change of the display's DPI while running: the platform has loaded the
// icons at the new size, and the same record goes out again, so the same
// icon and tip come back sharp; before the icon exists and after it was
// removed, nothing is sent.
TEST_F(Tray, IconSizeChangeSendsTheSameRecordAgainWhileTheIconIsShown) {
    wnd.OnIconSizeChanged();
    EXPECT_TRUE(desktop.iconCalls.empty());

    wnd.OnCreate();
    wnd.UpdateTrayIcon(kKaisha + text::kConnectedSuffix, IconId::Online);
    // A copy, because the next call adds to iconCalls: back() is then another record, and a
    // reference into the list could be left dangling.
    const TrayIconData before = desktop.iconCalls.back();
    journal.Clear();
    wnd.OnIconSizeChanged();
    EXPECT_EQ(journal.lines(), std::vector<std::string>{"NotifyIcon Modify"});
    const TrayIconData& again = desktop.iconCalls.back();
    EXPECT_EQ(again.cbSize, TrayIconData::kSize);
    EXPECT_EQ(again.hWnd, before.hWnd);
    EXPECT_EQ(again.uID, before.uID);
    EXPECT_EQ(again.uFlags, before.uFlags);
    EXPECT_EQ(again.uCallbackMessage, before.uCallbackMessage);
    EXPECT_EQ(again.hIcon, IconId::Online);
    EXPECT_EQ(std::memcmp(again.szTip, before.szTip, sizeof again.szTip), 0);
    ASSERT_TRUE(desktop.shown);
    EXPECT_EQ(desktop.shown->tip, kKaisha + text::kConnectedSuffix);

    wnd.OnClose();
    // The removal is already in this count, so an equal count afterwards shows that nothing is
    // sent once the icon is gone.
    const std::size_t calls = desktop.iconCalls.size();
    wnd.OnIconSizeChanged();
    EXPECT_EQ(desktop.iconCalls.size(), calls);
    EXPECT_FALSE(desktop.shown);
}

TEST_F(Tray, CloseRemovesTheIcon) {
    wnd.OnCreate();
    journal.Clear();
    wnd.OnClose();
    EXPECT_FALSE(desktop.shown);
    EXPECT_EQ(journal.lines().front(), "NotifyIcon Delete");
}

TEST_F(Tray, ExitCommandPostsCloseAndOnlyThePlainCommandCounts) {
    wnd.OnCreate();
    wnd.OnCommand(IDM_EXIT);
    EXPECT_EQ(desktop.posted, std::vector<std::string>{"WM_CLOSE"});
    wnd.OnCommand(0x10064);  // the whole wParam is compared
    EXPECT_EQ(desktop.posted.size(), 1u);
}

TEST_F(Tray, NoticeBringsTheWindowForwardFirst) {
    desktop.noticeAnswers = {notice::kIdCancel};
    EXPECT_EQ(wnd.ShowNotice("text", notice::kOkCancel), notice::kIdCancel);
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"Activate", "ShowMessageBox 1 text"}));
}

TEST(TimerDispatch, ByIdAndNeverForAStoppedTimer) {
    constexpr std::uint32_t M = 0x1230, S = 0x1231, L = 0x1232, D = 0x1233;
    struct Case {
        std::uint32_t id, monitor, status, launch, dial;
        TimerKind kind;
    };
    // A member of 0 means that timer is stopped, so comparing the id with each member is not
    // enough: id 0 and a stopped launch timer would match as 0 == 0 and report Launch. Clearing
    // the member is also what silences an event still queued for a stopped timer, since its id
    // then matches nothing.
    const Case cases[] = {
        {M, M, S, L, D, TimerKind::Monitor},
        {S, M, S, L, D, TimerKind::Status},
        {L, M, S, L, D, TimerKind::Launch},
        {D, M, S, L, D, TimerKind::Dial},
        {M, 0, S, L, D, TimerKind::None},  // late event after the watch was switched off
        {S, M, 0, 0, 0, TimerKind::None},
        {D, M, S, L, 0, TimerKind::None},  // a wait cancelled with its event already queued
        {0, 0, 0, 0, 0, TimerKind::None},  // id 0 must not reach the launch list whose member is 0
        {0, M, 0, 0, 0, TimerKind::None},
        {0x9999, M, S, L, D, TimerKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyTimer(c.id, c.monitor, c.status, c.launch, c.dial), c.kind)
            << c.id << " " << c.monitor << " " << c.status << " " << c.launch << " " << c.dial;
}

TEST_F(Tray, OwnNoticeIsABalloonAndABoxOnlyWhenTheAreaRefusesIt) {
    wnd.OnCreate();
    wnd.Tell("first");
    EXPECT_EQ(desktop.balloons, std::vector<std::string>{"first"});
    EXPECT_TRUE(desktop.notices.empty());

    // The next waits its turn: the area would replace the first at once.
    wnd.Tell("second");
    wnd.Tell("second");
    EXPECT_EQ(desktop.balloons.size(), 1u);
    EXPECT_EQ(wnd.noticesWaiting(), 1u) << "the same notice waits once";
    EXPECT_EQ(desktop.runningTimers.at(wnd.balloonTimer()), 10000u);
    wnd.OnTimer(wnd.balloonTimer());
    EXPECT_EQ(desktop.balloons, (std::vector<std::string>{"first", "second"}));

    // Refused, it becomes a box, opened only from the message loop.
    desktop.failBalloon = true;
    wnd.OnTimer(wnd.balloonTimer());
    desktop.posted.clear();
    wnd.Tell("third");
    EXPECT_EQ(desktop.balloons.size(), 2u);
    EXPECT_TRUE(desktop.notices.empty());
    EXPECT_EQ(desktop.posted, std::vector<std::string>{"WM_COMMAND 112"});
    wnd.OnCommand(IDM_SHOWTOLD);
    EXPECT_EQ(desktop.notices, std::vector<std::string>{"third"});
    EXPECT_EQ(wnd.noticesWaiting(), 0u);
}
