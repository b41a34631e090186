#include <gtest/gtest.h>

#include <string>

#include "app/TrayMenu.h"
#include "unit/ConnectionFixture.h"

namespace {

class TrayMenuTest : public ConnectionFixture {
protected:
    // The window runs from 9:00 up to 17:00 and the end itself is outside: the double-click test
    // uses 9:00 as inside and 17:00 as outside.
    static constexpr const char* kWindow = "StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\n";
};

}  // namespace

TEST(TrayMenuFlags, CheckMarksFollowTheirFlagOnlyWhenExactlyOne) {
    for (const int v : {0, 1, 2, -1}) {
        Settings s;
        // All three flags get the same value, so this loop shows how a value maps to the mark but
        // not which flag a row reads; the part after the loop does that. With 2 or -1 a plain
        // nonzero test would set the mark, while the rule here gives 0.
        s.TimerFlag = s.CloseFlag = s.ProgFlag = v;
        const std::uint32_t expected = v == 1 ? 8u : 0u;
        EXPECT_EQ(TrayMenuFlags(kTrayMenu[1], s), expected) << v;
        EXPECT_EQ(TrayMenuFlags(kTrayMenu[2], s), expected) << v;
        EXPECT_EQ(TrayMenuFlags(kTrayMenu[9], s), expected) << v;
        EXPECT_EQ(TrayMenuFlags(kTrayMenu[0], s), 0u);
        EXPECT_EQ(TrayMenuFlags(kTrayMenu[3], s), 0x800u);
    }
    // Each mark reads its own flag.
    Settings s;
    s.CloseFlag = 1;
    EXPECT_EQ(TrayMenuFlags(kTrayMenu[1], s), 0u);
    EXPECT_EQ(TrayMenuFlags(kTrayMenu[2], s), 8u);
    EXPECT_EQ(TrayMenuFlags(kTrayMenu[9], s), 0u);
}

TEST_F(TrayMenuTest, RightButtonBuildsTheMenuAndTheCommandShowsIt) {
    Start("TimerFlag=1\r\nCloseFlag=2\r\nProgFlag=1\r\n");
    EXPECT_EQ(wnd.OnTrayNotify(kRButtonDown), 0);
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"CreatePopupMenu", "Activate"}));
    EXPECT_EQ(desktop.posted, std::vector<std::string>{"WM_COMMAND 102"});
    ASSERT_EQ(desktop.menus.size(), 1u);

    using Item = FakeDesktop::MenuItem;
    const std::vector<Item> expected = {
        {0, 103, "\x90\xDA\x91\xB1\x90\xE6\x81\x5E\x8A\xC4\x8E\x8B\x8E\x9E\x8A\xD4\x82\xCC\x90\xDD\x92\xE8"},
        {8, 104, "\x83\x5E\x83\x43\x83\x7D\x8A\xC4\x8E\x8B\x82\xB7\x82\xE9"},
        {0, 109, "\x8E\xA9\x93\xAE\x83\x4E\x83\x8D\x81\x5B\x83\x59\x82\xB7\x82\xE9"},
        {0x800, 0, ""},
        {0, 105, "\x90\xDA\x91\xB1"},
        {0, 106, "\x90\xD8\x92\x66"},
        {0, 111, "\x90\xDA\x91\xB1\x97\x9A\x97\xF0"},
        {0x800, 0, ""},
        {0, 108, "\x93\xAF\x8E\x9E\x8B\x4E\x93\xAE\x82\xCC\x90\xDD\x92\xE8"},
        {8, 107, "\x93\xAF\x8E\x9E\x8B\x4E\x93\xAE\x82\xB7\x82\xE9"},
        {0x800, 0, ""},
        {0, 110, "\x83\x54\x83\x7C\x81\x5B\x83\x67\x83\x79\x81\x5B\x83\x57\x82\xD6"},
        {0x800, 0, ""},
        {0, 101, "\x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93\x8F\xEE\x95\xF1"},
        {0x800, 0, ""},
        {0, 100, "\x8F\x49\x97\xB9"},
    };
    const auto& items = desktop.menus.begin()->second;
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].flags, expected[i].flags) << i;
        EXPECT_EQ(items[i].id, expected[i].id) << i;
        EXPECT_EQ(items[i].text, expected[i].text) << i;
    }

    journal.Clear();
    wnd.OnCommand(IDM_SHOWMENU);
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"TrackPopupMenu 600,740", "DestroyMenu"}));
    EXPECT_TRUE(desktop.menus.empty());
    EXPECT_EQ(wnd.heldMenu(), 0u);

    // A second show command finds no menu and shows nothing.
    journal.Clear();
    wnd.OnCommand(IDM_SHOWMENU);
    EXPECT_TRUE(journal.lines().empty());
}

TEST_F(TrayMenuTest, MarksAreReadAtEachPress) {
    Start("TimerFlag=1\r\n");
    // The toggle turns TimerFlag from 1 to 0 before the press, so a menu built from marks
    // remembered at the start would still show 8 in row 1.
    wnd.OnCommand(IDM_TIMERWATCH);
    wnd.OnTrayNotify(kRButtonDown);
    wnd.OnCommand(IDM_SHOWMENU);
    ASSERT_EQ(desktop.trackedMenus.size(), 1u);
    EXPECT_EQ(desktop.trackedMenus[0][1].flags, 0u);
}

TEST_F(TrayMenuTest, PressesThatAreNeverShownLeakNoMenu) {
    Start("");
    wnd.OnTrayNotify(kRButtonDown);
    wnd.OnTrayNotify(kRButtonDown);
    wnd.OnTrayNotify(kRButtonDown);
    // Three presses leave one menu: each press has to get rid of the menu held before it, or the
    // count would be 3.
    EXPECT_EQ(desktop.menus.size(), 1u);
    wnd.OnCommand(IDM_SHOWMENU);
    wnd.OnCommand(IDM_SHOWMENU);
    EXPECT_TRUE(desktop.menus.empty());
    EXPECT_EQ(desktop.trackedMenus.size(), 1u);
}

TEST_F(TrayMenuTest, OtherMouseMessagesDoNothing) {
    Start("");
    // The list leaves out 0x203, 0x204 and 0x206, the messages the window does act on. Its last
    // two values carry a handled message in their low half, so a handler that masked off the high
    // bits would react to them.
    for (const std::uint32_t m : {0x200u, 0x201u, 0x202u, 0x205u, 0x207u, 0x208u, 0x209u, 0x10000u + kLButtonDblClk,
                                  0x10000u + kRButtonDown})
        EXPECT_EQ(wnd.OnTrayNotify(m), 0) << m;
    EXPECT_TRUE(journal.lines().empty());
    EXPECT_TRUE(desktop.posted.empty());
}

// The whole command word is compared: one that carries a notification code
// in its high half (an accelerator's 1, a control's own) is no menu command,
// whatever its low half says.
TEST_F(TrayMenuTest, ACommandWithANotificationCodeDoesNothing) {
    Start("TimerFlag=1\r\nCloseFlag=1\r\nProgFlag=1\r\n");
    wnd.OnTrayNotify(kRButtonDown);  // a menu held, for the show command
    journal.Clear();
    desktop.posted.clear();
    const std::string file = dir.Read("Pellowdraxim.ini");
    for (std::uint32_t id = IDM_EXIT; id <= IDM_SUPPORT; ++id) {
        for (const std::uint32_t code : {1u, 0x300u, 0xFFFFu}) {
            SCOPED_TRACE(std::to_string(id) + " code " + std::to_string(code));
            wnd.OnCommand(code << 16 | id);
        }
    }
    EXPECT_TRUE(journal.lines().empty());
    EXPECT_TRUE(desktop.posted.empty());
    EXPECT_TRUE(desktop.trackedMenus.empty());
    EXPECT_NE(wnd.heldMenu(), 0u);
    EXPECT_EQ(dir.Read("Pellowdraxim.ini"), file);
    EXPECT_EQ(wnd.monitorTimer(), kMonitor);

    // The plain word still does what it says.
    wnd.OnCommand(IDM_SHOWMENU);
    EXPECT_EQ(desktop.trackedMenus.size(), 1u);
}

TEST_F(TrayMenuTest, DoubleClickAndDisconnectCommand) {
    struct Case {
        const char* name;
        bool connected, inside;
        const char* timerFlag;
        enum { Dials, Refuses, HangsUp, Nothing } does;
    };
    // Hanging up is refused only when three things hold together: a line is up, the time is inside
    // the window and TimerFlag is exactly 1. A value of 2 counts as watch off.
    const Case cases[] = {
        {"no line", false, true, "TimerFlag=1\r\n", Case::Dials},
        {"inside, watch on", true, true, "TimerFlag=1\r\n", Case::Refuses},
        {"inside, watch off", true, true, "TimerFlag=0\r\n", Case::HangsUp},
        {"inside, watch 2", true, true, "TimerFlag=2\r\n", Case::HangsUp},
        {"outside, watch on", true, false, "TimerFlag=1\r\n", Case::HangsUp},
    };
    for (const bool menu : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (menu ? " (menu)" : " (double-click)"));
            Reset();
            Start(std::string(kWindow) + c.timerFlag);
            clock.SetTime(c.inside ? 9 : 17, 0);
            if (c.connected) Connect();
            // Taken now because hanging up sets g_hRasConn to 0, while the journal line to compare
            // names the handle that was closed.
            const ras::ConnHandle before = g_hRasConn;
            if (menu)
                wnd.OnCommand(IDM_DISCONNECT);
            else
                wnd.OnTrayNotify(kLButtonDblClk);

            // Without a line the double-click dials instead; the menu's disconnect command has no
            // such second use and leaves the journal empty.
            const auto does = menu && !c.connected ? Case::Nothing : c.does;
            switch (does) {
                case Case::Dials:
                    // The blank in the prefix matters: "Dial" alone would also match the journal's
                    // "Dialog" lines.
                    EXPECT_EQ(journal.Starting("Dial ").size(), 1u);
                    EXPECT_NE(g_hRasConn, 0u);
                    break;
                case Case::Refuses:
                    EXPECT_EQ(desktop.notices, std::vector<std::string>{text::kDisconnectRefused});
                    EXPECT_EQ(g_hRasConn, before);
                    EXPECT_TRUE(journal.Starting("HangUp").empty());
                    break;
                case Case::HangsUp:
                    EXPECT_TRUE(desktop.notices.empty());
                    EXPECT_EQ(journal.Starting("HangUp"), std::vector<std::string>{"HangUp " + std::to_string(before)});
                    EXPECT_EQ(g_hRasConn, 0u);
                    break;
                case Case::Nothing:
                    EXPECT_TRUE(journal.lines().empty());
                    break;
            }
        }
    }
}

TEST_F(TrayMenuTest, ConnectCommandDialsOnlyWithoutALine) {
    Start("");
    // There is no Settle between the two commands: a dial still under way already counts as a
    // line, so the second command does nothing.
    wnd.OnCommand(IDM_CONNECT);
    EXPECT_EQ(journal.Starting("Dial ").size(), 1u);
    journal.Clear();
    wnd.OnCommand(IDM_CONNECT);
    EXPECT_TRUE(journal.lines().empty());
}

TEST_F(TrayMenuTest, AlreadyConnectedNoticeOpensOnceAtATime) {
    Start("");
    Connect();
    // Bounds the recursion: if the window did open a second box, the hook would run again for it,
    // and without a limit that would not end. While the window holds to one box, the hook runs
    // once and sends two clicks, so the Activate count is 1 + 2 = 3.
    int nested = 0;
    desktop.whileNoticeOpen = [&](const std::string&) {
        // More right double-clicks arrive inside the box's own loop.
        if (nested++ < 3) {
            wnd.OnTrayNotify(kRButtonDblClk);
            wnd.OnTrayNotify(kRButtonDblClk);
        }
    };
    wnd.OnTrayNotify(kRButtonDblClk);
    EXPECT_EQ(desktop.notices, std::vector<std::string>{text::kAlreadyConnected});
    EXPECT_EQ(journal.Starting("Activate").size(), 3u) << "brought forward at each double-click";
    EXPECT_FALSE(wnd.noticeShown());

    // Closed: the next double-click shows it again.
    wnd.OnTrayNotify(kRButtonDblClk);
    EXPECT_EQ(desktop.notices.size(), 2u);
    EXPECT_TRUE(journal.Starting("Dialog").empty()) << "no picker while metered";
    EXPECT_TRUE(journal.Starting("Dial ").empty());
}

TEST_F(TrayMenuTest, AlreadyConnectedNoticeThatFailsStaysOpenForever) {
    Start("");
    Connect();
    // With an answer of 0 the window leaves noticeShown() set, so later double-clicks open no
    // further box. A box that closes normally clears it.
    desktop.noticeAnswers = {0};
    wnd.OnTrayNotify(kRButtonDblClk);
    wnd.OnTrayNotify(kRButtonDblClk);
    EXPECT_EQ(desktop.notices.size(), 1u);
    EXPECT_TRUE(wnd.noticeShown());
}

TEST_F(TrayMenuTest, PickerCancelChangesNothing) {
    Start("SelectHost=0\r\n");
    const std::string file = dir.Read("Pellowdraxim.ini");
    dialogs.answers = {notice::kIdCancel};
    wnd.OnTrayNotify(kRButtonDblClk);
    EXPECT_EQ(journal.lines(), std::vector<std::string>{"Dialog EntryPicker"});
    EXPECT_EQ(dir.Read("Pellowdraxim.ini"), file);
    EXPECT_EQ(g_hRasConn, 0u);
}

TEST_F(TrayMenuTest, PickerDialsThePickForThisCallOnly) {
    struct Case {
        const char* settings;
        int picked;
        const char* restored;
    };
    for (const Case c : {Case{"", 1, "0"}, Case{"SelectHost=0\r\n", 1, "0"}, Case{"SelectHost=1\r\n", 0, "1"}}) {
        SCOPED_TRACE(c.settings);
        Reset();
        Start(c.settings);
        dialogs.pickedEntry = c.picked;
        wnd.OnTrayNotify(kRButtonDblClk);
        Settle();

        const std::string picked = c.picked == 1 ? "home" : kKaisha;
        const long pick = journal.IndexOf("WriteProfile TimeSet SelectHost=" + std::to_string(c.picked));
        const long dial = journal.IndexOf("Dial " + picked + " " + (c.picked == 1 ? "0598765432" : kNumber));
        const long restore = journal.IndexOf(std::string("WriteProfile TimeSet SelectHost=") + c.restored);
        EXPECT_GE(pick, 0);
        EXPECT_LT(pick, dial);
        EXPECT_LT(dial, restore);
        // Written back once the dial's course is over: here, once connected.
        EXPECT_GT(restore, journal.IndexOf("SetTimer 4657 1000"));
        EXPECT_EQ(journal.Starting("WriteProfile").back(), journal.lines()[static_cast<std::size_t>(restore)]);
        EXPECT_EQ(FileValue("SelectHost"), c.restored);
        EXPECT_EQ(wnd.settings().SelectHost, c.picked) << "kept until the next reload";

        // Until then a Connect dials the pick again.
        wnd.HangUp();
        journal.Clear();
        wnd.OnCommand(IDM_CONNECT);
        Settle();
        EXPECT_EQ(journal.Starting("Dial ").size(), 1u);
        EXPECT_TRUE(journal.Starting("Dial " + picked + " ").size() == 1u);
        wnd.HangUp();
    }
}

TEST_F(TrayMenuTest, SettingsDialogsReloadEvenOnCancel) {
    // The history dialog's tariff and budget dialog writes the file too.
    for (const std::uint32_t command : {IDM_SETTINGS, IDM_LAUNCHSETTINGS, IDM_HISTORY}) {
        SCOPED_TRACE(command);
        Reset();
        Start("StartHour=9\r\n");
        dialogs.answers = {notice::kIdCancel};
        dialogs.whileOpen = [&](const std::string&) {
            profile.WriteString("TimeSet", "StartHour", "7", ".\\Pellowdraxim.ini");
        };
        wnd.OnCommand(command);
        EXPECT_EQ(journal.lines().front(), command == IDM_SETTINGS         ? "Dialog Schedule"
                                           : command == IDM_LAUNCHSETTINGS ? "Dialog LaunchList"
                                                                           : "Dialog History");
        EXPECT_EQ(wnd.settings().StartHour, 7);
        dialogs.whileOpen = nullptr;
    }
}

TEST_F(TrayMenuTest, TogglesWriteAtOnce) {
    struct Case {
        std::uint32_t command;
        const char* key;
        const char* from;
        const char* to;
    };
    // From 1 a toggle goes to 0, from the other values to 1, so 2 and 7 turn on rather than off.
    // This matches the check mark, which also counts nothing but 1 as on.
    const Case cases[] = {
        {IDM_TIMERWATCH, "TimerFlag", "0", "1"},   {IDM_TIMERWATCH, "TimerFlag", "1", "0"},
        {IDM_TIMERWATCH, "TimerFlag", "2", "1"},   {IDM_LAUNCHTOGGLE, "ProgFlag", "0", "1"},
        {IDM_LAUNCHTOGGLE, "ProgFlag", "1", "0"},  {IDM_LAUNCHTOGGLE, "ProgFlag", "2", "1"},
        {IDM_AUTOCLOSE, "CloseFlag", "0", "1"},    {IDM_AUTOCLOSE, "CloseFlag", "1", "0"},
        {IDM_AUTOCLOSE, "CloseFlag", "7", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.from);
        Reset();
        Start(std::string(c.key) + "=" + c.from + "\r\n");
        Connect();
        wnd.OnCommand(c.command);
        // One write, of the toggled key alone: a toggle does not write the other settings back to
        // the file.
        EXPECT_EQ(journal.Starting("WriteProfile"), std::vector<std::string>{std::string("WriteProfile TimeSet ") +
                                                                             c.key + "=" + c.to});
        EXPECT_EQ(FileValue(c.key), c.to);
        EXPECT_NE(g_hRasConn, 0u) << "a connection that is up stays up";
        if (c.command == IDM_TIMERWATCH) {
            const bool on = std::string(c.to) == "1";
            EXPECT_EQ(wnd.monitorTimer(), on ? kMonitor : 0u);
            EXPECT_EQ(desktop.runningTimers.count(kMonitor), on ? 1u : 0u);
            // Being the first line, the timer change comes before the profile write checked above.
            EXPECT_EQ(journal.lines().front(), on ? "SetTimer 4656 1000" : "KillTimer 4656");
        } else {
            EXPECT_EQ(journal.lines().size(), 1u) << "no timer changes";
        }
    }
}

TEST_F(TrayMenuTest, SupportAndAbout) {
    Start("");
    wnd.OnCommand(IDM_SUPPORT);
    EXPECT_EQ(shell.opened, std::vector<std::string>{kSupportPageAddress});
    EXPECT_TRUE(std::string(kSupportPageAddress).starts_with("https://"));
    wnd.OnCommand(IDM_ABOUT);
    EXPECT_TRUE(journal.Has("Dialog About"));
    // Both commands are carried out within OnCommand, without a posted message in between.
    EXPECT_TRUE(desktop.posted.empty());
}
